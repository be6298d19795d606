// The saved keys: a fresh install's defaults, a round trip of every key through the store,
// the reset's rules, and the hub that loads them once for the life of the app.
#include "base/log.h"
#include "game_session.h"
#include "services/bank.h"
#include "services/saved_data.h"
#include "services/universal_data.h"

#include <algorithm>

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

// A value of each integer key that lies in its range and differs from every other key's.
int sample(const SavedKey& row, int i) {
    return row.hi <= 8 ? row.hi - 1 : 100 + i;
}

int loaded(SharedState& s, const SavedKey& row) {
    return row.banked ? Bank::balance(s, *row.banked) : row.field(s);
}

// Every key LoadData reads lands in its field, and SaveData writes back exactly the batch the
// players' files hold, in one transaction, leaving the keys their own behaviours write.
TEST(SavedData, EveryKeyLoadsAndTheBatchSavesBack) {
    App app;
    PreferenceStore& p = app.services().prefs();
    SharedState& s = app.context<SharedState>();
    auto rows = savedKeys();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].text) p.setInt(rows[i].key, sample(rows[i], static_cast<int>(i)));
    }
    LoadData(app);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].loadData) {
            EXPECT_EQ(loaded(s, rows[i]), sample(rows[i], static_cast<int>(i))) << rows[i].key;
        }
    }

    app.services().setPrefs(std::make_unique<PreferenceStore>());
    PreferenceStore& fresh = app.services().prefs();
    ASSERT_TRUE(SaveData(app));
    EXPECT_EQ(fresh.commits(), 1) << "one transaction";
    const std::vector<std::string> batch = {
        "AudioStat", "CoinKey",      "CoinMulPU", "CollectButtPress", "ColourSymbols", "GDPRon",
        "GemKey",    "MagnetPU",     "MusicStat", "OptInShown",       "PlayFirst",     "PlayPress",
        "ReqGDPR",   "RestartPress", "ScoreKey",  "TimePlayed",       "TouchHelperOn", "swipeTut"};
    EXPECT_EQ(fresh.keys(), batch);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (fresh.hasKey(rows[i].key)) {
            EXPECT_EQ(fresh.getInt(rows[i].key, -1), sample(rows[i], static_cast<int>(i)))
                << rows[i].key;
        }
    }
}

// What a stored value the game never writes is read as: amounts and counters held to their
// range, a worn skin out of range refused; each with one line in the log.
TEST(SavedData, StoredValuesOutOfRangeAreHeldToTheirRange) {
    struct Case {
        const char* key;
        int stored, read;
    } cases[] = {{"CoinKey", 2147483647, kBankMax},
                 {"CoinKey", -5, 0},
                 {"GemKey", -2147483647 - 1, 0},
                 {"GemKey", kBankMax, kBankMax},
                 {"ScoreKey", -28, 0},
                 {"TimePlayed", 2147483647, kCounterMax},
                 {"CollectButtPress", -1, 0},
                 {"SkinNumber", 9, 0},
                 {"SkinNumber", -1, 0},
                 {"SkinNumber", 8, 8},
                 {"MagnetPU", 7, 7}, // a switch: any value means something
                 {"GiftTaken", 2147483647, kCounterMax}};
    log::setEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.stored);
        PreferenceStore p;
        p.setInt(c.key, c.stored);
        testing::internal::CaptureStderr();
        int read = readSaved(p, *savedKey(c.key));
        std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_EQ(read, c.read);
        bool changed = c.read != c.stored;
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), changed ? 1 : 0) << logged;
        if (changed) {
            EXPECT_NE(logged.find(c.key), std::string::npos) << logged;
        }
    }
    log::setEnabled(false);
}

// A bank stored at the largest integer takes a collect without wrapping round to a debt.
TEST(SavedData, ABankStoredAtTheLargestIntegerTakesACollect) {
    SessionOptions o;
    o.coins = 2147483647;
    o.gems = 2147483647;
    Session g("endlessMode", std::move(o));
    g.step(3);
    g.s().coinCollision.goldCoinCounting = 10;
    g.s().gemCollision.newGemsCollected = 2;
    g.dieAndWaitForResults();
    g.tap("CollectButton");
    EXPECT_EQ(g.s().universalData.coinCollected, kBankMax);
    EXPECT_EQ(g.s().universalData.gemsCollected, kBankMax);
    EXPECT_EQ(g.app->services().prefs().getInt("CoinKey", 0), kBankMax);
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
                {"GDPRon", 1, 1},     {"TimePlayed", 12, 12}, {"ColourSymbols", 1, 1}};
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
    g.s().universalData.scoreHighest = 77; // in memory only: a reload would lose it
    for (const char* scene : {"endlessMode", "Home", "Shop", "Home"}) {
        g.app->loadScene(scene);
        g.step(2);
        EXPECT_EQ(g.app->activeSceneName(), scene);
        EXPECT_EQ(g.app->findBehaviours<universalData>().size(), 1u) << scene;
    }
    EXPECT_EQ(g.s().universalData.scoreHighest, 77);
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
    g.s().universalData.scoreHighest = 31; // a best in memory only until a save
    g.app->pause(true);
    EXPECT_TRUE(g.ads().appPaused());
    EXPECT_EQ(g.app->services().prefs().getInt("ScoreKey", 0), 31);
    g.app->pause(false);
    EXPECT_FALSE(g.ads().appPaused());
}

} // namespace
} // namespace hd::test
