// Recordings: a run's input written down as an input script, and played back to the same run.
#include "data/input_script.h"
#include "launcher/host.h"
#include "launcher/report.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <regex>

namespace hd {
namespace {

// Checks that a run written down as an input script parses back unchanged and, played again, ends
// the same way. The helper play() drives a headless Host frame by frame, pausing or resizing
// between frames, and returns the report, a world hash and the recording's text. The replay test
// sends that text through parseInputScript and applyRecordingHeader into a second play() and
// compares all three. The other tests cover the writer with the parser, the parser's error
// messages, and a header held against command line options. Floats are compared by their bits, so
// a last-digit rounding shows.
uint32_t bits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
}

// Whatever a window or the autoplayer hands the game comes back from the text bit for bit.
TEST(Recording, WrittenLinesReadBackToTheSameFloats) {
    // Values that a short decimal form would lose: 135.000015f is the next float above 135 and
    // -999999.94f the one next to -1e6, so six significant digits would turn them into 135 and
    // -1e6.
    const float awkward[] = {0.1f, 1.0f / 3, 1e-7f, -999999.94f, 135.000015f, 1e6f, -1e6f};
    InputScriptWriter w;
    w.header({"--seed", "3"});
    // The line break must not let "lines" out as a script line of its own, which the parser would
    // then have to read.
    w.comment("two\nlines");
    uint64_t f = 1;
    for (float v : awkward) {
        w.event(f, test::touch(TouchAction::Down, 7, v, -v));
        w.event(f, test::touch(TouchAction::Cancel, 8, v, v));
        // The parser takes a dt only from 0 to 1, so the four larger values are swapped for a
        // small awkward step, while 0.1, 1/3 and 1e-7 are written as they are.
        w.step(f, std::fabs(v) <= 1 ? std::fabs(v) : 5.49319993e-05f);
        ++f;
    }
    // Seven values have used frames 1 to 7, so f is now 8 and everything below lands on that one
    // frame.
    InputEvent esc;
    esc.kind = InputEvent::Kind::Escape;
    w.event(f, esc);
    w.event(f, test::touch(TouchAction::Move, 1000000, 1, 2));
    w.event(f, test::touch(TouchAction::Up, 0, 1, 2));
    w.appEvent(f, AppEvent::Pause);
    w.appEvent(f, AppEvent::Resume);
    w.screen(f, {700, 1300});

    InputScript s;
    std::string err;
    ASSERT_TRUE(parseInputScript(w.text(), "rec.txt", s, &err)) << err << "\n" << w.text();
    EXPECT_EQ(s.header.line, 1);
    EXPECT_EQ(s.header.words, (std::vector<std::string>{"--seed", "3"}));
    for (uint64_t i = 0; i < std::size(awkward); ++i) {
        const float v = awkward[i];
        // Frames were counted from 1 and the array from 0. The lookup gives a pointer, tested
        // before its size is read.
        const std::vector<InputEvent>* got = s.at(i + 1);
        ASSERT_TRUE(got && got->size() == 2u) << i;
        EXPECT_EQ(bits((*got)[0].position.x), bits(v)) << v;
        EXPECT_EQ(bits((*got)[0].position.y), bits(-v)) << v;
        EXPECT_EQ((*got)[1].action, TouchAction::Cancel);
        EXPECT_EQ(bits(s.steps.at(i + 1)),
                  bits(std::fabs(v) <= 1 ? std::fabs(v) : 5.49319993e-05f));
    }
    const std::vector<InputEvent>& last = *s.at(f);
    // Escape, Move and Up only: the pause, the resume and the screen size of the same frame are
    // kept apart from the input events and looked up separately below.
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last[0].kind, InputEvent::Kind::Escape);
    EXPECT_EQ(last[1].action, TouchAction::Move);
    EXPECT_EQ(last[1].finger, 1000000);
    EXPECT_EQ(last[2].action, TouchAction::Up);
    EXPECT_EQ(*s.appEventsAt(f), (std::vector<AppEvent>{AppEvent::Pause, AppEvent::Resume}));
    EXPECT_EQ(s.screens.at(f), glm::ivec2(700, 1300));
}

TEST(Recording, MalformedLinesAreRefusedNamingTheLine) {
    // In each text the last line is the wrong one, and the message must carry its number with
    // comment lines counted, hence 3 for the second header after a comment. The sizes and steps
    // sit outside their limits, 15 being one below the smallest side; nan needs its own case
    // because it compares false with both ends of the range.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 down 1 5 5\nrecord --seed 2\n",
         "s.txt:2: expected the recording's header once, before the first frame's line"},
        {"record\n# a comment\nrecord --seed 2\n",
         "s.txt:3: expected the recording's header once, before the first frame's line"},
        {"4 dt 1.5\n", "s.txt:1: expected FRAME dt SECONDS, from 0 to 1"},
        {"4 dt -0.01\n", "s.txt:1: expected FRAME dt SECONDS, from 0 to 1"},
        {"4 dt nan\n", "s.txt:1: expected FRAME dt SECONDS, from 0 to 1"},
        {"4 dt\n", "s.txt:1: expected FRAME dt SECONDS, from 0 to 1"},
        {"4 dt 0.1\n4 dt 0.2\n", "s.txt:2: expected one dt line per frame"},
        {"4 screen 15x960\n", "s.txt:1: expected FRAME screen WxH, between 16 and 8192 pixels"},
        {"4 screen 540x\n", "s.txt:1: expected FRAME screen WxH, between 16 and 8192 pixels"},
        {"4 screen 540x960\n4 screen 600x960\n", "s.txt:2: expected one screen line per frame"},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string err;
        EXPECT_FALSE(parseInputScript(c.text, "s.txt", s, &err)) << c.text;
        EXPECT_EQ(err, c.error) << c.text;
    }
}

struct Played {
    std::string report; // without wall_ms and peak_rss_kb
    uint64_t world = 0;
    // The header line followed by the frames' lines, ready for parseInputScript.
    std::string recording;
};

// What a window does to the game between two frames.
struct Outside {
    // The entry acts when this many frames are done, so it belongs to the next one: 300 is
    // recorded on frame 301.
    uint64_t after;                   // frames played
    std::optional<bool> pause;        // loses focus (true) or gains it
    std::optional<glm::ivec2> screen; // resized
};

// A headless run as the launcher plays it, recorded, with what a window would do between
// frames done as a window does it.
Played play(const Options& o, InputScript script, const std::vector<Outside>& outside = {}) {
    int code = -1;
    std::unique_ptr<Host> host = Host::load(o, o.screen, false, code, std::move(script));
    // An ASSERT cannot be used in a function that returns a value, so a failed load is noted here
    // and an empty Played goes back.
    EXPECT_TRUE(host) << code;
    if (!host) return {};
    // Begun before the first frame, so that the recording misses none.
    host->startRecording(o.dt);
    std::vector<InputEvent> events;
    do {
        events.clear();
        for (const Outside& w : outside) {
            // Entries with the same count all act, in the order listed, before the next frame is
            // played.
            if (w.after != host->frames()) continue;
            // This asks whether a value is present, not whether it is true: an optional holding
            // false still calls pause(false).
            if (w.pause) host->app().pause(*w.pause);
            if (w.screen) host->app().input().setScreenSize(*w.screen);
        }
    } while (host->frame(o.dt, events));
    EXPECT_EQ(host->exitCode(), 0) << host->error();
    // The summary is taken from the App; the frame and death figures are then set from the Host.
    RunSummary s = summarise(host->app());
    s.frames = host->frames();
    s.deaths = host->deaths();
    s.deathBy = host->deathBy();
    s.peakRssKb = 0; // the process's, not the run's
    // The header names the scene the run started in and the frames really played, not those asked
    // for, so a run that stopped early is replayed at its true length.
    Options header = o;
    header.scene = startScene(o, false);
    header.frames = host->frames();
    InputScriptWriter head;
    head.header(recordingHeader(header, false));
    // The header's text has to come first, since the parser refuses a record line after a frame's
    // line.
    return {reportJson(s), test::hashWorld(host->app()), head.text() + host->recorded()};
}

// Taps, a swipe, touches, the script's pauses and those from outside, the autoplayer's touches
// and the deaths it plays into: the replay has only the recording, and gets the same run.
TEST(Recording, ThreeSeedsReplayToTheSameReportAndWorld) {
    const std::string script = "30 tap PauseGame\n"
                               "31 key escape\n"
                               "40 tap GameController.ResumeGame\n"
                               "50 app pause\n"
                               "60 app resume\n"
                               "100 swipe left\n"
                               "120 down 3 100 100\n"
                               "180 up 3 100 100.5\n";
    for (uint64_t seed : {2, 4, 9}) {
        Options o;
        o.headless = true;
        o.seed = seed;
        o.frames = 2400;
        o.autoplay = true;
        o.clockTicks = 639000000000000000ull;
        // Only seed 9 is invincible, so the header is tried both with and without that flag.
        o.invincible = seed == 9;
        InputScript in;
        std::string err;
        ASSERT_TRUE(parseInputScript(script, "in.txt", in, &err)) << err;
        // The two entries at 360 undo each other before frame 361 starts, yet both must be
        // recorded, in that order.
        Played first = play(o, std::move(in),
                            {{300, true, {}},
                             {330, false, {}},
                             {360, true, {}},
                             {360, false, {}},
                             {500, {}, glm::ivec2(720, 1280)}});
        ASSERT_FALSE(first.recording.empty());
        EXPECT_NE(first.recording.find("301 app pause\n"), std::string::npos);
        EXPECT_NE(first.recording.find("361 app pause\n361 app resume\n"), std::string::npos)
            << "a pause and a resume between two frames are both told";
        EXPECT_NE(first.recording.find("501 screen 720x1280\n"), std::string::npos);
        EXPECT_EQ(first.recording.find(" tap "), std::string::npos) << "taps are their touches";

        InputScript rec;
        ASSERT_TRUE(parseInputScript(first.recording, "rec.txt", rec, &err)) << err;
        Options replay; // the command line: the recording alone
        replay.headless = true;
        // Seed, frames and invincible are not listed as given, so the header is free to set them.
        // Autoplay is not asked for either: the recording already holds the autoplayer's touches.
        replay.given = {"--headless", "--input"};
        ASSERT_TRUE(applyRecordingHeader(rec.header.words, "rec.txt:1", replay, &err)) << err;
        EXPECT_EQ(replay.seed, seed);
        EXPECT_EQ(replay.invincible, o.invincible);
        // The script is moved away only here, after its header words have been read.
        Played again = play(replay, std::move(rec));
        EXPECT_EQ(again.report, first.report) << "seed " << seed;
        EXPECT_EQ(again.world, first.world) << "seed " << seed;
        EXPECT_EQ(again.recording, first.recording) << "a replay records itself";
    }
}

// The command line may say again what a header says, but not otherwise.
TEST(Recording, HeaderAgainstTheCommandLine) {
    const std::vector<std::string> header = {
        "--seed",       "4",     "--scene", "endlessMode", "--dt",
        "0.0166666675", "--own", "magnet",  "--frames",    "90"};
    // A repeated flag is compared by value, not by spelling: 0.016666668 and the header's
    // 0.0166666675 are the same float. A flag the header lacks counts too, as with --invincible,
    // or --screen against 540x960.
    struct Case {
        std::vector<std::string> args;
        std::string error; // empty: taken
    } cases[] = {
        {{"--headless", "--seed", "4", "--dt", "0.016666668", "--frames", "10"}, ""},
        {{"--headless", "--seed", "5"},
         "--seed 5 contradicts the recording r.txt:1, made with --seed 4"},
        {{"--headless", "--invincible"},
         "--invincible contradicts the recording r.txt:1, made without it"},
        {{"--headless", "--own", "magnet,multiplier"},
         "--own magnet,multiplier contradicts the recording r.txt:1, made with --own magnet"},
        {{"--headless", "--screen", "600x960"},
         "--screen 600x960 contradicts the recording r.txt:1, made with --screen 540x960"},
        {{"--headless", "--autoplay"},
         "--autoplay cannot replay the recording r.txt:1: it holds every touch of a run on a new "
         "install's saved data"},
    };
    for (const Case& c : cases) {
        Options o;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--input", "r.txt"});
        std::string err;
        // Parsing comes first, as the header is checked against the options it leaves in o.
        ASSERT_TRUE(parseOptions(args, o, &err)) << err;
        bool ok = applyRecordingHeader(header, "r.txt:1", o, &err);
        // args[0] is --headless in every case, so args[1] names the flag being tried.
        EXPECT_EQ(ok, c.error.empty()) << c.args[1];
        if (!ok) {
            EXPECT_EQ(err, c.error);
        } else {
            EXPECT_EQ(o.frames, 10u) << "the command line's frames win over the header's";
            // No accepted command line says --own, so the magnet can only have come from the
            // header.
            EXPECT_TRUE(o.ownMagnet);
        }
    }
    // Headers refused for their own words, with no command line to contradict: a bad value, a flag
    // that does not shape a run, and a word without its dashes.
    struct Bad {
        std::vector<std::string> words;
        std::string error;
    } bad[] = {
        {{"--seed", "x"},
         "r.txt:1: expected a recording's header, 'record' and the flags of its "
         "run: --seed needs a whole number, got 'x'"},
        {{"--report", "out.json"},
         "r.txt:1: a recording's header takes only the flags that "
         "shape its run, got '--report'"},
        {{"seed", "4"},
         "r.txt:1: expected a recording's header, 'record' and the flags of its "
         "run: unknown flag 'seed'"},
    };
    for (const Bad& b : bad) {
        Options o;
        std::string err;
        EXPECT_FALSE(applyRecordingHeader(b.words, "r.txt:1", o, &err));
        EXPECT_EQ(err, b.error);
    }
}

} // namespace
} // namespace hd
