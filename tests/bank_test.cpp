// The bank's promise as a property of whole sessions: whatever a player does (runs and their
// collects, a double collect, the chest, both spins, video offers, power-ups, skins, a reset),
// the analytics events the session sent add up, at every step, to exactly the bank in the
// store. A change that banks without the bank breaks it wherever that change pays.
#include "game_session.h"
#include "providers/prefs.h"
#include "services/events_summary.h"

#include <fstream>

namespace hd::test {
namespace {

double total(const std::map<std::string, double>& flows) {
    double t = 0;
    for (const auto& [name, amount] : flows)
        t += amount;
    return t;
}

class BankBooks : public testing::TestWithParam<AdMode> {
protected:
    void SetUp() override {
        SessionOptions o;
        o.ads = GetParam();
        o.dataDir = dir.root;
        g = std::make_unique<Session>("Home", std::move(o));
        ASSERT_TRUE(g->stepUntil([&] { return g->state() == "home"; }, 600));
        g->step(2);
    }

    // The events file summed up, against the store and the bank in memory.
    void checkBooks(const char* after) {
        SCOPED_TRACE(after);
        std::ifstream in(dir.root + "/events.jsonl");
        EventsSummary s = summariseEvents(in);
        EXPECT_EQ(s.unreadable, 0);
        PreferenceStore& p = g->app->services().prefs();
        EXPECT_EQ(total(s.coinsEarned) - total(s.coinsSpent), p.getInt("CoinKey", 0));
        EXPECT_EQ(total(s.gemsEarned) - total(s.gemsSpent), p.getInt("GemKey", 0));
        EXPECT_EQ(g->s().universalData.coinCollected, p.getInt("CoinKey", 0));
        EXPECT_EQ(g->s().universalData.gemsCollected, p.getInt("GemKey", 0));
    }

    // A run that picks up these amounts and dies; the results are up when it returns.
    void runFor(int coins, int gems) {
        ASSERT_TRUE(g->stepUntil([&] { return g->state() == "playing"; }, 120));
        g->step(3);
        g->s().coinCollision.goldCoinCounting = coins;
        g->s().gemCollision.newGemsCollected = gems;
        g->dieAndWaitForResults();
        ASSERT_TRUE(g->stepUntil([&] { return g->canTap("CollectButton"); }, 600));
    }

    // Long enough for a video to open late, play to its end and answer, in every mode.
    void waitForAnswer() { g->step(60 * 12); }

    void goTo(const char* control, const char* state) {
        g->tap(control);
        ASSERT_TRUE(g->stepUntil([&] { return g->state() == state; }, 120)) << control;
        g->step(30);
    }

    // The shop strip moves right until `control` is on screen.
    void scrollTo(const char* control) {
        for (int i = 0; i < 8 && !g->canTap(control); ++i) {
            g->tap("RightButton");
            g->step(30);
        }
    }

    TempAssets dir;
    std::unique_ptr<Session> g;
};

TEST_P(BankBooks, EverySessionsEventsAddUpToTheStoredBank) {
    g->tap("SwitchSceneToX");
    runFor(2000, 60);
    g->tap("CollectButton");
    checkBooks("a collect");
    ASSERT_TRUE(g->stepUntil([&] { return !g->ads().cardShown(); }));

    g->tap("RestartGame");
    runFor(7, 1);
    g->tap("Collect2XButton");
    waitForAnswer();
    checkBooks("a double collect");
    g->tap("ExitGameToMenu");
    ASSERT_TRUE(g->stepUntil([&] { return g->state() == "home"; }, 120));
    g->step(2);

    goTo("SwitchToFreeCoin", "shop");
    g->tap("ChestButton");
    checkBooks("the chest");
    goTo("BackButton", "home");

    goTo("SwitchToSpin", "shop");
    for (const char* spin : {"SpinButton", "VideoSpinButton"}) {
        g->tap(spin);
        waitForAnswer();
        if (g->canTap("CollectButton")) g->tap("CollectButton");
        g->step(30);
        checkBooks(spin);
    }
    goTo("BackButton", "home");

    goTo("SwitchToFreeAd", "shop");
    for (const char* offer : {"CoinOfferButton", "GemOfferButton"}) {
        g->tap(offer);
        waitForAnswer();
        checkBooks(offer);
    }
    scrollTo("MagnetCoinButton");
    g->tap("MagnetCoinButton");
    scrollTo("MultiplierGemButton");
    g->tap("MultiplierGemButton");
    checkBooks("the power-ups");
    EXPECT_EQ(g->s().buyMagnetPU.purchasedMagnet, 1);
    EXPECT_EQ(g->s().buyCoinMulPU.purchasedCoinMul, 1);
    goTo("BackButton", "home");

    goTo("SwitchToSkin", "skin");
    g->tap("CoinButton1");
    g->tap("GemButton2");
    checkBooks("the skins");
    EXPECT_EQ(g->s().universalData.buy[1], 1);
    EXPECT_EQ(g->s().universalData.buy[2], 1);
    goTo("BackButton", "home");

    g->tap("shiftHomeToSett");
    g->step(20);
    g->tap("ResetButton");
    g->tap("ResetYes");
    checkBooks("a reset");
    EXPECT_EQ(g->s().universalData.coinCollected, 0);
}

std::string modeName(const testing::TestParamInfo<AdMode>& info) {
    static const char* const names[] = {"fill", "nofill", "fail", "slow"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Ads, BankBooks,
                         testing::Values(AdMode::Fill, AdMode::Fail, AdMode::Slow, AdMode::NoFill),
                         modeName);

} // namespace
} // namespace hd::test
