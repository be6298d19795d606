// A scene that cannot be built when the game comes to it (its file changed under the running
// game, after the start had checked it) leaves the player on the screen they were on, with a
// notice there and one line saying which scene and why.
#include "game_session.h"
#include "world/notice.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace hd::test {
namespace {

std::string noticeText(App& app) {
    GameObject* t = app.find("NoticeText");
    return t && t->text() ? t->text()->text : "";
}

std::string gameFile(const std::string& rel) {
    std::ifstream in(HUEDROP_ASSETS_DIR "/" + rel, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

struct Said {
    std::vector<std::string> lines;
    explicit Said(App& app) {
        app.sceneRefused.subscribe([this](const std::string& l) { lines.push_back(l); });
    }
};

TEST(SceneSwitch, AShopBrokenUnderTheGameLeavesTheHomeScreenWholeAndSaysSo) {
    Session g("Home");
    g.step(2);
    Said said(*g.app);
    GameObject* shopButton = g.app->uiInput().findShownControl(*g.app, "SwitchToShop");
    ASSERT_NE(shopButton, nullptr);
    Ref<GameObject> button = shopButton->ref();
    g.app->assets().putScene(
        "Shop", R"({"objects": [{"name": "Stall", "behaviours": [{"type": "Nobody"}]}]})",
        "Shop.json");
    g.tap("SwitchToShop");
    g.step();
    EXPECT_EQ(g.app->activeSceneName(), "Home");
    EXPECT_TRUE(button.get()) << "the very screen the player was on, not a new one";
    ASSERT_EQ(said.lines.size(), 1u);
    EXPECT_EQ(said.lines[0],
              "cannot open scene 'Shop', staying on 'Home': Shop.json: Stall: unknown behaviour "
              "'Nobody'");
    EXPECT_EQ(noticeText(*g.app), "Cannot open Shop: its data is damaged");

    // The notice goes after a few seconds; the screen goes on working all the while.
    g.step(300);
    EXPECT_FALSE(g.shown(kNoticeName));
    g.tap("SwitchToSkin");
    g.step(2);
    EXPECT_EQ(g.app->activeSceneName(), "Skin");
    EXPECT_EQ(said.lines.size(), 1u);
}

// The loading screen reads the home screen from its file again, on a worker: a file broken
// since the start is met there, or on the trial build of what it read.
TEST(SceneSwitch, AHomeFileBrokenSinceTheStartKeepsTheLoadingScreen) {
    const std::string home = gameFile("scenes/Home.json");
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {home.substr(0, 3000), "/scenes/Home.json:"},
        {replaced(home, R"("type": "sceneSwitcher")", R"("type": "Nobody")"),
         "unknown behaviour 'Nobody'"},
    };
    for (const auto& c : cases) {
        TempAssets dir;
        dir.copyGame();
        setenv("HUEDROP_ASSETS_DIR", dir.root.c_str(), 1);
        Session g("loading");
        unsetenv("HUEDROP_ASSETS_DIR");
        checkGameScenes(*g.app, "loading");
        dir.write("scenes/Home.json", c.text);
        Said said(*g.app);
        g.step(10);
        EXPECT_EQ(g.app->activeSceneName(), "loading") << c.message;
        EXPECT_TRUE(g.shown("LoadBar")) << c.message;
        ASSERT_EQ(said.lines.size(), 1u) << c.message;
        EXPECT_EQ(said.lines[0].rfind("cannot open scene 'Home', staying on 'loading': ", 0), 0u)
            << said.lines[0];
        EXPECT_NE(said.lines[0].find(c.message), std::string::npos) << said.lines[0];
        EXPECT_EQ(noticeText(*g.app), "Cannot open Home: its data is damaged");
    }
}

// A page draws its first frame before trying the other scenes: the start names them instead of
// building them, so a broken one is met later (with the notice above), not before the game shows.
TEST(SceneSwitch, AStartThatTriesScenesLaterNamesThemAndRefusesNothingYet) {
    TempAssets dir;
    dir.copyGame();
    dir.write("scenes/Shop.json", replaced(gameFile("scenes/Shop.json"),
                                           R"("type": "sceneSwitcher")", R"("type": "Nobody")"));
    setenv("HUEDROP_ASSETS_DIR", dir.root.c_str(), 1);
    Session g("loading");
    unsetenv("HUEDROP_ASSETS_DIR");
    EXPECT_THROW(checkGameScenes(*g.app, "loading"), DataError);
    std::vector<std::string> later;
    EXPECT_NO_THROW(checkGameScenes(*g.app, "loading", &later));
    for (const char* name : {scenes::Home, scenes::EndlessMode, scenes::Shop, scenes::Skin})
        EXPECT_NE(std::find(later.begin(), later.end(), name), later.end()) << name;
    EXPECT_EQ(std::find(later.begin(), later.end(), "loading"), later.end());
}

} // namespace
} // namespace hd::test
