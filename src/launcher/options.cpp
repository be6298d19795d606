/*
 * Turns command-line words into an Options, and an Options back into the header words of a
 * recording. Both the command line and a recording's header go through parseFlags, which reads one
 * flag at a time; parseOptions then checks the flags against each other. recordingHeader and
 * applyRecordingHeader share the kSettings table, so what one writes the other can compare. The
 * flags noted in `given` while parsing tell a replay which values the player typed, so the command
 * line has to be parsed before a header is applied to it. A failure returns false with one message
 * in `error`, if there is one.
 */
#include "launcher/options.h"

#include "base/message.h"
#include "data/assets.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace hd {

const char* usage() {
    return "usage: huedrop [--scene NAME] [--seed S] [--frames N] [--autoplay] [--hasty] "
           "[--revive] [--invincible]\n"
           "               [--own magnet,multiplier] [--data-dir DIR] [--offline]\n"
           "               [--ads fill|nofill|fail|slow] [--clock TICKS|+SECONDS|-SECONDS]\n"
           "               [--shop-panel N] [--fresh] [--screenshot FILE --at FRAME]\n"
           "               [--report FILE|-] [--record FILE] [--log]\n"
           "       huedrop --headless --frames N [--seed S] [--dt SECONDS] [--screen WxH]\n"
           "               [--scene NAME] [--input FILE] [--autoplay] [--hasty] [--revive]\n"
           "               [--invincible] [--own magnet,multiplier] [--data-dir DIR] [--offline]\n"
           "               [--ads fill|nofill|fail|slow] [--clock TICKS|+SECONDS|-SECONDS]\n"
           "               [--shop-panel N] [--fresh] [--report FILE|-] [--record FILE]\n"
           "               [--screenshot FILE --at FRAME] [--log]\n"
           "       huedrop --events-summary [--data-dir DIR]";
}

namespace {

// Nineteen digits at most, because the largest such number, 9999999999999999999, still fits in 64
// bits while twenty digits may not. The digit loop refuses the signs and leading spaces that
// strtoull itself would accept. On such a refusal `out` is left as it was.
bool toUnsigned(const std::string& s, uint64_t& out) {
    if (s.empty() || s.size() > 19) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    // strtoull sets errno only on failure, so an error left by an earlier call would otherwise be
    // taken for this one's.
    errno = 0;
    out = std::strtoull(s.c_str(), nullptr, 10);
    return errno == 0;
}

// A frame shorter than this is no frame at all; one longer than a second is no longer play.
constexpr float kMinDt = 0.0001f;
constexpr float kMaxDt = 1.0f;

// The game steps with a float: 1e-300 is a fine double but 0 as a float, so the float is what
// gets checked. The double is bounded first, because converting one beyond the float range
// is undefined.
bool timeStep(const std::string& s, float& out) {
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // The end pointer has to reach the whole length, so "0.5s" is refused. An empty string needs
    // its own test, as its end pointer matches too. The range is written as a negated "inside"
    // test because NaN fails every comparison and is refused this way.
    if (s.empty() || end != s.c_str() + s.size() || !(d >= 0 && d <= kMaxDt)) return false;
    out = static_cast<float>(d);
    // The lower bound is tested only here: 0.00005 passes the check on the double and is refused
    // now.
    return out >= kMinDt && out <= kMaxDt;
}

// Far enough to reach any moment a player's clock could show, near enough to stay in range.
constexpr uint64_t kMaxClockShiftSeconds = 10'000'000'000ull;

// The value of --clock is either a moment or a shift, told apart by the first character. Each form
// clears the other, so when the flag is repeated the last one wins: "+90" after a tick count
// leaves an offset of 90 and no ticks. `o` is untouched when the value is refused.
bool clockValue(const std::string& s, Options& o) {
    uint64_t n;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        if (!toUnsigned(s.substr(1), n) || n > kMaxClockShiftSeconds) return false;
        // The bound just checked keeps the number far inside a signed 64-bit range, so neither the
        // cast nor the negation can overflow.
        o.clockOffsetSeconds = s[0] == '+' ? static_cast<int64_t>(n) : -static_cast<int64_t>(n);
        o.clockTicks.reset();
        return true;
    }
    if (!toUnsigned(s, n)) return false;
    o.clockTicks = n;
    o.clockOffsetSeconds = 0;
    return true;
}

} // namespace

void printError(const std::string& message) {
    std::fprintf(stderr, "huedrop: %s\n", printable(message).c_str());
}

namespace {

// Each flag and its value into `o`, without the checks of one flag against another.
bool parseFlags(const std::vector<std::string>& args, Options& o, std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return false;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Noted even before the flag is known to exist, since an unknown one ends the parse
        // anyway. Only words in a flag's place get here: the "-3" of --shop-panel is consumed as a
        // value and is not noted.
        if (a.rfind("-", 0) == 0) o.given.insert(a);
        // Takes the next word whatever it looks like, since values such as "-90" or "-" begin with
        // a dash too. It moves `i` on, so the loop does not read the value again as a flag. False
        // when the words have run out.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--invincible") {
            o.invincible = true;
        } else if (a == "--own") {
            if (!value(v) || v.empty()) return fail("--own needs magnet, multiplier or both");
            // Runs while `at` is no more than the length, so that an empty last item is seen and
            // refused. For "magnet" the missing comma counts as position 6, `at` becomes 7 and the
            // loop ends; for "magnet," the comma is at 6, `at` becomes 7, which equals the length,
            // and the empty item fails.
            for (size_t at = 0; at <= v.size();) {
                size_t comma = std::min(v.find(',', at), v.size());
                std::string item = v.substr(at, comma - at);
                if (item == "magnet")
                    o.ownMagnet = true;
                else if (item == "multiplier")
                    o.ownMultiplier = true;
                else
                    return fail("--own takes magnet and multiplier, separated by a comma, got " +
                                quote(item));
                at = comma + 1;
            }
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return fail(a + " needs a folder");
            // A C string ends at its first NUL, so such a path could name a different folder once
            // passed to a file call.
            if (v.find('\0') != std::string::npos)
                return fail(a + " needs a folder, got " + quote(v));
            o.dataDir = v;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--hasty") {
            o.hasty = true;
        } else if (a == "--revive") {
            o.revive = true;
        } else if (a == "--ads") {
            if (!value(v) || (v != "fill" && v != "nofill" && v != "fail" && v != "slow"))
                return fail("--ads needs fill, nofill, fail or slow, got " + quote(v));
            o.ads = v;
        } else if (a == "--clock") {
            if (!value(v) || !clockValue(v, o))
                return fail("--clock needs ticks of 100 ns since the year 1, or +SECONDS or "
                            "-SECONDS from now (at most 10000000000), got " +
                            quote(v));
        } else if (a == "--shop-panel") {
            static const std::string kPanels[] = {"-3", "-2", "-1", "0", "1", "2", "3"};
            // Starting at the end makes a missing value fail the same test as an unknown one. The
            // comparison is by text, so "+1" and "01" are refused.
            const std::string* it = std::end(kPanels);
            if (value(v)) it = std::find(std::begin(kPanels), std::end(kPanels), v);
            if (it == std::end(kPanels))
                return fail("--shop-panel needs a panel from -3 to 3, got " + quote(v));
            // The place in the list gives the panel: "-2" is at index 1, and 1 - 3 = -2. The list
            // has to stay in order, without gaps, for this to hold.
            o.shopPanel = static_cast<int>(it - std::begin(kPanels)) - 3;
        } else if (a == "--fresh") {
            o.fresh = true;
        } else if (a == "--events-summary") {
            o.eventsSummary = true;
        } else if (a == "--log") {
            o.log = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames" || a == "--seed" || a == "--at") {
            // --at 0 gets its own message below, with the frames it may name.
            bool fromOne = a == "--frames";
            uint64_t n;
            if (!value(v) || !toUnsigned(v, n) || (fromOne && n == 0))
                return fail(a + " needs a whole number" + (fromOne ? " from 1" : "") + ", got " +
                            quote(v));
            if (a == "--frames")
                o.frames = n;
            else if (a == "--seed")
                o.seed = n;
            else
                o.screenshotAt = n;
        } else if (a == "--dt") {
            if (!value(v) || !timeStep(v, o.dt))
                return fail("--dt needs seconds from 0.0001 to 1, got " + quote(v));
        } else if (a == "--screen") {
            if (!value(v)) return fail("--screen needs WxH, for example 540x960");
            auto x = v.find('x');
            uint64_t w, h;
            // The missing 'x' is tested first, because npos + 1 wraps to 0 and the height would be
            // read from the whole word. The split is at the first 'x', so "540x960x2" leaves
            // "960x2" as the height and fails. The upper bound also makes the casts to int below
            // lossless.
            if (x == std::string::npos || !toUnsigned(v.substr(0, x), w) ||
                !toUnsigned(v.substr(x + 1), h) || w < 16 || h < 16 || w > 8192 || h > 8192)
                return fail("--screen needs WxH between 16 and 8192 pixels, got " + quote(v));
            o.screen = {static_cast<int>(w), static_cast<int>(h)};
            o.screenGiven = true;
        } else if (a == "--scene" || a == "--input" || a == "--report" || a == "--screenshot" ||
                   a == "--record") {
            if (!value(v) || v.empty()) return fail(a + " needs a value");
            static const std::string kSceneRule =
                "--scene needs a name of letters, digits, '_' and '-' (at most 64), got ";
            if (a == "--scene" && !Assets::validName(v)) return fail(kSceneRule + quote(v));
            if (a == "--scene")
                o.scene = v;
            else if (a == "--input")
                o.inputFile = v;
            else if (a == "--report")
                o.report = v;
            else if (a == "--record")
                o.record = v;
            else
                o.screenshot = v;
        } else {
            return fail("unknown flag " + quote(a));
        }
    }
    return true;
}

} // namespace

bool parseOptions(const std::vector<std::string>& args, Options& o, std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return false;
    };
    if (!parseFlags(args, o, error)) return false;
    // Help skips the checks between flags, so it works beside an incomplete command line; a flag
    // that parseFlags refuses still fails first.
    if (o.help) return true;
    if (o.eventsSummary) {
        for (const std::string& a : args)
            if (a.rfind("--", 0) == 0 && a != "--events-summary" && a != "--data-dir")
                return fail("--events-summary takes only --data-dir, got " + quote(a));
        return true;
    }
    // A recording's header may give the frames instead.
    if (o.headless && !o.frames && o.inputFile.empty()) return fail("--headless needs --frames N");
    for (const char* flag : {"--data-dir", "--fresh"})
        if (!o.record.empty() && o.given.count(flag))
            return fail(std::string("--record plays on a new install's saved data, so that the "
                                    "recording replays on any machine; it takes no ") +
                        flag);
    if (!o.screenshot.empty() && !o.screenshotAt) return fail("--screenshot needs --at FRAME");
    if (o.screenshotAt && o.screenshot.empty()) return fail("--at needs --screenshot FILE");
    // With --frames 100, --at 100 is accepted and 101 refused. Without --frames there is no last
    // frame to compare with, so only 0 is refused here.
    if (o.screenshotAt && (*o.screenshotAt == 0 || (o.frames && *o.screenshotAt > *o.frames)))
        return fail("--at must name a frame from 1 to the last one run");
    if (!o.headless && o.screenGiven)
        return fail("--screen is for headless runs; resize the window instead");
    return true;
}

namespace {

// Nine significant digits are enough to tell any two floats apart, so a time step written to a
// header reads back as the same float. 0.1f, for instance, becomes "0.100000001". The replay
// compares steps with ==, so fewer digits could make equal runs look different.
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// The inverse of the --own parser: both give "magnet,multiplier". With neither the text is empty,
// which applyRecordingHeader words as "without it".
std::string ownText(const Options& o) {
    return std::string(o.ownMagnet ? "magnet" : "") + (o.ownMagnet && o.ownMultiplier ? "," : "") +
           (o.ownMultiplier ? "multiplier" : "");
}

// The sign is written even for a zero offset, as "+0", because clockValue would read a bare number
// as ticks.
std::string clockText(const Options& o) {
    if (o.clockTicks) return std::to_string(*o.clockTicks);
    return (o.clockOffsetSeconds < 0 ? "-" : "+") +
           std::to_string(o.clockOffsetSeconds < 0 ? -o.clockOffsetSeconds : o.clockOffsetSeconds);
}

// The flags that shape a run, as a header writes them and a replay compares them; a bare flag
// has no value.
struct Setting {
    const char* flag;
    bool (*same)(const Options&, const Options&);
    std::string (*value)(const Options&); // null for a bare flag
};

// The table drives the writing, the acceptance and the comparison of header flags. A new entry
// also needs a branch in parseFlags and a line among the copies at the end of
// applyRecordingHeader, or the replay would check the value without using it.
const Setting kSettings[] = {
    {"--seed", [](const Options& a, const Options& b) { return a.seed == b.seed; },
     [](const Options& o) { return std::to_string(o.seed); }},
    {"--scene", [](const Options& a, const Options& b) { return a.scene == b.scene; },
     [](const Options& o) { return o.scene; }},
    {"--screen", [](const Options& a, const Options& b) { return a.screen == b.screen; },
     [](const Options& o) {
         return std::to_string(o.screen.x) + "x" + std::to_string(o.screen.y);
     }},
    {"--dt", [](const Options& a, const Options& b) { return a.dt == b.dt; },
     [](const Options& o) { return number(o.dt); }},
    {"--clock",
     [](const Options& a, const Options& b) {
         return a.clockTicks == b.clockTicks && a.clockOffsetSeconds == b.clockOffsetSeconds;
     },
     clockText},
    {"--ads", [](const Options& a, const Options& b) { return a.ads == b.ads; },
     [](const Options& o) { return o.ads; }},
    {"--own",
     [](const Options& a, const Options& b) {
         return a.ownMagnet == b.ownMagnet && a.ownMultiplier == b.ownMultiplier;
     },
     ownText},
    {"--shop-panel", [](const Options& a, const Options& b) { return a.shopPanel == b.shopPanel; },
     [](const Options& o) { return o.shopPanel ? std::to_string(*o.shopPanel) : std::string(); }},
    {"--offline", [](const Options& a, const Options& b) { return a.offline == b.offline; },
     nullptr},
    {"--invincible",
     [](const Options& a, const Options& b) { return a.invincible == b.invincible; }, nullptr},
};

// Whether a header names the flag: those with a default only when they differ from it.
bool written(const Setting& s, const Options& o) {
    static const Options defaults;
    std::string flag = s.flag;
    if (flag == "--seed" || flag == "--scene" || flag == "--screen" || flag == "--dt" ||
        flag == "--clock")
        return true;
    // Leaving out a default loses nothing, since the header is read into a fresh Options that
    // starts with the same default.
    return !s.same(o, defaults);
}

} // namespace

// Each flag and its value are separate words, as on a command line, for example "--seed", "7", so
// that parseFlags can read them back.
std::vector<std::string> recordingHeader(const Options& o, bool window) {
    std::vector<std::string> words;
    for (const Setting& s : kSettings) {
        if (!written(s, o)) continue;
        words.push_back(s.flag);
        if (s.value) words.push_back(s.value(o));
    }
    if (window) words.push_back("--window");
    // Kept out of kSettings because a replay may run for a different number of frames without
    // contradicting the recording.
    if (o.frames) {
        words.push_back("--frames");
        words.push_back(std::to_string(*o.frames));
    }
    return words;
}

// Every check comes before the first assignment to `o`, so a refused header leaves the caller's
// options as they were. `where` only names the recording in messages.
bool applyRecordingHeader(const std::vector<std::string>& words, const std::string& where,
                          Options& o, std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return false;
    };
    // --window is the header's own: the recorded run was played in a window.
    Options h;
    std::vector<std::string> flags;
    // parseFlags does not know --window and would refuse it, so it is taken out first.
    for (const std::string& w : words)
        if (w == "--window")
            h.windowCards = true;
        else
            flags.push_back(w);
    std::string why;
    if (!parseFlags(flags, h, &why))
        return fail(where +
                    ": expected a recording's header, 'record' and the flags of its run: " + why);
    // parseFlags accepts any command-line flag, --log or --report among them, so the header's
    // flags are held to a shorter list here.
    for (const std::string& flag : h.given) {
        bool shapes =
            flag == "--frames" || std::any_of(std::begin(kSettings), std::end(kSettings),
                                              [&](const Setting& s) { return flag == s.flag; });
        if (!shapes)
            return fail(where + ": a recording's header takes only the flags that shape its run, " +
                        "got " + quote(flag));
    }
    // What the recording holds already, or what it was not played with.
    for (const char* flag : {"--autoplay", "--data-dir", "--fresh"})
        if (o.given.count(flag))
            return fail(std::string(flag) + " cannot replay the recording " + where +
                        ": it holds every touch of a run on a new install's saved data");
    // Only flags typed for the replay can contradict the header, and repeating the recorded value
    // is fine. With a header of --seed 7, typing --seed 7 passes, while --seed 8 fails with
    // "--seed 8 contradicts the recording", followed by "made with --seed 7".
    for (const Setting& s : kSettings) {
        if (!o.given.count(s.flag) || s.same(o, h)) continue;
        std::string mine = s.value ? " " + s.value(o) : "";
        // A flag the header leaves out has its default there.
        std::string its = s.value && !s.value(h).empty()
                              ? std::string("with ") + s.flag + " " + s.value(h)
                              : std::string("without it");
        return fail(s.flag + mine + " contradicts the recording " + where + ", made " + its);
    }
    o.seed = h.seed;
    o.scene = h.scene;
    o.screen = h.screen;
    o.screenGiven = true;
    o.dt = h.dt;
    o.clockTicks = h.clockTicks;
    o.clockOffsetSeconds = h.clockOffsetSeconds;
    o.ads = h.ads;
    o.ownMagnet = h.ownMagnet;
    o.ownMultiplier = h.ownMultiplier;
    o.shopPanel = h.shopPanel;
    o.offline = h.offline;
    o.invincible = h.invincible;
    o.windowCards = h.windowCards;
    // The command line wins here, so a replay can be cut short or run on. If neither names the
    // frames, they stay unset.
    if (!o.given.count("--frames")) o.frames = h.frames;
    return true;
}

} // namespace hd
