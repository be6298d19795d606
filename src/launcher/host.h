#pragma once
// The host of the game: what a phone's or a browser's shell does around the game's frames.
// It wires the app to its outside world (saved data, records, events, the device, the ads)
// and advances the game one frame at a time for whichever loop calls it: the window, a
// headless run, the test harness, the benchmarks. It holds no loop of its own, so a
// browser's animation callback can call it as well; everything it carries between frames
// lives in the object.
#include "data/input_script.h"
#include "launcher/autoplay.h"
#include "launcher/options.h"
#include "screen/taps.h"
#include "world/app.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hd {

// The ad card covers the game as a real ad's screen does: while it shows, the game gets no
// frames (it is paused, and hears so) and touches go to the card. The fingers the game saw
// down when the card came lift as it goes, so no zone stays held by a finger long gone.
class AdHost {
public:
    // Call once a frame before the game's frame: true when the game should run it, with the
    // lifts added to `events`.
    bool frame(App& app, float dt, std::vector<InputEvent>& events);

private:
    bool covered_ = false;
};

// The outside world of a run.
struct Wiring {
    // A player's window: pages open for real. Otherwise they are only noted, as a headless
    // run or a test has it.
    bool window = false;
    // An ad's card waits for its close button, as in a window; otherwise it closes itself.
    bool cardsWait = false;
    bool checkNetwork = false; // the machine's network is looked at; otherwise it is up

    // Saved data, records and events in this folder (claimed already); in memory when empty.
    std::string dataDir;
    std::unique_ptr<PreferenceStore> prefs; // this store in place of the folder's or memory
    AdMode ads = AdMode::Fill;
    bool offline = false; // the device reports no internet
    // The wall clock: from this moment (ticks of 100 ns since the year 1) on, moving with the
    // run's own time; when unset, the machine's clock moved by clockOffsetSeconds.
    std::optional<uint64_t> clockTicks;
    int64_t clockOffsetSeconds = 0;
};

// The local game-services platform with the settings' ids, on the device's clock: its records
// in DIR/services.db, or in memory when `dir` is empty.
std::unique_ptr<LocalGameServices> makeGameServices(App& app, const std::string& dir);

// The data folder a run keeps its store and events in; empty for a store in memory.
std::string dataDirOf(const Options& o, bool window);

// The scene a run opens first: --scene's, or the loading screen in a window and the run
// headless.
std::string startScene(const Options& o, bool window);

class Host {
public:
    // Hosts `app`, loaded by the caller. Of `o` the host reads what it does around the frames:
    // autoplay (and its revives), the screenshot and its frame, and the last frame; `script`
    // gives each frame's touches, taps and app events.
    explicit Host(std::unique_ptr<App> app, const Options& o = {}, InputScript script = {});

    // The game as the flags say: its settings read, its scenes checked, its data folder
    // claimed, its services wired and its first scene open on a screen of `screen` pixels.
    // Null, with the reason printed and the exit code in `exitCode`, when it cannot start.
    static std::unique_ptr<Host> load(const Options& o, glm::ivec2 screen, bool window,
                                      int& exitCode, InputScript script = {});

    // Wires the app to the outside world: its services as `w` says.
    void wire(Wiring w);

    // Advances the game one frame of `dt` seconds, with the input events the caller gathered
    // for it (the window's; the script's are added): the ad card, the script's taps and app
    // events, the autoplayer, the frame itself unless the app is paused, the deaths, the
    // screenshot. False when the game should stop after it: the player quit, the last frame
    // was played, or something failed (exitCode() says what, error() why, in one line).
    bool frame(float dt, std::vector<InputEvent>& events);

    // From the next frame on, writes down each frame's input as a script that replays it: the
    // touches and keys the frame was given and those the script's taps and swipes and the
    // autoplayer made, the app's pauses and resumes (the script's and those from outside a
    // frame, as when a window loses focus), each frame's time step where it is not `dt` and
    // the screen's size whenever it changes. The header is the caller's to write.
    void startRecording(float dt);
    // What was written down so far; empty unless recording.
    const std::string& recorded() const;

    App& app() { return *app_; }
    uint64_t frames() const { return frame_; } // advanced so far
    int exitCode() const { return exitCode_; }
    const std::string& error() const { return error_; }
    int deaths() const { return deaths_; }
    // Scenes left to build on trial between frames (a page's start: see checkGameScenes).
    // Tries the next one; false when none is left. A broken one is said in one line, and the
    // game goes on: opening it later says so on the screen.
    bool tryNextScene();
    const std::string& deathBy() const { return deathBy_; } // the latest cause; empty for none

private:
    void countDeaths();
    // What frame `f` is given and does, written down before the ad card and the frame see it.
    void record(uint64_t f, float dt, const std::vector<InputEvent>& events);

    struct Recording {
        InputScriptWriter script;
        float dt = 0;
        glm::ivec2 screen{0, 0};
        std::vector<AppEvent> outside;  // pauses and resumes since the last frame
        std::vector<AppEvent> scripted; // the script's, this frame
    };

    std::unique_ptr<App> app_;
    std::vector<std::string> scenesToTry_;
    Options o_;
    InputScript script_;
    ScriptTaps taps_;
    AdHost adHost_;
    Autoplay autoplay_;
    uint64_t frame_ = 0;
    int exitCode_ = 0;
    std::string error_;
    int deaths_ = 0;
    std::string deathBy_;
    bool wasDead_ = false;
    std::unique_ptr<Recording> recording_;
    bool inFrame_ = false;
};

} // namespace hd
