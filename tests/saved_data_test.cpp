// The saved keys: a fresh install's defaults, a round trip of every key through the store,
// the reset's rules, and the hub that loads them once for the life of the app.
#include "game_session.h"
#include "services/saved_data.h"
#include "services/universal_data.h"

namespace hd::test {
namespace {

TEST(SavedData, FreshInstallDefaults) {
    Session g("endlessMode");
    const auto& u = g.s().universalData;
    EXPECT_EQ(u.coinCollected, 0);
    EXPECT_EQ(u.gemsCollected, 0);
    EXPECT_EQ(u.scoreHighest, 0);
    EXPECT_EQ(u.audioOff, 0);
    EXPECT_EQ(u.musicOff, 0);
    EXPECT_EQ(u.touchHelperOn, 1);
    EXPECT_EQ(u.playFirst, 0);
    EXPECT_EQ(u.skinPlayerNo, 0);
    EXPECT_EQ(u.collectButtPressed, 1);
    EXPECT_EQ(u.playPressedNo, 1);
    EXPECT_EQ(u.restartPressedNo, 1);
    EXPECT_TRUE(g.app->context<SavedDataState>().loaded) << "loaded as the hub is created";
}

// Every key SaveData writes comes back through LoadData; the two it must not write stay.
TEST(SavedData, EveryKeyRoundTripsAndSaveLeavesItsOwnersKeys) {
    App app;
    PreferenceStore& p = app.services().prefs();
    p.setInt("SkinNumber", 7);
    p.setInt("GDPRPanel", 1);
    SharedState& s = app.context<SharedState>();
    auto& u = s.universalData;
    LoadData(app);
    int v = 100;
    std::vector<std::pair<const char*, int*>> fields = {
        {"CoinKey", &u.coinCollected},
        {"ScoreKey", &u.scoreHighest},
        {"GemKey", &u.gemsCollected},
        {"MagnetPU", &s.buyMagnetPU.purchasedMagnet},
        {"CoinMulPU", &s.buyCoinMulPU.purchasedCoinMul},
        {"AudioStat", &u.audioOff},
        {"MusicStat", &u.musicOff},
        {"OptInShown", &s.displayData.serviceOptIn},
        {"CollectButtPress", &u.collectButtPressed},
        {"PlayPress", &u.playPressedNo},
        {"RestartPress", &u.restartPressedNo},
        {"PlayFirst", &u.playFirst},
        {"TouchHelperOn", &u.touchHelperOn},
        {"GDPRon", &u.GDPRon},
        {"swipeTut", &u.swipeTutNo},
        {"ReqGDPR", &u.reqGDPR},
        {"TimePlayed", &u.noTimePlayed}};
    for (auto& [key, field] : fields)
        *field = v++;
    u.skinPlayerNo = 3;    // written by the skin shop, not by the save
    u.GDPRPanelnumber = 0; // written by the consent panel
    int commits = p.commits();
    ASSERT_TRUE(SaveData(app));
    EXPECT_EQ(p.commits(), commits + 1) << "one transaction";
    for (auto& [key, field] : fields)
        *field = -1;
    LoadData(app);
    v = 100;
    for (auto& [key, field] : fields)
        EXPECT_EQ(*field, v++) << key;
    EXPECT_EQ(u.skinPlayerNo, 7);
    EXPECT_EQ(u.GDPRPanelnumber, 1);
}

TEST(SavedData, ResetClearsProgressAndKeepsSkinsCountersAndConsent) {
    App app;
    PreferenceStore& p = app.services().prefs();
    // Each key as stored before the reset and as the reset leaves it.
    struct Key {
        const char* name;
        int before, after;
    } keys[] = {{"CoinKey", 500, 0},  {"ScoreKey", 80, 0},    {"GemKey", 9, 0},
                {"MagnetPU", 1, 0},   {"CoinMulPU", 1, 0},    {"AudioStat", 1, 0},
                {"MusicStat", 1, 0},  {"PlayFirst", 1, 0},    {"TouchHelperOn", 1, 0},
                {"SkinNumber", 4, 4}, {"Buy4", 1, 1},         {"CollectButtPress", 2, 2},
                {"PlayPress", 3, 3},  {"RestartPress", 2, 2}, {"GDPRPanel", 1, 1},
                {"GDPRon", 1, 1},     {"TimePlayed", 12, 12}};
    for (const Key& k : keys)
        p.setInt(k.name, k.before);
    LoadData(app);
    DeleteData(app);
    SharedState& s = app.context<SharedState>();
    EXPECT_TRUE(s.universalData.resetPressed);
    for (const Key& k : keys)
        EXPECT_EQ(p.getInt(k.name, -1), k.after) << k.name;
    LoadData(app);
    EXPECT_EQ(s.universalData.touchHelperOn, 0)
        << "a reset turns the helper off, unlike a fresh install";
    EXPECT_EQ(s.universalData.skinPlayerNo, 4);
}

TEST(SavedData, NothingIsSavedBeforeTheDataWasLoaded) {
    App app;
    app.services().prefs().setInt("CoinKey", 250);
    saveIfLoaded(app);
    EXPECT_EQ(app.services().prefs().getInt("CoinKey", 0), 250);
}

TEST(PersistentHub, OneHubForTheLifeOfTheAppLoadingOnce) {
    Session g("Home");
    g.step(2);
    ASSERT_EQ(g.app->findBehaviours<universalData>().size(), 1u);
    g.s().universalData.coinCollected = 77; // in memory only: a reload would lose it
    for (const char* scene : {"endlessMode", "Home", "Shop", "Home"}) {
        g.app->loadScene(scene);
        g.step(2);
        EXPECT_EQ(g.app->activeSceneName(), scene);
        EXPECT_EQ(g.app->findBehaviours<universalData>().size(), 1u) << scene;
    }
    EXPECT_EQ(g.s().universalData.coinCollected, 77);
}

TEST(PersistentHub, GameOverRaisesTheBestAndPreparesTheRewards) {
    Session g("endlessMode");
    g.s().universalData.scoreHighest = 10;
    g.step(3);
    g.s().player.blocksCrossed = 8;
    g.s().coinCollision.goldCoinCounting = 4;
    g.dieAndWaitForResults();
    EXPECT_EQ(g.s().universalData.scoreHighest, 10) << "below the best: unchanged";
    EXPECT_EQ(g.s().universalData.newCoinsAdded, 4);
    g.tap("CollectButton");
    g.tap("RestartGame");
    g.step(3);
    g.s().player.blocksCrossed = 12;
    g.dieAndWaitForResults();
    EXPECT_EQ(g.s().universalData.scoreHighest, 12);
}

} // namespace
} // namespace hd::test

namespace hd::test {
namespace {

TEST(PersistentHub, AppPauseTellsTheAdServiceAndSavesWhatThePlayerHas) {
    Session g("Home");
    g.step(2);
    g.s().universalData.coinCollected = 31;
    g.app->pause(true);
    EXPECT_TRUE(g.ads().appPaused());
    EXPECT_EQ(g.app->services().prefs().getInt("CoinKey", 0), 31);
    g.app->pause(false);
    EXPECT_FALSE(g.ads().appPaused());
}

} // namespace
} // namespace hd::test
