// The command line as players, tests and benchmarks use it: the real binary, run headless.
#include "data/input_script.h"
#include "launcher/options.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sys/wait.h>

namespace hd {
namespace {

// What one launch of the binary left behind. run() fills it, and the tests check `code` first,
// then pick values out of `out` with field(). A code of -1 means the pipe did not open or the
// shell did not exit normally, so it can match none of the expected codes 0, 2 and 3. Since both
// streams share `out`, comparing it with an empty string also shows that nothing went to standard
// error.
struct Result {
    int code;
    std::string out; // stdout and stderr together
};

// `env` comes before the command: variables, or shell commands ending in ';'. Standard error
// is joined to the output first, so `args` may still send standard output elsewhere.
Result run(const std::string& args, const std::string& env = "") {
    // HUEDROP_BINARY has to expand to a string literal, because it is joined to its neighbours at
    // compile time. The whole line goes through the shell unquoted, which is what lets a case use
    // quotes, `$(printf ...)` and redirections. A value holding spaces or shell characters must
    // therefore bring its own quotes.
    std::string cmd = env + " " HUEDROP_BINARY " 2>&1 " + args;
    FILE* p = popen(cmd.c_str(), "r");
    Result r{-1, ""};
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    // Reads to the end of the pipe before pclose(), so a child with more to say than the pipe
    // holds is neither blocked nor cut off. Appending by count keeps zero bytes as well.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    // pclose() gives a wait status, not an exit code. WEXITSTATUS means something only after a
    // normal exit, hence the -1 for anything else.
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Finds the first `"key": value` in the text by pattern, without parsing the JSON. The value comes
// back as written: a string keeps its quotes, a list its brackets. An object runs to its first
// closing brace, so it must be flat; a nested number takes two calls, as in field(field(out,
// "banked"), "coins"). An absent key gives "", and `null` is no value this pattern takes, so tests
// for null search the text themselves.
std::string field(const std::string& json, const std::string& key) {
    std::smatch m;
    std::regex re("\"" + key + "\": (\\[[^\\]]*\\]|\"[^\"]*\"|\\{[^}]*\\}|[-0-9.]+)");
    return std::regex_search(json, m, re) ? m[1].str() : "";
}

// Returns the full path, ready to be pasted into a command line. Writing the same name again is
// how the table-driven tests give each case its own content.
std::string writeFile(const test::TempAssets& dir, const std::string& name,
                      const std::string& text) {
    dir.write(name, text);
    return dir.root + "/" + name;
}

// The text as a regular expression that matches only itself.
std::string literal(const std::string& text) {
    // Holds the characters with a meaning in a regular expression; each gets a backslash in front,
    // `$&` standing for the character found. So `a.b` becomes `a\.b` and no longer matches `axb`.
    // Paths and messages with brackets or dots need this before they join a pattern.
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// A file that cannot be opened reads as "", so comparing the result with a known non-empty text
// also proves that the file is still there.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lists one level of the folder, without its path. A set has its own order, so two listings can be
// compared whatever order the file system returns. The iterator throws if the folder does not
// exist.
std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// Two runs on one seed: the first without any input, the second with the autoplayer. The first
// pins down what a new run looks like, the second shows that the same level can be travelled.
TEST(Cli, ReportAfterSixHundredFrames) {
    // Untouched, the white ball comes to rest on the first brick, inside the first square.
    Result idle = run("--headless --frames 600 --seed 1 --report -");
    // An ASSERT, since after a failed run the fields would be empty and std::stoi below would
    // throw instead of showing the output.
    ASSERT_EQ(idle.code, 0) << idle.out;
    EXPECT_EQ(field(idle.out, "frames"), "600");
    EXPECT_EQ(field(idle.out, "screen"), "[540, 960]");
    EXPECT_EQ(field(idle.out, "depth"), "1");
    EXPECT_EQ(field(idle.out, "color"), "\"white\"");
    EXPECT_EQ(field(idle.out, "deaths"), "0");
    // 600 frames at the default step of 1/60 s are 10 s of game time, printed with three decimals.
    // The value depends on the frame count, not on how long the run took.
    EXPECT_EQ(field(idle.out, "sim_seconds"), "10.000");
    for (const char* key : {"coins", "gems", "objects", "wall_ms", "peak_rss_kb"})
        EXPECT_FALSE(field(idle.out, key).empty()) << key;
    // The first burst: 20 chunks, the first ten general, none of the kinds that come later.
    std::string chunks = field(idle.out, "chunks");
    // Adds up each number that follows a colon in the flat `chunks` object, whatever the kinds are
    // called. For `{"general": 12, "led": 0}` the sum would be 12, so a kind added later is
    // counted without a change here.
    int placed = 0;
    const std::regex count(": ([0-9]+)");
    for (std::sregex_iterator m(chunks.begin(), chunks.end(), count), end; m != end; ++m)
        placed += std::stoi((*m)[1].str());
    EXPECT_EQ(placed, 20) << chunks;
    EXPECT_GE(std::stoi(field(chunks, "general")), 10) << chunks;
    for (const char* later : {"spikeMan", "double", "swingBlade", "led"})
        EXPECT_EQ(field(chunks, later), "0") << chunks;

    // Invincible, so that a death cannot end the run before the depth is reached. The autoplayer
    // does the passing of bricks; the idle run on the same seed stays at depth 1.
    Result played = run("--headless --autoplay --invincible --frames 600 --seed 1 --report -");
    ASSERT_EQ(played.code, 0) << played.out;
    EXPECT_GT(std::stoi(field(played.out, "depth")), 10) << "autoplay passes the bricks";
}

TEST(Cli, SameSeedAndInputGiveTheSameReport) {
    test::TempAssets dir;
    std::string in = writeFile(dir, "in.txt", "30 down 7 500 900\n200 up 7 500 900\n");
    // Cuts the two values that depend on the machine, the time taken and the peak memory, so that
    // the rest of the report can be compared as plain text. A new field of that kind in the report
    // would have to be cut here too.
    auto strip = [](std::string s) {
        s = std::regex_replace(s, std::regex("\"wall_ms\": [0-9.]+"), "");
        return std::regex_replace(s, std::regex("\"peak_rss_kb\": [0-9]+"), "");
    };
    // 400 frames go well past the finger's lift at frame 200, so the comparison covers the game
    // before, during and after the touch.
    Result a = run("--headless --frames 400 --seed 7 --input " + in + " --report -");
    Result b = run("--headless --frames 400 --seed 7 --input " + in + " --report -");
    ASSERT_EQ(a.code, 0) << a.out;
    EXPECT_EQ(strip(a.out), strip(b.out));
}

TEST(Cli, ReplayedTouchesColourTheBallOnAnyScreen) {
    test::TempAssets dir;
    // One replayed script and the colour expected at the end. The 1081-pixel cases probe the
    // middle of an odd width: a touch at x 540.5 gives yellow, while one at 540, half the width in
    // whole pixels, leaves the ball white. On the default 540 pixels, 269.5 still counts as the
    // side that gives green.
    struct Case {
        const char* screen;
        const char* script;
        const char* colour;
        // Frames count from 1 and a frame's input acts within that frame. That is why a run of 10
        // frames already shows the touch of frame 10, and one of 11 frames already shows the lift
        // of frame 11.
        int frames = 30; // the report's moment
    } cases[] = {
        {"", "10 down 1 0 0\n", "\"blue\""},
        // In the very frame the finger goes down, and the very frame it lifts.
        {"", "10 down 1 0 0\n", "\"blue\"", 10},
        {"", "10 down 1 0 0\n11 up 1 0 0\n", "\"white\"", 11},
        {"", "10 down 1 0.5 0.5\n20 up 1 0.5 0.5\n", "\"white\""},
        {"", "10 down 3 269.5 959\n", "\"green\""},
        {"--screen 1081x960", "10 down 1 540.5 959\n", "\"yellow\""},
        {"--screen 1081x960", "10 down 1 540 959\n", "\"white\""},
        {"", "# comment\n\n10 down 1 530 100\n10 down 2 10 900\n", "\"green\""},
    };
    for (const Case& c : cases) {
        std::string in = writeFile(dir, "touches.txt", c.script);
        Result r = run("--headless --frames " + std::to_string(c.frames) + " " + c.screen +
                       " --input " + in + " --report -");
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(field(r.out, "color"), c.colour) << c.script;
    }
    // Without a script the same odd size must come back in the report exactly as asked for.
    Result r = run("--headless --frames 5 --screen 1081x960 --report -");
    EXPECT_EQ(field(r.out, "screen"), "[1081, 960]");
}

TEST(Cli, BadInputGetsOneLineAndExitCodeTwo) {
    test::TempAssets dir;
    std::string bad = writeFile(dir, "bad.txt", "10 down 1 5 5\n12 press 1 5 5\n");
    std::string badNumber = writeFile(dir, "num.txt", "10 down 1 five 5\n");
    std::string badFrame = writeFile(dir, "frame.txt", "0 down 1 5 5\n");
    std::string huge = writeFile(dir, "huge.txt", "10 down 1 3.5e38 5\n");
    std::string far = writeFile(dir, "far.txt", "10 move 1 5 -1000001\n");
    std::string ansi = writeFile(dir, "ansi.txt", "10 down \x1b[31m 5 5\n");
    std::string sideways = writeFile(dir, "swipe.txt", "10 swipe sideways\n");
    // Five million nines test how a huge line is reported. What follows the finger id is those
    // digits, a space and a 5, so 5,000,002 bytes. The message must quote just the first 100
    // characters, then dots and that size.
    std::string longLine =
        writeFile(dir, "long.txt", "10 down 1 " + std::string(5'000'000, '9') + " 5\n");
    const std::string broken =
        "{\"objects\": [\n  {\"name\": \"Ball\"\n  \"tag\": \"Player\"}\n]}\n";
    writeFile(dir, "scenes/endlessMode.json", broken);
    // Scene data under a folder whose name holds a newline: the loader's message names it.
    std::filesystem::create_directories(dir.root + "/odd\nname/scenes");
    writeFile(dir, "odd\nname/scenes/endlessMode.json", broken);
    // The fixed start of the scene name message, shared by several cases. It holds brackets and
    // dots of its own, so the cases pass it through literal() together with the quoted name.
    const std::string sceneRule =
        "huedrop: --scene needs a name of letters, digits, '_' and '-' (at most 64), got ";
    // One refused command line. `env` goes in front of the command as shell text, and `firstLine`
    // must match the whole first line once the usage hint is taken off.
    struct Case {
        std::string args;
        std::string env;
        std::string firstLine; // a regular expression for the first line
    } cases[] = {
        {"--bogus", "", "huedrop: unknown flag '--bogus'"},
        {"--headless --frames 5 --ads sometimes", "",
         "huedrop: --ads needs fill, nofill, fail or slow, got 'sometimes'"},
        {"--headless --frames 5 --data-dir", "", "huedrop: --data-dir needs a folder"},
        {"--headless --frames ten", "", "huedrop: --frames needs a whole number from 1, got 'ten'"},
        {"--headless --frames 5 --own magnet,gold", "",
         "huedrop: --own takes magnet and multiplier, separated by a comma, got 'gold'"},
        {"--headless --frames 5 --own magnet,", "", "huedrop: --own takes .*, got ''"},
        {"--headless --frames 5 --own", "", "huedrop: --own needs magnet, multiplier or both"},
        {"--headless", "", "huedrop: --headless needs --frames N"},
        {"--headless --frames 5 --screen 10x", "", "huedrop: --screen needs WxH.*"},
        {"--headless --frames 5 --screenshot x.png", "", "huedrop: --screenshot needs --at FRAME"},
        {"--headless --frames 5 --input /nonexistent/touches.txt", "",
         "huedrop: /nonexistent/touches.txt: cannot read: .*"},
        {"--headless --frames 5 --input /tmp", "",
         "huedrop: /tmp: cannot read: not a regular file"},
        // It passes for a regular file of no length, and fails at its first read.
        {"--headless --frames 5 --input /proc/self/mem", "",
         "huedrop: /proc/self/mem: cannot read: " + literal(std::strerror(EIO))},
        {"--headless --frames 5 --input " + longLine, "",
         "huedrop: " + longLine + ":1: expected pixel positions .*, got '9{100}\\.\\.\\.' " +
             literal("(5000002 bytes)")},
        {"--headless --frames 5 --scene \"$(printf 'a\\342\\200\\256b\\377')\"", "",
         literal(sceneRule + R"('a\u202Eb\xFF')")},
        {"--headless --frames 5 --input " + bad, "",
         "huedrop: " + bad + ":2: expected FRAME down\\|up.*"},
        {"--headless --frames 5 --input " + badNumber, "",
         "huedrop: " + badNumber + ":1: expected pixel positions.*"},
        {"--headless --frames 5 --input " + badFrame, "",
         "huedrop: " + badFrame + ":1: expected a frame number.*"},
        {"--headless --frames 5 --scene nowhere", "", "huedrop: unknown scene 'nowhere'"},
        {"--headless --frames 5", "HUEDROP_ASSETS_DIR=" + dir.root,
         "huedrop: .*endlessMode.json:3: parse error.*"},
        {"--headless --frames 5", "HUEDROP_ASSETS_DIR=\"$(printf '" + dir.root + "/odd\\nname')\"",
         "huedrop: " + literal(dir.root + "/odd\\nname/scenes/endlessMode.json") + ":3: .*"},
        {"--headless --frames 0", "", "huedrop: --frames needs a whole number from 1, got '0'"},
        {"--headless --frames 5 --scene \"$(printf 'a\\nb')\"", "",
         literal(sceneRule + R"('a\nb')")},
        {"--headless --frames 5 --scene ../scenes/x", "", literal(sceneRule + "'../scenes/x'")},
        {"--headless --frames 5 --scene " + std::string(65, 'a'), "",
         literal(sceneRule + "'" + std::string(65, 'a') + "'")},
        {"--headless --frames 5 --scene " + std::string(64, 'a'), "",
         "huedrop: unknown scene '" + std::string(64, 'a') + "'"},
        {"\"$(printf -- '--x\\033y')\"", "", literal(R"(huedrop: unknown flag '--x\x1By')")},
        {"--headless --frames 5 --input \"$(printf '/nonexistent/a\\tb')\"", "",
         literal(R"(huedrop: /nonexistent/a\tb: cannot read: )") + ".*"},
        {"--headless --frames 5 --input " + huge, "",
         "huedrop: " + huge +
             ":1: expected pixel positions X Y from -1000000 to 1000000, got "
             "'3.5e38 5'"},
        {"--headless --frames 5 --input " + far, "",
         "huedrop: " + far + ":1: expected pixel positions .*, got '5 -1000001'"},
        {"--headless --frames 5 --input " + ansi, "",
         "huedrop: " + ansi +
             literal(R"(:1: expected a finger id (a whole number from 0), got '\x1B[31m')")},
    };
    // A time step checked as the float the game steps with: 1e-300 would be 0.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Clock values that are no number, a sign without digits, a doubled sign, and one second over
    // the limit of 10000000000. The twenty nines do not fit in 64 bits, whose largest value is
    // 18446744073709551615. The single quotes make the empty value arrive as an argument of its
    // own.
    for (const char* clock : {"x", "+", "+-5", "-", "99999999999999999999", "+10000000001", ""})
        all.push_back({std::string("--headless --frames 5 --clock '") + clock + "'", "",
                       "huedrop: --clock needs ticks of 100 ns since the year 1, or \\+SECONDS "
                       "or -SECONDS from now \\(at most 10000000000\\), got '" +
                           literal(clock) + "'"});
    // 4 and -4 lie one step outside the range. `+1` and `01` would be in range as numbers, yet
    // they are refused: a panel has one accepted spelling.
    for (const char* panel : {"4", "-4", "one", "+1", "01"})
        all.push_back({std::string("--headless --frames 5 --shop-panel ") + panel, "",
                       std::string("huedrop: --shop-panel needs a panel from -3 to 3, got '") +
                           literal(panel) + "'"});
    // Added here rather than in the table above; the bars in the message are escaped, as a bare
    // `|` would split the pattern into alternatives.
    all.push_back({"--headless --frames 5 --input " + sideways, "",
                   "huedrop: " + sideways + ":1: expected FRAME swipe left\\|right\\|up\\|down"});
    // Both sides of the range 0.0001 to 1, plus values that slip past careless checks: `nan`
    // compares false with either bound, and `1e400` is too large even for a double.
    for (const char* dt : {"1e-300", "0", "0.00009", "1.5", "-0.01", "nan", "inf", "1e400"})
        all.push_back({std::string("--headless --frames 5 --dt ") + dt, "",
                       "huedrop: --dt needs seconds from 0.0001 to 1, got '" + literal(dt) + "'"});
    for (const Case& c : all) {
        Result r = run(c.args, c.env);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        // Without a newline in the output, find() gives npos and `first` is the whole text. The
        // size check at the end of the loop then fails, because it counts on exactly one newline
        // after the line.
        std::string first = r.out.substr(0, r.out.find('\n'));
        // A bad flag's line ends by pointing at the usage.
        std::string message = first;
        // Taken off if present, so that one table can hold both messages that end with the hint
        // and messages about files, which do not. The check after the loop covers the hint itself.
        const std::string hint = " (huedrop --help shows the usage)";
        if (message.ends_with(hint)) message.resize(message.size() - hint.size());
        // regex_match has to cover the whole line, so extra words before or after the expected
        // message fail the case.
        EXPECT_TRUE(std::regex_match(message, std::regex(c.firstLine))) << c.args << "\n" << r.out;
        // One line of message, and nothing else.
        EXPECT_EQ(r.out.size(), first.size() + 1) << c.args << "\n" << r.out;
    }
    Result unknown = run("--bogus");
    EXPECT_EQ(unknown.out, "huedrop: unknown flag '--bogus' (huedrop --help shows the usage)\n")
        << "an unknown flag says where the usage is";
}

TEST(Cli, AHeadlessRunPlaysOnAfterADeathThroughTheRunsScreens) {
    // The autoplayer lets every revive offer run out, collects and plays again; on this seed
    // it dies more than once within the frames.
    Result played = run("--headless --autoplay --frames 20000 --seed 3 --report -");
    ASSERT_EQ(played.code, 0) << played.out;
    // Safe to convert because the run was asserted to have exited with 0; the text is expected to
    // be a plain number.
    int deaths = std::stoi(field(played.out, "deaths"));
    EXPECT_GE(deaths, 2) << played.out;
    EXPECT_EQ(field(played.out, "frames"), "20000");
    EXPECT_GE(std::stoi(field(played.out, "runs")), deaths)
        << "a run for every death, and the one going on";
    // field() keeps the quotes of a string, so the pattern includes them. It also requires that a
    // killer was named, as `null` would come back empty.
    EXPECT_TRUE(
        std::regex_match(field(played.out, "death_by"), std::regex("\"(saw|swingSaw|spikeMan)\"")))
        << played.out;
    EXPECT_NE(played.out.find("\"banked\": {\"coins\": "), std::string::npos);
    EXPECT_GT(std::stoi(field(played.out, "best")), 0);

    // Taking every revive: fewer runs for the same deaths, each revive a rewarded video.
    Result revived = run("--headless --autoplay --revive --frames 20000 --seed 3 --report -");
    ASSERT_EQ(revived.code, 0) << revived.out;
    EXPECT_NE(revived.out.find("\"rewarded\": "), std::string::npos) << revived.out;

    Result spared = run("--headless --autoplay --invincible --frames 3000 --seed 3 --report -");
    EXPECT_EQ(field(spared.out, "deaths"), "0");
    // Searched for in the text, since field() does not read `null`. An invincible run must say
    // that nothing killed it rather than leave the key out.
    EXPECT_NE(spared.out.find("\"death_by\": null"), std::string::npos) << spared.out;
    EXPECT_EQ(field(spared.out, "frames"), "3000");
    EXPECT_EQ(field(spared.out, "state"), "\"playing\"");
    EXPECT_EQ(field(spared.out, "scene"), "\"endlessMode\"");
}

TEST(Cli, FlagsAtTheEdgesOfTheirRangesAreTaken) {
    Options o;
    // Calls the parser in this process, so the parsed values can be looked at directly. The name
    // of 64 letters is the longest allowed; the same length plus one is refused in the bad input
    // test.
    ASSERT_TRUE(parseOptions({"--dt", "0.0001", "--frames", "1", "--scene", std::string(64, 'Z')},
                             o, nullptr));
    EXPECT_EQ(o.dt, 0.0001f);
    EXPECT_EQ(o.frames, 1u);
    ASSERT_TRUE(parseOptions({"--dt", "1", "--scene", "endless_Mode-2"}, o, nullptr));
    EXPECT_EQ(o.dt, 1.0f);
    EXPECT_EQ(o.scene, "endless_Mode-2");

    InputScript script;
    std::string error;
    // Both coordinates sit exactly on the limits, and the second shows that exponent notation is
    // taken. One pixel further, -1000001, is among the refused scripts. A million fits a float
    // exactly, so the comparison below needs no tolerance.
    ASSERT_TRUE(parseInputScript("3 down 1 -1000000 1e6\n", "edge.txt", script, &error)) << error;
    // Stops the test before the pointer for frame 3 is followed.
    ASSERT_NE(script.at(3), nullptr);
    EXPECT_EQ(script.at(3)->front().position, glm::vec2(-1e6f, 1e6f));
}

TEST(Cli, OwnNamesThePowerUpsInAnyOrder) {
    for (const char* list : {"magnet,multiplier", "multiplier,magnet"}) {
        Options o;
        ASSERT_TRUE(parseOptions({"--own", list}, o, nullptr)) << list;
        EXPECT_TRUE(o.ownMagnet && o.ownMultiplier) << list;
    }
    // One name alone must set its own flag and leave the other at its default of false.
    Options one;
    ASSERT_TRUE(parseOptions({"--own", "multiplier"}, one, nullptr));
    EXPECT_FALSE(one.ownMagnet);
    EXPECT_TRUE(one.ownMultiplier);
}

// Checks the file by the fixed layout at the start of a PNG: 8 bytes of signature, 4 of length,
// the 4 letters IHDR, then width at byte 16 and height at byte 20. The size asked for is not the
// default one, so a picture that ignored --screen would show.
TEST(Cli, ScreenshotIsAPngOfTheScreen) {
    test::TempAssets dir;
    std::string png = dir.root + "/shot.png";
    Result r = run("--headless --frames 130 --screen 360x640 --screenshot " + png + " --at 120");
    ASSERT_EQ(r.code, 0) << r.out;
    std::ifstream f(png, std::ios::binary);
    std::string head(24, '\0');
    f.read(head.data(), 24);
    // A read of fewer than 24 bytes sets the stream's fail state, so this catches an absent file
    // and a cut one alike.
    ASSERT_TRUE(f) << "no picture written";
    EXPECT_EQ(head.substr(1, 3), "PNG");
    auto be32 = [&](int at) {
        // PNG numbers have the highest byte first. 640 is stored as 0, 0, 2, 128, which gives 2 *
        // 256 + 128. Without the casts a byte of 128 or more could be negative where char is
        // signed, and would spoil the sum.
        return (static_cast<unsigned char>(head[at]) << 24) |
               (static_cast<unsigned char>(head[at + 1]) << 16) |
               (static_cast<unsigned char>(head[at + 2]) << 8) |
               static_cast<unsigned char>(head[at + 3]);
    };
    EXPECT_EQ(be32(16), 360);
    EXPECT_EQ(be32(20), 640);
}

TEST(Cli, AnOutputThatCannotBeWrittenGetsOneLineExitCodeThreeAndChangesNothing) {
    test::TempAssets dir;
    std::string old = writeFile(dir, "old.txt", "keep me\n");
    // The reason is built from the same system text the game prints, so the expected lines do not
    // depend on one C library's wording.
    auto reason = [](int e) { return std::string(": ") + std::strerror(e); };
    // `old` plays two parts: as a plain file used like a folder it provokes ENOTDIR, and as the
    // target of the last case it must survive a write that stops halfway. There the shell ignores
    // XFSZ, a setting the game inherits, so the write fails with EFBIG instead of the signal
    // ending the process.
    struct Case {
        std::string flags;
        std::string env;
        std::string line;
    } cases[] = {
        {"--report /dev/full", "", "report: cannot write /dev/full" + reason(ENOSPC)},
        {"--report - >/dev/full", "", "report: cannot write to standard output" + reason(ENOSPC)},
        {"--report " + old + "/r.json", "",
         "report: cannot write " + old + "/r.json" + reason(ENOTDIR)},
        {"--report " + dir.root + "/missing/r.json", "",
         "report: cannot write " + dir.root + "/missing/r.json" + reason(ENOENT)},
        {"--report " + dir.root, "", "report: cannot write " + dir.root + reason(EISDIR)},
        {"--screenshot /dev/full --at 2", "",
         "screenshot: cannot write /dev/full" + reason(ENOSPC)},
        {"--screenshot " + old + "/s.png --at 2", "",
         "screenshot: cannot write " + old + "/s.png" + reason(ENOTDIR)},
        // A file size limit stops the picture halfway, as a full disk would (even for root).
        {"--screenshot " + old + " --at 2", "ulimit -f 1; trap '' XFSZ;",
         "screenshot: cannot write " + old + reason(EFBIG)},
    };
    // Taken after the setup and before the first run, so that a half-written or temporary file
    // left in the folder shows up as an extra name.
    const std::set<std::string> before = namesIn(dir.root);
    for (const Case& c : cases) {
        Result r = run("--headless --frames 5 " + c.flags, c.env);
        // Code 3 stands for an output that could not be written, apart from code 2 for bad input.
        EXPECT_EQ(r.code, 3) << c.flags << "\n" << r.out;
        EXPECT_EQ(r.out, "huedrop: " + c.line + "\n") << c.flags;
    }
    EXPECT_EQ(readFile(old), "keep me\n");
    EXPECT_EQ(namesIn(dir.root), before) << "nothing left behind";
    // A writer that puts a finished file in place by renaming it could, with enough rights, have
    // turned the device into an ordinary file.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

// Every scene the game can open is read and built on trial before the first frame, so a broken
// one is refused at the start, whichever screen would have led to it.
TEST(Cli, ABrokenSceneOrSceneListIsRefusedAtTheStartInOneLine) {
    const std::string game = readFile(HUEDROP_ASSETS_DIR "/scenes/endlessMode.json");
    std::string unknownBehaviour = game;
    const std::string generator = R"("type": "InstantiateBox")";
    // Guards the replace below: with the generator's text not found, the position would be npos
    // and replace() would throw. Whoever changes the way the scene writes this type has to change
    // `generator` as well.
    ASSERT_NE(unknownBehaviour.find(generator), std::string::npos);
    unknownBehaviour.replace(unknownBehaviour.find(generator), generator.size(),
                             R"("type": "Nobody")");
    // One damaged file in an otherwise complete copy of the game. `scene` often differs from the
    // damaged one. The cut Home.json case leaves its line number open, so that edits to the real
    // scene do not disturb it.
    struct Case {
        std::string file; // under scenes/; removed when `text` is empty
        std::string text;
        std::string scene;   // where the game starts
        std::string message; // a regular expression for the line, after the folder
    } cases[] = {
        {"build.json", "{}", "loading",
         "build.json: expected a list of scene names, got an object"},
        {"build.json", "", "loading", "build.json: cannot read: No such file or directory"},
        {"build.json", R"(["loading"])", "loading",
         "build.json: \\[1\\]: the loading screen opens 'Home' by this index, the list has none"},
        {"build.json", R"(["loading", "loading", "Home"])", "Home",
         "build.json: \\[1\\]: the loading screen opens 'Home' by this index, the list has "
         "'loading'"},
        {"build.json", R"(["loading", "Nowhere"])", "Home",
         "build.json: \\[1\\]: unknown scene 'Nowhere'"},
        {"Home.json", readFile(HUEDROP_ASSETS_DIR "/scenes/Home.json").substr(0, 3000), "loading",
         "Home.json:[0-9]+: parse error .*"},
        {"endlessMode.json", unknownBehaviour, "Home",
         "endlessMode.json: LevelGenerator: unknown behaviour 'Nobody'"},
        {"Skin.json", R"({"objects": 5})", "endlessMode",
         "Skin.json: a scene is an object with an \"objects\" list"},
    };
    for (const Case& c : cases) {
        // A new copy for each case, so one case's damage cannot cause the next one's message.
        test::TempAssets dir;
        dir.copyGame();
        if (c.text.empty())
            std::filesystem::remove(dir.root + "/scenes/" + c.file);
        else
            dir.write("scenes/" + c.file, c.text);
        Result r =
            run("--headless --frames 60 --scene " + c.scene, "HUEDROP_ASSETS_DIR=" + dir.root);
        EXPECT_EQ(r.code, 2) << c.file << "\n" << r.out;
        // Matches the complete output, which proves that one line was said and no more. The folder
        // goes through literal(); `c.message` is already a pattern and must not.
        EXPECT_TRUE(std::regex_match(
            r.out, std::regex("huedrop: " + literal(dir.root) + "/scenes/" + c.message + "\n")))
            << c.file << "\n"
            << r.out;
    }
}

TEST(Cli, AReportReplacesAnOldOneWholeAndDevNullTakesAnything) {
    test::TempAssets dir;
    // The old content is made longer than a five-frame report. Had the new text merely been
    // written over its start, a tail of x would remain and the pattern below, which takes one line
    // and its newline, would fail.
    std::string report = writeFile(dir, "report.json", std::string(5000, 'x'));
    Result r = run("--headless --frames 5 --report " + report);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(std::regex_match(readFile(report), std::regex("\\{\"frames\": 5, [^\n]*\\}\n")))
        << readFile(report);

    // Discarding both outputs is a success, unlike /dev/full, and the device must still be a
    // device afterwards.
    Result null = run("--headless --frames 5 --report /dev/null --screenshot /dev/null --at 2");
    EXPECT_EQ(null.code, 0) << null.out;
    EXPECT_EQ(null.out, "");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

// The window, not headless: headless runs never reach for a sound device.
TEST(Cli, WithNoSoundDeviceTheGameRunsSilentlyAndSaysSoOnce) {
    test::TempAssets dir;
    dir.copyGame();
    // Two sounds that start on their own, so the game has reason to use audio more than once. The
    // two objects are also the count the log line below expects.
    dir.write("scenes/band.json", R"({"objects": [
        {"name": "Music", "audio": {"clip": "music", "loop": true, "playOnAwake": true, "pitch": 1.6}},
        {"name": "Coin", "audio": {"clip": "coin", "playOnAwake": true}}]})");
    // Offscreen, or SDL's own probing of displays has its say on the console too.
    std::string env = "SDL_VIDEODRIVER=offscreen HUEDROP_ASSETS_DIR=" + dir.root;
    // ALSOFT_DRIVERS chooses OpenAL Soft's backends. A name it does not know leaves none to open,
    // which gives a machine without sound on any computer.
    std::string noDevice = env + " ALSOFT_DRIVERS=nonexistent";
    Result quiet = run("--scene band --frames 30", noDevice);
    // Exit code 1 is taken to mean that no window could be opened, so such a machine skips the
    // test instead of failing it.
    if (quiet.code == 1) GTEST_SKIP() << "no window here: " << quiet.out;
    EXPECT_EQ(quiet.code, 0);
    EXPECT_EQ(quiet.out, "") << "nothing on the console unless the log is asked for";

    Result logged = run("--scene band --frames 30 --log", noDevice);
    EXPECT_EQ(logged.code, 0);
    // Compared whole: although two sounds start, the notice about the device may appear a single
    // time.
    EXPECT_EQ(logged.out,
              "scene 'band': 2 objects\naudio: no sound device; the game plays silently\n");

    // The null backend opens a device that needs no hardware, so the path with sound can be
    // checked on a silent machine too.
    Result aloud = run("--scene band --frames 30 --log", env + " ALSOFT_DRIVERS=null");
    EXPECT_EQ(aloud.code, 0);
    EXPECT_NE(aloud.out.find("audio: playing on"), std::string::npos) << aloud.out;

    Result headless = run("--headless --scene band --frames 30 --log", noDevice);
    EXPECT_EQ(headless.code, 0);
    EXPECT_EQ(headless.out.find("audio:"), std::string::npos) << "headless never tries";
}

} // namespace
} // namespace hd

namespace hd {
namespace {

TEST(Cli, ScriptsTapControlsByNameAndPauseTheApp) {
    test::TempAssets dir;
    // A tap on a control that is not shown ends the run with code 2, so each tap also checks the
    // screen. The one at frame 40 works only if the escape at frame 31 left the pause screen up.
    // It also names its control with the longer form, with a dot.
    std::string script = writeFile(dir, "taps.txt",
                                   "30 tap PauseGame\n"
                                   "31 key escape\n"
                                   "40 tap GameController.ResumeGame\n"
                                   "50 app pause\n"
                                   "60 app resume\n"
                                   "70 tap PauseGame\n");
    Result r = run("--headless --frames 80 --report - --input " + script);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(field(r.out, "state"), "\"paused\"");
    // Ten frames of a paused app are ten frames the game never got.
    EXPECT_EQ(field(r.out, "sim_seconds"), "1.167");

    // The blank second line is there to show that line numbers count it: the message says 3. The
    // frame is given as well, as the control is missed when that frame is played.
    std::string bad = writeFile(dir, "bad.txt", "10 tap PauseGame\n\n20 tap Nope\n");
    Result nope = run("--headless --frames 30 --input " + bad);
    EXPECT_EQ(nope.code, 2);
    EXPECT_EQ(nope.out, "huedrop: " + bad + ":3: frame 20: no shown control called 'Nope'\n");
    // A control that is there but hidden is not there for a finger either.
    std::string hidden = writeFile(dir, "hidden.txt", "10 tap CollectButton\n");
    EXPECT_EQ(run("--headless --frames 30 --input " + hidden).code, 2);
}

// The chest on the wall clock across three launches: taken, waiting a day less an hour
// later, and ready again a day and a second after it was taken.
TEST(Cli, TheShopOnAClockSetFromTheCommandLine) {
    test::TempAssets dir;
    // Clock values are ticks of 100 ns, 10,000,000 to a second, so an hour is 3600 * 10,000,000 =
    // 36,000,000,000.
    const uint64_t t = 639'000'000'000'000'000ull, hour = 36'000'000'000ull;
    // The same script serves all three launches. The chest is tapped at frame 40 each time, and
    // the bank tells whether it paid.
    std::string take = writeFile(dir, "take.txt",
                                 "40 tap ChestButton\n"
                                 "50 swipe left\n"
                                 "60 tap RightButton\n");
    // Ends with `--clock ` so that each launch just adds its time. The shared data folder is what
    // carries the bank and the chest's timer from one launch to the next.
    std::string base =
        "--headless --frames 90 --scene Shop --shop-panel -2 --report - --data-dir " + dir.root +
        "/save --input " + take + " --clock ";
    Result first = run(base + std::to_string(t));
    ASSERT_EQ(first.code, 0) << first.out;
    EXPECT_EQ(field(field(first.out, "banked"), "coins"), "50");
    // Starting at panel -2, the swipe leads to -1 and the arrow to 0, so the panel reported proves
    // that both moves worked.
    EXPECT_EQ(field(first.out, "shop"), "{\"panel\": 0, \"owned\": []}") << "a swipe, an arrow";
    // Taken as the tap of frame 40 lifts, 49 frames before the end at 60 a second.
    EXPECT_NEAR(std::stod(field(field(first.out, "timers"), "chest")), 86400 - 49 / 60.0, 0.02)
        << first.out;
    // Nothing spun, so the spin has no wait running; the chest's timer must not have set it.
    EXPECT_EQ(field(field(first.out, "timers"), "spin"), "0.000");

    Result later = run(base + std::to_string(t + 23 * hour));
    EXPECT_EQ(field(field(later.out, "banked"), "coins"), "50") << "still waiting";
    double left = std::stod(field(field(later.out, "timers"), "chest"));
    // 86400 - 23 * 3600 leaves 3600 s. The tolerance takes in the fraction of a second before the
    // chest was taken in the first launch and the 1.5 s that these 90 frames last.
    EXPECT_NEAR(left, 3600, 2);

    // The extra 10,000,000 ticks are one second. The chest was taken about 0.7 s into the first
    // launch, so a day alone would start this one too early; with the second added, the wait is
    // already over.
    Result next = run(base + std::to_string(t + 24 * hour + 10'000'000));
    // 50 from the first launch and 50 from this one. The tap made while waiting must have added
    // nothing.
    EXPECT_EQ(field(field(next.out, "banked"), "coins"), "100") << next.out;
}

// The first run's hint row while the hints show; null past them and off the run screen.
TEST(Cli, ReportsTheTutorialRowWhileItShows) {
    test::TempAssets dir;
    const std::pair<const char*, const char*> cases[] = {
        {"--frames 5", "0"},
        {"--frames 600", "1"}, // at rest on the first brick, inside the first square
        {"--frames 600 --autoplay", "null"},
        {"--frames 5 --scene Home", "null"},
    };
    int n = 0;
    for (const auto& [args, want] : cases) {
        // A new folder for each case, since hints for a first run would be affected by data that
        // an earlier case saved.
        std::string data = dir.root + "/fresh" + std::to_string(n++);
        Result r =
            run(std::string("--headless --seed 1 --report - --data-dir ") + data + " " + args);
        ASSERT_EQ(r.code, 0) << r.out;
        std::smatch m;
        // Uses a pattern of its own because field() does not read `null`. This way an absent key
        // fails here, apart from a wrong value.
        ASSERT_TRUE(std::regex_search(r.out, m, std::regex("\"tutorial\": (null|[0-9]+)")))
            << r.out;
        EXPECT_EQ(m[1].str(), want) << args;
    }
}

TEST(Cli, SavedDataAndEventsLiveInTheDataFolderAcrossRuns) {
    test::TempAssets dir;
    std::string data = dir.root + "/save";
    // A seed on which the autoplayer's runs end, and are collected, within the frames.
    std::string args = "--headless --autoplay --frames 6000 --seed 3 --report - --data-dir " + data;
    Result first = run(args);
    ASSERT_EQ(first.code, 0) << first.out;
    int coins = std::stoi(field(field(first.out, "banked"), "coins"));
    // Asserted above zero, or the later check that the second bank is larger would say nothing
    // about the first one being kept.
    ASSERT_GT(coins, 0) << first.out;
    EXPECT_GT(std::stoi(field(first.out, "saves")), 0);
    EXPECT_TRUE(std::filesystem::exists(data + "/prefs.db"));
    // Counts lines, as each event takes one. The number is a lower bound, so further events do not
    // break the test.
    std::ifstream events(data + "/events.jsonl");
    std::string line;
    int lines = 0;
    while (std::getline(events, line))
        ++lines;
    EXPECT_GT(lines, 3) << "user id, initialise, a start and what the collects sent";

    // The arguments are the same down to the seed, so what differs must come from the folder. The
    // best depth may stay equal, but must not go down.
    Result second = run(args);
    ASSERT_EQ(second.code, 0) << second.out;
    EXPECT_GT(std::stoi(field(field(second.out, "banked"), "coins")), coins)
        << "the bank carried over";
    EXPECT_GE(std::stoi(field(second.out, "best")), std::stoi(field(first.out, "best")));

    // Without a data folder a headless run keeps nothing: the same seed, the same report.
    Result a = run("--headless --autoplay --frames 3000 --seed 3 --report -");
    // Had either run kept its bank somewhere, the next would start with more coins and the two
    // reports would differ.
    Result b = run("--headless --autoplay --frames 3000 --seed 3 --report -");
    EXPECT_EQ(field(a.out, "banked"), field(b.out, "banked"));
}

TEST(Cli, FreshStartsAsOnANewPhoneAndTheSummarySumsTheFolderEvents) {
    test::TempAssets dir;
    std::string data = dir.root + "/save";
    Result played =
        run("--headless --autoplay --frames 6000 --seed 3 --report - --data-dir " + data);
    ASSERT_EQ(played.code, 0) << played.out;
    std::string banked = field(field(played.out, "banked"), "coins");
    Result summary = run("--events-summary --data-dir " + data);
    ASSERT_EQ(summary.code, 0) << summary.out;
    // Compares two separate counts of the same run: the report's own and the one made afterwards
    // from the events file.
    EXPECT_NE(summary.out.find("runs: " + field(played.out, "runs") + " started"),
              std::string::npos)
        << summary.out;
    // The newline closes the number; without it a bank of 50 would also be found in 500.
    EXPECT_NE(summary.out.find("coins earned: " + banked + "\n"), std::string::npos)
        << "every coin banked came from a collect: " << summary.out;

    Result fresh = run("--headless --fresh --scene Home --frames 3 --report - --data-dir " + data);
    ASSERT_EQ(fresh.code, 0) << fresh.out;
    // The folder is the one just played in, so a zero here shows that --fresh did not load the old
    // store.
    EXPECT_EQ(field(field(fresh.out, "banked"), "coins"), "0");
    EXPECT_EQ(field(fresh.out, "prompts"), "{\"consent\": true, \"rating\": false}");
    EXPECT_EQ(field(fresh.out, "events"), "{\"initialize\": 2, \"userId\": 1}");
    int setAside = 0;
    // rfind() with position 0 finds the text only at the very start, so this is a test for a
    // prefix. Each hit adds one, and the three kinds of file should give one each.
    for (const std::string& name : namesIn(data))
        for (const char* kept : {"prefs.db.", "services.db.", "events.jsonl."})
            setAside += name.rfind(kept + std::string("before-fresh-"), 0) == 0;
    EXPECT_EQ(setAside, 3) << "the old store, records and events are kept, not deleted";
    Result after = run("--events-summary --data-dir " + data);
    // The new run stayed at Home for its 3 frames and started no game, so any other count would
    // mean that the events set aside were still read.
    EXPECT_NE(after.out.find("runs: 0 started, 0 completed\n"), std::string::npos) << after.out;

    // A folder without events is an ordinary answer with code 0, whereas a folder standing where
    // the events file should be is an error with code 2.
    Result none = run("--events-summary --data-dir " + dir.root + "/nobody");
    EXPECT_EQ(none.code, 0);
    EXPECT_NE(none.out.find("no events yet"), std::string::npos) << none.out;
    std::filesystem::create_directories(dir.root + "/odd/events.jsonl");
    Result folder = run("--events-summary --data-dir " + dir.root + "/odd");
    EXPECT_EQ(folder.code, 2);
    EXPECT_EQ(folder.out, "huedrop: cannot read " + dir.root + "/odd/events.jsonl: not a file\n");
    // The summary plays nothing, so a flag for playing next to it is refused. Counting the
    // newlines checks that the refusal is a single line.
    Result mixed = run("--events-summary --frames 3");
    EXPECT_EQ(mixed.code, 2);
    EXPECT_EQ(std::count(mixed.out.begin(), mixed.out.end(), '\n'), 1) << mixed.out;
}

// A report without what the machine decides: the time the run took and its memory.
std::string withoutMachine(std::string s) {
    // Removes key and value together, so both reports lose the same text and what remains can be
    // compared as a whole.
    s = std::regex_replace(s, std::regex("\"wall_ms\": [0-9.]+"), "");
    return std::regex_replace(s, std::regex("\"peak_rss_kb\": [0-9]+"), "");
}

// A window's frames last as long as they take: the recording carries each one's time step, so
// the run replays headless on any machine to the same report.
TEST(Cli, AWindowRunRecordedReplaysHeadlessToTheSameReport) {
    test::TempAssets dir;
    const std::string rec = dir.root + "/rec.txt", a = dir.root + "/a.json",
                      b = dir.root + "/b.json";
    // Neither a display nor a sound card is needed: SDL draws offscreen and the audio goes to the
    // null backend. The autoplayer supplies the touches to be recorded.
    Result played =
        run("--scene loading --frames 400 --autoplay --record " + rec + " --report " + a,
            "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null");
    if (played.code == 1) GTEST_SKIP() << "no window here: " << played.out;
    ASSERT_EQ(played.code, 0) << played.out;
    std::string text = readFile(rec);
    // The header has to carry what the run was started with, as the replay below is given nothing
    // but the file.
    EXPECT_TRUE(std::regex_search(text, std::regex("^record --seed 1 --scene loading --screen "
                                                   "540x960 .*--window --frames 400\n")))
        << text.substr(0, 200);
    // Collects the different time steps in the recording. More than ten show that the window
    // really ran at an uneven pace; with one fixed step, the replay could match even if the
    // recorded steps were ignored.
    std::set<std::string> steps;
    const std::regex step("\n[0-9]+ dt ([0-9.e-]+)");
    for (std::sregex_iterator m(text.begin(), text.end(), step), end; m != end; ++m)
        steps.insert((*m)[1].str());
    EXPECT_GT(steps.size(), 10u) << "the window's steps vary";

    // No seed, scene or frame count is given here on purpose: they must come from the recording,
    // and --headless must be allowed although the recording was made in a window.
    Result replayed = run("--headless --input " + rec + " --report " + b);
    ASSERT_EQ(replayed.code, 0) << replayed.out;
    EXPECT_EQ(replayed.out, "");
    EXPECT_EQ(field(readFile(b), "frames"), "400") << "the header gives the frames";
    EXPECT_EQ(withoutMachine(readFile(b)), withoutMachine(readFile(a)));
}

TEST(Cli, ARecordingRefusesWhatContradictsItAndAFileItCannotWrite) {
    test::TempAssets dir;
    const std::string rec = dir.root + "/rec.txt";
    // The recording that the cases below argue with. Its seed of 3, the owned magnet, the 60
    // frames and the lack of --invincible are what the messages refer to.
    Result made = run("--headless --frames 60 --seed 3 --own magnet --record " + rec);
    ASSERT_EQ(made.code, 0) << made.out;
    const std::string kept = readFile(rec);
    // The header comes second, after a touch. It sets up the run, so it has to stand before any
    // event; only comments may come first, as in the next script.
    std::string late = writeFile(dir, "late.txt", "5 down 1 5 5\nrecord --seed 2\n");
    std::string badHeader = writeFile(dir, "head.txt", "# made by hand\nrecord --seed two\n");
    std::string step = writeFile(dir, "step.txt", "5 dt 1.5\n");
    // A plain script without a header. It is valid input, but it cannot supply the frame count
    // that --headless needs.
    std::string old = writeFile(dir, "old.txt", "5 down 1 5 5\n");
    std::filesystem::create_directories(dir.root + "/folder");
    // Code 2 marks a contradiction or a bad script, found before playing, and code 3 a recording
    // that could not be written. The /dev/full case expects the message and then the report,
    // because the run itself was played to its end.
    struct Case {
        std::string args;
        int code;
        std::string line; // a regular expression for the one line said
    } cases[] = {
        {"--headless --seed 4 --input " + rec, 2,
         literal("huedrop: --seed 4 contradicts the recording " + rec + ":1, made with --seed 3")},
        {"--headless --invincible --input " + rec, 2,
         literal("huedrop: --invincible contradicts the recording " + rec + ":1, made without it")},
        {"--headless --autoplay --input " + rec, 2,
         literal("huedrop: --autoplay cannot replay the recording " + rec + ":1: ") + ".*"},
        {"--headless --frames 5 --input " + late, 2,
         literal("huedrop: " + late + ":2: expected the recording's header once, ") + ".*"},
        {"--headless --frames 5 --input " + badHeader, 2,
         literal("huedrop: " + badHeader +
                 ":2: expected a recording's header, 'record' and the flags of its run: "
                 "--seed needs a whole number, got 'two'")},
        {"--headless --frames 5 --input " + step, 2,
         literal("huedrop: " + step + ":1: expected FRAME dt SECONDS, from 0 to 1")},
        {"--headless --input " + old, 2,
         literal("huedrop: --headless needs --frames N, or an --input recording that gives "
                 "them (huedrop --help shows the usage)")},
        {"--headless --frames 5 --record " + rec + " --data-dir " + dir.root, 2,
         literal("huedrop: --record plays on a new install's saved data, so that the recording "
                 "replays on any machine; it takes no --data-dir (huedrop --help shows the "
                 "usage)")},
        {"--headless --frames 5 --record " + dir.root + "/none/rec.txt", 3,
         literal("huedrop: record: cannot write " + dir.root +
                 "/none/rec.txt: No such file or directory")},
        {"--headless --frames 5 --record " + dir.root + "/folder", 3,
         literal("huedrop: record: cannot write " + dir.root + "/folder: Is a directory")},
        // The disk fills up while the run plays: found at the end, and the report still goes.
        {"--headless --frames 5 --record /dev/full --report -", 3,
         literal("huedrop: record: cannot write /dev/full: No space left on device") +
             "\n\\{\"frames\": 5, .*\\}"},
    };
    for (const Case& c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
        EXPECT_TRUE(std::regex_match(r.out, std::regex(c.line + "\n"))) << c.args << "\n" << r.out;
    }
    // One case names the recording itself as the target of --record, so the refusal must come
    // before that file is opened for writing.
    EXPECT_EQ(readFile(rec), kept) << "the refused runs left the recording as it was";
    // Named again with the same values, the header's settings are taken.
    Result same = run("--headless --seed 3 --own magnet --frames 60 --input " + rec);
    // Repeating a flag is no contradiction as long as its value agrees with the header.
    EXPECT_EQ(same.code, 0) << same.out;
}

} // namespace
} // namespace hd
