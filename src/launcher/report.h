#pragma once
// What a headless run reports (--report), as one line of JSON.
#include "core/instantiate_box.h"
#include "world/app.h"

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace hd {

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

// What the app shows now: all of the summary but the frames, the deaths and the wall time,
// which only the loop that ran it knows.
RunSummary summarise(App& app);

std::string reportJson(const RunSummary& s);

// JSON text as our reports have always been written: ", " and ": " between items, floats
// with a fixed number of decimals (three, or what `decimals` gives for the key they are
// under), strings with quotes and backslashes escaped and control characters left out (a
// name never holds one), every other byte as it is.
std::string jsonText(const nlohmann::ordered_json& value,
                     const std::map<std::string, int>& decimals = {});

// The report to a file, or to standard output for "-"; false with the reason printed when
// it did not arrive whole.
bool writeReport(const std::string& where, const std::string& json);

} // namespace hd
