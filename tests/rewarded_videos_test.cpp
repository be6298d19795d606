// Notifications and the one queue of rewarded videos built on them: handlers that come and
// go while an event is sent, owners that are gone, and videos that each pay the request that
// opened them, once, whatever is pressed or left while they are on their way.
#include "base/event.h"
#include "game_session.h"
#include "services/rewarded_videos.h"
#include "shop/ui_manager.h"

#include <gtest/gtest.h>

namespace hd {
namespace {

TEST(Event, HandlersMayComeAndGoWhileItIsSent) {
    Event<int> e;
    std::vector<std::string> log;
    unsigned self = 0;
    self = e.subscribe([&](int v) {
        log.push_back("once " + std::to_string(v));
        e.unsubscribe(self);
        e.subscribe([&](int w) { log.push_back("late " + std::to_string(w)); });
    });
    e.subscribe([&](int v) { log.push_back("always " + std::to_string(v)); });
    e.send(1);
    e.send(2);
    EXPECT_EQ(log, (std::vector<std::string>{"once 1", "always 1", "always 2", "late 2"}));
    EXPECT_FALSE(e.unsubscribe(self)) << "already gone";

    auto owner = std::make_shared<Liveness>();
    int heard = 0;
    e.subscribe([&](int) { ++heard; }, owner);
    e.send(3);
    owner.reset();
    e.send(4);
    EXPECT_EQ(heard, 1) << "an owner that is gone is never called";
}

using test::Session;
using test::SessionOptions;
using test::withAds;

bool live(Session& g, const char* control) {
    GameObject* o = g.app->find(control);
    return o && o->button() && o->button()->interactable;
}

bool onItsWay(Session& g) {
    return g.app->context<RewardedVideos>().onItsWay();
}

// Until the video on its way has been shown and has gone again.
void watchItThrough(Session& g) {
    ASSERT_TRUE(g.stepUntil([&] { return g.ads().cardShown(); }, 400));
    ASSERT_TRUE(g.stepUntil([&] { return !g.ads().cardShown(); }, 600));
    g.step(2);
}

SessionOptions slowShop() {
    SessionOptions o = withAds(AdMode::Slow);
    o.shopPanel = -1;
    return o;
}

// Two offers pressed while the first video is still opening: one video, and it pays the
// offer that opened it; the other offer waits for a video of its own.
TEST(RewardedVideos, WhileOneIsOnItsWayTheOtherVideoButtonsDoNothingAndLookIt) {
    Session g(scenes::Shop, slowShop());
    g.step(30);
    g.tap("CoinOfferButton");
    EXPECT_FALSE(live(g, "GemOfferButton"));
    EXPECT_FALSE(live(g, "CoinOfferButton"));
    g.tap("GemOfferButton");
    watchItThrough(g);
    EXPECT_EQ(g.shownAds("rewarded"), 1);
    EXPECT_EQ(g.s().universalData.coinCollected, 200);
    EXPECT_EQ(g.s().universalData.gemsCollected, 0);
    EXPECT_FALSE(g.s().addCoinAd.gemAddPress) << "the pressed-off button asked for nothing";
    ASSERT_TRUE(g.stepUntil([&] { return live(g, "GemOfferButton"); }, 10));
    g.tap("GemOfferButton");
    watchItThrough(g);
    EXPECT_EQ(g.shownAds("rewarded"), 2);
    EXPECT_EQ(g.s().universalData.gemsCollected, 2);
    EXPECT_EQ(g.s().universalData.coinCollected, 200);
}

// The shop is left while its video is still opening: the video plays over the home screen
// and pays there, and a spin paid that way shows its wheel in the next shop.
TEST(RewardedVideos, ARewardLeftBehindInTheShopIsPaidAfterIt) {
    struct Case {
        const char* button;
        int panel;
    } cases[] = {{"CoinOfferButton", -1}, {"VideoSpinButton", -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        SessionOptions o = slowShop();
        o.shopPanel = c.panel;
        Session g(scenes::Shop, std::move(o));
        g.step(30);
        g.tap(c.button);
        g.tap("ExitTOHome");
        g.step(2);
        ASSERT_EQ(g.app->activeSceneName(), scenes::Home);
        watchItThrough(g);
        EXPECT_FALSE(onItsWay(g));
        if (c.panel == -1) {
            EXPECT_EQ(g.s().universalData.coinCollected, 200);
            EXPECT_EQ(g.app->services().prefs().getInt("CoinKey", 0), 200) << "saved when paid";
            continue;
        }
        g.s().uiManager.shopNumber = -1;
        g.app->loadScene(scenes::Shop);
        g.step(3);
        ASSERT_EQ(g.app->activeSceneName(), scenes::Shop);
        EXPECT_TRUE(g.app->findBehaviour<uiManager>()->spinnerShow);
        EXPECT_TRUE(g.shown("Wheel"));
        g.step(200);
        g.tap("CollectButton");
        EXPECT_GT(g.s().universalData.coinCollected + g.s().universalData.gemsCollected, 0);
    }
}

// A double collect whose video is still opening when the next run's ball dies: the revive
// waits for it, and both are paid, each by its own video.
TEST(RewardedVideos, ADoubleCollectThenARevivePayEachTheirOwn) {
    Session g("endlessMode", withAds(AdMode::Slow));
    g.step(3);
    g.s().coinCollision.goldCoinCounting = 10;
    g.dieAndWaitForResults();
    g.tap("Collect2XButton");
    g.tap("RestartGame");
    ASSERT_TRUE(g.stepUntil([&] { return g.state() == "playing"; }, 10));
    g.kill();
    g.step();
    ASSERT_EQ(g.state(), "revive");
    EXPECT_FALSE(live(g, "ReviveButton")) << "the double collect's video is on its way";
    g.tap("ReviveThePlayer");
    watchItThrough(g);
    EXPECT_EQ(g.s().universalData.coinCollected, 20) << "the double collect's video paid it";
    EXPECT_EQ(g.shownAds("rewarded"), 1);
    ASSERT_EQ(g.state(), "revive") << "a second left on the countdown";
    ASSERT_TRUE(live(g, "ReviveButton"));
    g.tap("ReviveThePlayer");
    watchItThrough(g);
    EXPECT_EQ(g.state(), "slowRestart") << "revived, though the countdown ran out meanwhile";
    EXPECT_EQ(g.shownAds("rewarded"), 2);
}

} // namespace
} // namespace hd
