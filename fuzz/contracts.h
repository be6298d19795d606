#pragma once
// What each loader promises about data from outside, checked on one input. The libFuzzer
// targets and the regression test share these, so a crash found while fuzzing is replayed
// by `make test` through the very same check.
#include <string>
#include <utility>
#include <vector>

namespace hd::fuzz {

// Each returns an empty string when the loader kept its promise on `input`, else what broke.

// An input script: parsed, or refused with one line that starts with the script's name;
// never an exception, never a coordinate that is not finite.
std::string checkInputScript(const std::string& input);

// A scene: loaded and then played for a few frames, or refused with a DataError of one line
// that starts with the scene's file name. Nothing else is thrown, not even by a frame.
std::string checkScene(const std::string& input);

// A template of the endless shaft: the first byte picks which one the rest of the input
// replaces, then the real scene loads and plays, so the level generator builds it as in a
// run. Refused with a DataError of one line that names the file, or loaded and played.
std::string checkTemplate(const std::string& input);

// The settings file: parsed, or refused with one DataError line that starts with its name;
// whatever it gives is what the game may use: an 8-character lowercase hexadecimal ad key,
// only http or https addresses (or none), ids of 16 characters sharing their first 15.
std::string checkSettings(const std::string& input);

// The templates checkTemplate can replace, in the order its first byte picks them: every one.
// One the shaft does not build in its first second is also placed by hand.
const std::vector<std::string>& replaceableTemplates();

// The whole app on an asset tree with one file replaced: the first byte picks it from
// journeyFiles(), the rest is its text. Every scene the game can open is checked as a start
// does: refused in one DataError line naming the file, or the game plays from its loading
// screen through home, a run, the shop and the skins by tapping their buttons, and no switch on
// the way is refused (the start's checks promised every scene builds). A tap that finds nothing
// ends the journey: the data may have moved its control.
std::string checkJourney(const std::string& input);
// The files checkJourney can replace, under the assets folder, in the order its byte picks them.
const std::vector<std::string>& journeyFiles();

// The scene list (build.json): refused in one DataError line naming it, or the start's checks
// pass and the loading screen opens the home screen.
std::string checkSceneList(const std::string& input);

// An input script played on the home screen: refused in one line starting with its name, or
// played; a tap that finds no control is one line naming the script, the line and the frame,
// with no control character in the name it echoes.
std::string checkTaps(const std::string& input);

// A stored preference file: opened as it is, or moved aside whole (the moved file holds the
// input's bytes) with a one-line warning naming both paths, and a fresh store started; never
// an exception, never a fall back to memory. Every key reads through both getters, then a
// write and a reopen work, and a clean open keeps every key it found.
std::string checkStore(const std::string& input);

// Stores as the game's own code writes them, by name: where the store target starts.
std::vector<std::pair<std::string, std::string>> storeSeeds();

// A stored game-services file (services.db): the same promise as a preference file, and what
// it gives is what the screens may show: at most ten distinct scores above 0 of the known
// leaderboard, best first; progress within 0..100, unlocked exactly at 100. A report and a
// reopen keep what was found and what was reported.
std::string checkServices(const std::string& input);

// Game-services files as the platform writes them, by name: where the services target starts.
std::vector<std::pair<std::string, std::string>> servicesSeeds();

// The events file a player's game wrote, perhaps cut short or edited: summed up without an
// exception, every non-empty line either an event or counted as unreadable, no amount that
// is not a number.
std::string checkEvents(const std::string& input);

// Saved values as the game reads them: "KEY VALUE" lines (a whole 32-bit number is stored as
// an integer, anything else as text) in the store, then the skin shop opens. Every value the
// game holds lies in its key's range (the same value when it was in range already), a bank at
// its most takes the largest prize without passing it and refuses to pay more than it holds,
// and the reset empties it. Never an exception.
std::string checkSavedValues(const std::string& input);

// A file's bytes, as a fuzz target is given them; empty when it cannot be read.
std::string readFile(const std::string& path);

} // namespace hd::fuzz
