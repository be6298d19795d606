#pragma once
// Setting up the game in an app, and running it in a window or headless.
#include "core/instantiate_box.h"
#include "launcher/options.h"
#include "world/app.h"

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hd {

// An app with every behaviour registered and every picture and sound named (made once per
// process, on worker threads, and waited for where they are first read); no scene loaded.
std::unique_ptr<App> makeGameApp(uint64_t seed, glm::ivec2 screen, bool window = false);

// Sets the workers to making the game's pictures and sounds, if they are not at it yet: a start
// calls it first, so they paint while the window opens and the settings and scene load.
void startMaking();

// When the last of the game's sounds and the last of its pictures were made, each only once all
// of them are; nothing is waited for.
struct MadeMoments {
    std::optional<std::chrono::steady_clock::time_point> sounds, pictures;
};
MadeMoments madeMoments();

// Reads and builds on trial every scene the game can switch to: the build list's and those
// the game opens by name, all but `start`, which the caller builds for real. Throws DataError,
// so a broken scene is refused before the first frame rather than met on the way.
void checkGameScenes(App& app, const std::string& start);

// The local game-services platform with the settings' ids, on the device's clock: its records
// in DIR/services.db, or in memory when `dir` is empty.
std::unique_ptr<LocalGameServices> makeGameServices(App& app, const std::string& dir);

// What a headless run reports.
struct RunSummary {
    uint64_t frames = 0;
    glm::ivec2 screen{0, 0};
    int depth = 0;
    std::string color;
    int coins = 0;
    int gems = 0;
    int deaths = 0;
    std::string deathBy; // what killed the ball last; empty when nothing did
    size_t objects = 0;
    std::array<int, kChunkKinds> chunks{};
    std::string scene;
    std::string state; // loading, home, playing, paused, revive, slowRestart, gameOver, shop, skin
    int runs = 0;
    int best = 0;
    int bankedCoins = 0, bankedGems = 0;
    std::map<std::string, int> ads; // shown, by kind
    int saves = 0;                  // transactions written to the saved data
    int savesFailed = 0; // saves that could not be written (their values waited in memory)
    std::vector<std::string> opened;
    int shopPanel = 0;
    std::vector<std::string> powerUps;       // owned
    float chestSeconds = 0, spinSeconds = 0; // until ready
    std::vector<int> skinsOwned;
    int skinWorn = 0;
    int tutorial = -1; // the first-run hint row shown (squares crossed); -1 when none
    bool consentShown = false, ratingShown = false; // the home screen's prompts, on screen
    std::map<std::string, int> events;              // analytics calls, by kind
    std::vector<std::string> achievements;          // unlocked, in the order of their depths
    double simSeconds = 0;
    double wallMs = 0;
    long peakRssKb = 0;
};

std::string reportJson(const RunSummary& s);

// The process exit codes, as the README lists them.
constexpr int kExitOk = 0;
constexpr int kExitNoMachine = 1;   // the machine cannot run the game: no display, no renderer
constexpr int kExitBadInput = 2;    // flags, input scripts or scene data that cannot be used
constexpr int kExitCannotWrite = 3; // a report or screenshot that cannot be written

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

// What the player sees: loading, home, shop, skin, or the run's state.
std::string stateOf(App& app);

// Both return the process exit code.
int runHeadless(const Options& o);
int runWindow(const Options& o);
// --events-summary: the data folder's events, summed up on standard output.
int printEventsSummary(const Options& o);

} // namespace hd
