#pragma once
// The command line of the game and of its headless mode.
#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace hd {

struct Options {
    bool headless = false;
    std::optional<uint64_t> frames;
    uint64_t seed = 1;
    float dt = 1.0f / 60.0f;
    glm::ivec2 screen{540, 960};
    bool screenGiven = false;
    // Empty: the whole app from its loading scene in a window, a run when headless.
    std::string scene;
    std::string inputFile;
    std::string report; // file, or "-" for standard output
    std::string screenshot;
    std::optional<uint64_t> screenshotAt;
    bool autoplay = false;
    bool invincible = false;
    // Power-ups owned before the shop exists to sell them: their bubbles appear in the shaft.
    bool ownMagnet = false;
    bool ownMultiplier = false;
    // Saved data, events and the like; empty: the default folder in a window, nothing kept
    // (a store in memory) when headless, so a seeded run is the same run on any machine.
    std::string dataDir;
    bool offline = false;     // the device reports no internet
    std::string ads = "fill"; // how the local ad provider answers: fill, nofill, fail, slow
    bool revive = false;      // the autoplayer takes every revive offer
    // The autoplayer holds the next brick's colour and heeds no hazard: its runs end soon,
    // for whatever needs deaths and banked coins quickly (the browser's save tests).
    bool hasty = false;
    // The wall clock: from this moment (ticks of 100 ns since the year 1) on, moving with
    // the run's own time, or the real clock moved by clockOffsetSeconds.
    std::optional<uint64_t> clockTicks;
    int64_t clockOffsetSeconds = 0;
    std::optional<int> shopPanel; // the shop's panel when a run starts in the shop
    // A first run: the data folder's store and events are moved aside before the game starts.
    bool fresh = false;
    bool eventsSummary = false; // print a summary of the data folder's events and stop
    // Every touch, key, tap and app event of the run goes to this file, as a script that
    // replays it (with the settings below that shape the run in its header).
    std::string record;
    // An ad's card waits for its close button, as in a window: a window's recording replayed.
    bool windowCards = false;
    std::set<std::string> given; // the flags named on the command line (or a header)
    bool log = false;
    bool help = false;
};

const char* usage();

// Reports a problem as the program reports every one: "huedrop: " and the message on one line
// of standard error, with any control character in it escaped.
void printError(const std::string& message);

// Parses argv (without the program name). On a bad flag returns false with a one-line
// message in error.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string* error);

// The header line a recording starts with, after its `record`: the flags that shape the run.
std::vector<std::string> recordingHeader(const Options& o, bool window);

// A recording's header read back: its settings applied to `o` (the command line), which may
// name them again but not otherwise. False with one line in error naming the file and line:
// a header that is not one, or a flag that contradicts it.
bool applyRecordingHeader(const std::vector<std::string>& words, const std::string& where,
                          Options& o, std::string* error);

} // namespace hd
