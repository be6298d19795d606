// The fuzz targets' promises (fuzz/contracts.h), on the game's own data and on every input
// a fuzz target once broke one with (fuzz/regressions/<target>/, one file an input).
#include "fuzz/contracts.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace hd {
namespace {

namespace fs = std::filesystem;

struct Target {
    const char* folder;
    std::string (*check)(const std::string&);
};

void PrintTo(const Target& t, std::ostream* os) {
    *os << t.folder;
}

class FuzzRegressions : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzRegressions, EveryFoundInputNowKeepsThePromise) {
    ASSERT_TRUE(fs::is_directory(HUEDROP_FUZZ_REGRESSIONS));
    // A target that never broke a promise has no folder yet.
    fs::path dir = fs::path(HUEDROP_FUZZ_REGRESSIONS) / GetParam().folder;
    if (!fs::is_directory(dir)) return;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        EXPECT_EQ(GetParam().check(fuzz::readFile(e.path())), "") << e.path();
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FuzzRegressions,
    ::testing::Values(Target{"input_script", fuzz::checkInputScript},
                      Target{"scene", fuzz::checkScene}, Target{"template", fuzz::checkTemplate},
                      Target{"store", fuzz::checkStore}, Target{"services", fuzz::checkServices},
                      Target{"settings", fuzz::checkSettings}, Target{"events", fuzz::checkEvents},
                      Target{"saved_values", fuzz::checkSavedValues},
                      Target{"scene_list", fuzz::checkSceneList},
                      Target{"journey", fuzz::checkJourney}, Target{"taps", fuzz::checkTaps}),
    [](const auto& info) { return std::string(info.param.folder); });

// The checks themselves: the game's own scenes and templates must pass them untouched, or
// every fuzz run would stop at its first seed.
TEST(FuzzContracts, TheGamesOwnDataPasses) {
    for (const char* scene : {"loading", "Home", "endlessMode", "Shop", "Skin"})
        EXPECT_EQ(fuzz::checkScene(fuzz::readFile(fs::path(HUEDROP_ASSETS_DIR) / "scenes" /
                                                  (std::string(scene) + ".json"))),
                  "")
            << scene;
    const std::vector<std::string>& names = fuzz::replaceableTemplates();
    for (size_t i = 0; i < names.size(); ++i) {
        std::string text =
            fuzz::readFile(fs::path(HUEDROP_ASSETS_DIR) / "templates" / (names[i] + ".json"));
        EXPECT_EQ(fuzz::checkTemplate(std::string(1, static_cast<char>(i)) + text), "") << names[i];
    }
    for (const auto& [name, bytes] : fuzz::storeSeeds())
        EXPECT_EQ(fuzz::checkStore(bytes), "") << name;
    for (const auto& [name, bytes] : fuzz::servicesSeeds())
        EXPECT_EQ(fuzz::checkServices(bytes), "") << name;
    // A file that is not a database at all is moved aside, not trusted.
    EXPECT_EQ(fuzz::checkServices("not a database"), "");
    const std::vector<std::string>& files = fuzz::journeyFiles();
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(fuzz::checkJourney(std::string(1, static_cast<char>(i)) +
                                     fuzz::readFile(fs::path(HUEDROP_ASSETS_DIR) / files[i])),
                  "")
            << files[i];
    EXPECT_EQ(fuzz::checkSceneList(
                  fuzz::readFile(fs::path(HUEDROP_ASSETS_DIR) / "scenes" / "build.json")),
              "");
    for (const fs::directory_entry& e :
         fs::directory_iterator(fs::path(HUEDROP_FUZZ_REGRESSIONS) / "../seeds/input_script"))
        EXPECT_EQ(fuzz::checkInputScript(fuzz::readFile(e.path())), "") << e.path();
    for (const fs::directory_entry& e :
         fs::directory_iterator(fs::path(HUEDROP_FUZZ_REGRESSIONS) / "../seeds/taps"))
        EXPECT_EQ(fuzz::checkTaps(fuzz::readFile(e.path())), "") << e.path();
    EXPECT_EQ(fuzz::checkSettings(fuzz::readFile(fs::path(HUEDROP_ASSETS_DIR) / "settings.json")),
              "");
    EXPECT_EQ(fuzz::checkEvents(fuzz::readFile(fs::path(HUEDROP_FUZZ_REGRESSIONS) /
                                               "../seeds/events/session.jsonl")),
              "");
    for (const fs::directory_entry& e :
         fs::directory_iterator(fs::path(HUEDROP_FUZZ_REGRESSIONS) / "../seeds/saved_values"))
        EXPECT_EQ(fuzz::checkSavedValues(fuzz::readFile(e.path())), "") << e.path();
}

} // namespace
} // namespace hd
