#pragma once
// The game in an app: its behaviours, its pictures and sounds, its scenes.
#include "world/app.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hd {

// An app with every behaviour registered and every picture and sound named (made once per
// process, where they are first read or on worker threads set to them); no scene loaded.
std::unique_ptr<App> makeGameApp(uint64_t seed, glm::ivec2 screen, bool window = false);

// Sets the workers to making the game's pictures and sounds, if they are not at it yet: a start
// calls it first, so they paint while the window opens and the settings and scene load.
void startMaking();
// The pictures alone, for a headless run that takes a screenshot: nothing there plays a sound.
void startPainting();

// When the last of the game's sounds and the last of its pictures were made, each only once all
// of them are; nothing is waited for.
struct MadeMoments {
    std::optional<std::chrono::steady_clock::time_point> sounds, pictures;
};
MadeMoments madeMoments();

// Reads and builds on trial every scene the game can switch to: the build list's and those
// the game opens by name, all but `start`, which the caller builds for real. Throws DataError,
// so a broken scene is refused before the first frame rather than met on the way. Given
// `later`, only `start` and the build list are read now, and the names of the others go there
// for the caller to try between frames (a page, which must draw its first frame soon).
void checkGameScenes(App& app, const std::string& start, std::vector<std::string>* later = nullptr);

// What the player sees: loading, home, shop, skin, or the run's state.
std::string stateOf(App& app);

} // namespace hd
