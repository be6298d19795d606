// The run's screens through taps by name: pause, the revive offer, game over and the
// results, collect and double collect with their interstitials, restart and home.
#include "game_session.h"
#include "launcher/autoplay.h"
#include "services/rewarded_videos.h"

namespace hd::test {
namespace {

TEST(RunFlow, PauseByButtonAndEscapeStopsTimeUntilResumed) {
    Session g("endlessMode");
    g.step(5);
    ASSERT_EQ(g.state(), "playing");
    g.tap("PauseGame");
    EXPECT_EQ(g.state(), "paused");
    EXPECT_EQ(g.app->time().timeScale(), 0);
    EXPECT_TRUE(g.shown("PauseMenu"));
    g.escape();
    EXPECT_EQ(g.state(), "paused") << "Escape while paused keeps the pause";
    g.tap("ResumeGame");
    EXPECT_EQ(g.state(), "playing");
    EXPECT_EQ(g.app->time().timeScale(), 1);
    g.escape();
    EXPECT_EQ(g.state(), "paused");
    EXPECT_TRUE(g.shown("PauseMenu"));
}

TEST(RunFlow, ResultsCountUpByTheStepTable) {
    Session g("endlessMode");
    g.step(3);
    g.s().player.blocksCrossed = 100;
    g.dieAndWaitForResults();
    std::vector<int> shown;
    auto* depth = g.app->find("ResultDepth");
    ASSERT_NE(depth, nullptr);
    for (int i = 0; i < 30; ++i) {
        shown.push_back(std::stoi(depth->text()->text));
        g.step();
    }
    // The game-over frame took the first step (24) and the next the second: 48, 61, 74, 76 ...
    // 100, reached on the 24th frame of the results.
    std::vector<int> want = {48, 61, 74, 76, 78, 80, 82, 84,  86,  87,  88,  89,  90,  91,  92,
                             93, 94, 95, 96, 97, 98, 99, 100, 100, 100, 100, 100, 100, 100, 100};
    EXPECT_EQ(shown, want);
    EXPECT_EQ(depth->text()->text, "100 m");
    for (auto [d, step] : std::vector<std::pair<int, int>>{{1, 1},
                                                           {14, 1},
                                                           {15, 2},
                                                           {29, 2},
                                                           {30, 13},
                                                           {59, 13},
                                                           {60, 24},
                                                           {119, 24},
                                                           {120, 35},
                                                           {239, 35},
                                                           {240, 56},
                                                           {479, 56},
                                                           {480, 97},
                                                           {959, 97},
                                                           {960, 188},
                                                           {1919, 188},
                                                           {1920, 369},
                                                           {100000, 369}})
        EXPECT_EQ(switchPauseMenu::countUpStep(d), step) << d;
}

TEST(RunFlow, ResultButtonsFollowWhatTheRunGathered) {
    struct Case {
        int coins, gems;
        bool offline;
        bool collect, continueOnly, doubleUsable;
    } cases[] = {
        {0, 0, false, false, true, false},
        {1, 0, false, true, false, true},
        {0, 3, false, true, false, true},
        {5, 2, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.coins << " coins, " << c.gems << " gems, offline " << c.offline);
        SessionOptions o;
        o.offline = c.offline;
        Session g("endlessMode", std::move(o));
        g.step(3);
        g.s().coinCollision.goldCoinCounting = c.coins;
        g.s().gemCollision.newGemsCollected = c.gems;
        g.dieAndWaitForResults();
        g.step();
        EXPECT_EQ(g.shown("CollectButton"), c.collect);
        EXPECT_EQ(g.shown("Collect2xButton"), c.collect);
        EXPECT_EQ(g.shown("ContinueButtons"), c.continueOnly);
        EXPECT_EQ(g.shown("NoInternet2x"), c.offline);
        if (c.collect) {
            EXPECT_EQ(g.app->find("Collect2xButton")->button()->interactable, c.doubleUsable);
        }
    }
}

// Offline the revive offer's video button shows it cannot play: disabled beside its notice,
// and a tap starts no video.
TEST(RunFlow, OfflineTheReviveButtonIsDisabled) {
    for (bool offline : {true, false}) {
        SCOPED_TRACE(offline ? "offline" : "online");
        SessionOptions o;
        o.offline = offline;
        Session g("endlessMode", std::move(o));
        g.step(30);
        g.kill();
        g.step();
        ASSERT_EQ(g.state(), "revive");
        EXPECT_EQ(g.shown("NoInternetRevive"), offline);
        EXPECT_EQ(g.app->find("ReviveButton")->button()->interactable, !offline);
        g.tap("ReviveThePlayer");
        EXPECT_EQ(g.shownAds("rewarded"), offline ? 0 : 1);
    }
}

// The golden line and the notice agree on where the best depth is: "New best depth!" comes
// up in the frame the ball reaches the line, not a brick before it.
TEST(RunFlow, TheNewBestNoticeComesAsTheBallReachesTheGoldenLine) {
    for (int best : {3, 8}) {
        SCOPED_TRACE(best);
        Session g("endlessMode");
        g.s().universalData.playFirst = 1;
        g.s().universalData.scoreHighest = best;
        Autoplay player;
        float lastBottom = 1e9f;
        for (int frame = 0; frame < 3000 && !g.shown("newBestText"); ++frame) {
            GameObject* ball = g.app->findWithTag(tags::Player);
            ASSERT_NE(ball, nullptr);
            lastBottom = ball->transform().position().y - ball->sprite()->size.y / 2;
            std::vector<InputEvent> ev;
            player.addTouches(*g.app, ev);
            g.step(1, ev);
        }
        ASSERT_TRUE(g.shown("newBestText"));
        GameObject* line = g.app->find("BestDepth");
        ASSERT_NE(line, nullptr);
        float lineY = line->transform().position().y; // the middle of the golden band
        GameObject* ball = g.app->findWithTag(tags::Player);
        float bottom = ball->transform().position().y - ball->sprite()->size.y / 2;
        EXPECT_GT(lastBottom, lineY) << "the frame before, the ball was still above the line";
        EXPECT_LT(bottom, lineY) << "the ball has reached the line";
        EXPECT_EQ(g.s().scoreManager.scoreObtained, best + 1);
    }
}

// The revive offer: what each answer of the video does before the countdown runs out.
TEST(RunFlow, ReviveOfferAndEachAnswerOfTheVideo) {
    struct Case {
        const char* name;
        AdMode mode;
        bool skipVideo;
        int waitFrames; // before the tap
        bool revived;
        bool twice = false; // pressed again while the video is on its way
    } cases[] = {
        {"paid", AdMode::Fill, false, 0, true},
        {"paid late in the offer", AdMode::Fill, false, 200, true},
        {"show failed", AdMode::Fail, false, 0, false},
        {"no fill", AdMode::NoFill, false, 0, false},
        {"closed before its end: no answer", AdMode::Fill, true, 0, false},
        {"slow, in time: the game waits under the video", AdMode::Slow, false, 0, true},
        {"slow, pressed twice: one video, and it revives", AdMode::Slow, false, 0, true, true},
        // The run waits for a revive's video on its way: it pays the request that opened it.
        {"slow, opening after the countdown's end", AdMode::Slow, false, 120, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionOptions o;
        o.ads = c.mode;
        Session g("endlessMode", std::move(o));
        g.step(30);
        GameObject* ball = g.app->findWithTag(tags::Player);
        ASSERT_NE(ball, nullptr);
        g.kill();
        vec2 diedAt = g.s().player.locPlayer;
        g.step();
        EXPECT_EQ(g.state(), "revive");
        EXPECT_TRUE(g.shown("RevivalMenu"));
        g.step(c.waitFrames);
        g.tap("ReviveThePlayer");
        if (c.twice) g.tap("ReviveThePlayer");
        if (c.skipVideo) {
            ASSERT_TRUE(g.ads().cardShown());
            g.ads().closeCard();
        }
        bool revived = g.stepUntil(
            [&] { return g.state() == "slowRestart" || g.state() == "gameOver"; }, 1200);
        ASSERT_TRUE(revived) << g.state();
        EXPECT_EQ(g.state() == "slowRestart", c.revived) << g.state();
        EXPECT_LE(g.shownAds("rewarded"), 1);
        if (c.revived) {
            GameObject* b = g.app->findWithTag(tags::Player);
            ASSERT_NE(b, nullptr);
            EXPECT_NEAR(b->transform().position().y, diedAt.y, 1e-3);
            EXPECT_FLOAT_EQ(g.app->time().timeScale(), 0.1f);
            EXPECT_FALSE(g.shown("RevivalMenu"));
            g.step(1, {touch(TouchAction::Down, 5, 100, 100)});
            EXPECT_EQ(g.app->time().timeScale(), 1) << "a touch ends the slow restart";
            EXPECT_EQ(g.state(), "playing");
        } else {
            // Whatever came late, the results are up and can be used.
            g.stepUntil([&] { return !g.ads().cardShown() && g.state() == "gameOver"; }, 1200);
            g.step(400);
            EXPECT_EQ(g.state(), "gameOver");
            EXPECT_EQ(g.app->findWithTag(tags::Player), nullptr);
            EXPECT_TRUE(g.canTap("RestartGame"));
        }
    }
}

// A revive pressed in the countdown's last second, its video slow to open: the countdown ends
// on a waiting mark, not a 0, and the video then revives.
TEST(RunFlow, ACountdownOutOfTimeWithItsVideoOnItsWayShowsItWaits) {
    Session g("endlessMode", withAds(AdMode::Slow));
    auto timer = [&] { return g.app->find("TimerDisplay")->text()->text; };
    g.step(3);
    g.kill();
    g.step();
    ASSERT_TRUE(g.stepUntil([&] { return timer() == "1"; }, 400));
    g.tap("ReviveThePlayer");
    ASSERT_TRUE(g.stepUntil([&] { return timer() != "1"; }, 100));
    EXPECT_EQ(timer(), "\u2026");
    EXPECT_EQ(g.state(), "revive");
    ASSERT_TRUE(g.stepUntil([&] { return g.ads().cardShown(); }, 400));
    ASSERT_TRUE(g.stepUntil([&] { return !g.ads().cardShown(); }, 600));
    g.step(2);
    EXPECT_EQ(g.state(), "slowRestart");
}

TEST(RunFlow, CountdownShowsThreeTwoOneZeroThenTheResults) {
    Session g("endlessMode");
    g.step(3);
    g.kill();
    g.step();
    std::vector<std::string> digits = {g.app->find("TimerDisplay")->text()->text};
    for (int i = 0; i < 4 * 60 + 5 && g.state() == "revive"; ++i) {
        g.step();
        if (GameObject* t = g.app->find("TimerDisplay"))
            if (digits.empty() || digits.back() != t->text()->text)
                digits.push_back(t->text()->text);
    }
    EXPECT_EQ(digits, (std::vector<std::string>{"4", "3", "2", "1", "0"}))
        << "0 shows for the frame in which the countdown ends";
    EXPECT_EQ(g.state(), "gameOver");
    EXPECT_TRUE(g.shown("GameOverMenu"));
    EXPECT_TRUE(g.s().switchPauseMenu.gameOver);
}

TEST(RunFlow, CollectBanksOnceAndEverySecondCollectShowsAnInterstitial) {
    Session g("endlessMode");
    std::vector<int> counters;
    for (int run = 0; run < 4; ++run) {
        g.step(3);
        g.s().coinCollision.goldCoinCounting = 10;
        g.s().gemCollision.newGemsCollected = 1;
        g.dieAndWaitForResults();
        g.tap("CollectButton");
        EXPECT_FALSE(g.shown("CollectButton"));
        EXPECT_TRUE(g.shown("ContinueButtons"));
        counters.push_back(g.s().universalData.collectButtPressed);
        g.stepUntil([&] { return !g.ads().cardShown(); });
        g.tap("RestartGame");
        g.step(2);
        ASSERT_EQ(g.state(), "playing") << "the restarted run never starts dead";
    }
    EXPECT_EQ(g.s().universalData.coinCollected, 40);
    EXPECT_EQ(g.s().universalData.gemsCollected, 4);
    // The press checks before the hub counts: the third collect shows one, then every second.
    EXPECT_EQ(counters, (std::vector<int>{2, 3, 2, 3}));
}

// The video's answer banks the run: doubled coins when it was watched, the plain amounts when
// it could not be shown or the player closed it before its end: the run's own coins were
// earned by playing, and only the doubling needs the video.
TEST(RunFlow, DoubleCollectBanksWhatTheVideoAnswers) {
    struct Case {
        AdMode mode;
        bool skip;
        int coins, gems;
        bool badge;
    } cases[] = {{AdMode::Fill, false, 20, 2, true},
                 {AdMode::Fail, false, 10, 2, false},
                 {AdMode::NoFill, false, 10, 2, false},
                 {AdMode::Fill, true, 10, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << (c.skip ? " skipped" : ""));
        SessionOptions o;
        o.ads = c.mode;
        Session g("endlessMode", std::move(o));
        g.step(3);
        g.s().coinCollision.goldCoinCounting = 10;
        g.s().gemCollision.newGemsCollected = 2;
        g.dieAndWaitForResults();
        int before = g.s().universalData.collectButtPressed;
        g.tap("Collect2XButton");
        EXPECT_EQ(g.s().universalData.collectButtPressed, before)
            << "a double collect leaves the counter";
        if (c.skip && g.ads().cardShown()) g.ads().closeCard();
        g.stepUntil([&] { return !g.ads().cardShown(); });
        // A video closed early is known only once videos are said to be available again.
        ASSERT_TRUE(g.stepUntil([&] { return !g.app->context<RewardedVideos>().onItsWay(); }));
        g.step(3);
        EXPECT_EQ(g.s().universalData.coinCollected, c.coins);
        EXPECT_EQ(g.app->services().prefs().getInt("CoinKey", 0), c.coins) << "saved when granted";
        EXPECT_EQ(g.s().universalData.gemsCollected, c.gems) << "gems are never doubled";
        EXPECT_EQ(g.shown("CoinsDoubled"), c.badge);
    }
}

TEST(RunFlow, RestartCountsForInterstitialsAndExitGoesHome) {
    Session g("endlessMode");
    g.step(601); // the first interstitial is loaded ten seconds after start
    std::vector<int> counters;
    for (int i = 0; i < 4; ++i) {
        g.step(3);
        g.tap("PauseGame");
        g.tap("RestartGame");
        g.stepUntil([&] { return !g.ads().cardShown(); });
        g.step(2);
        counters.push_back(g.s().universalData.restartPressedNo);
        EXPECT_FALSE(g.s().switchPauseMenu.gameIsRestarted) << "cleared once the run's scene is in";
    }
    EXPECT_EQ(counters, (std::vector<int>{2, 1, 2, 1}));
    EXPECT_EQ(g.shownAds("interstitial"), 1)
        << "the second one is still loading: ten seconds after the first closed";
    EXPECT_EQ(g.s().universalData.playPressedNo, 1) << "a restart is not a play from home";
    g.step(3);
    g.tap("PauseGame");
    g.tap("ExitGameToMenu");
    g.step(2);
    EXPECT_EQ(g.app->activeSceneName(), "Home");
    EXPECT_EQ(g.s().universalData.playFirst, 1);
    EXPECT_EQ(g.app->time().timeScale(), 1);
}

} // namespace
} // namespace hd::test

namespace hd::test {
namespace {

// A thumb on a zone when the video comes up has lifted by the time it ends: the revived
// ball does not keep that zone's colour with no finger on it.
TEST(RunFlow, FingersHeldWhenAnAdCoversTheGameLiftAsItGoes) {
    Session g("endlessMode");
    g.step(30);
    g.step(1, {touch(TouchAction::Down, 9, 100, 100)}); // the blue zone, bottom left
    ASSERT_EQ(g.s().touchColorSwitch.colorNumber, ballColor::Blue);
    g.kill();
    g.step();
    g.tap("ReviveThePlayer");
    ASSERT_TRUE(g.ads().cardShown());
    ASSERT_TRUE(g.stepUntil([&] { return g.state() == "slowRestart"; }, 1200));
    EXPECT_EQ(g.s().touchColorSwitch.colorNumber, ballColor::White);
    EXPECT_TRUE(g.app->input().held().empty());
}

} // namespace
} // namespace hd::test

namespace hd::test {
namespace {

// The pause menu lies over every other panel of the run, so Escape always leaves a way out:
// resumed, the revive offer counts on to the results, and the results stay usable.
TEST(RunFlow, EscapeOverTheReviveOfferOrTheResultsPausesOverThemAndResumes) {
    struct Case {
        const char* name;
        bool results;
        AdMode ads;
    } cases[] = {{"revive offer", false, AdMode::Fill},
                 {"revive offer, no fill", false, AdMode::NoFill},
                 {"results", true, AdMode::Fill}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session g("endlessMode", withAds(c.ads));
        g.step(3);
        g.s().coinCollision.goldCoinCounting = 4;
        if (c.results) {
            g.dieAndWaitForResults();
        } else {
            g.kill();
            g.step(20);
            ASSERT_EQ(g.state(), "revive");
        }
        g.escape();
        ASSERT_TRUE(g.s().switchPauseMenu.gameIsPaused);
        EXPECT_EQ(g.app->time().timeScale(), 0);
        g.tap("ResumeGame");
        EXPECT_FALSE(g.s().switchPauseMenu.gameIsPaused) << "the press reached the pause menu";
        EXPECT_FALSE(g.shown("PauseMenu"));
        ASSERT_TRUE(g.stepUntil([&] { return g.state() == "gameOver"; }, 400));
        g.step(100);
        g.tap("CollectButton");
        EXPECT_TRUE(g.shown("ContinueButtons"));
    }
}

// A collect pressed in the very frame the results first show (down and up at once) banks this
// run, not the one before.
TEST(RunFlow, ACollectInTheFirstFrameOfTheResultsBanksThisRun) {
    Session g("endlessMode");
    for (int coins : {10, 3}) {
        g.step(3);
        g.s().coinCollision.goldCoinCounting = coins;
        g.kill();
        ASSERT_TRUE(g.stepUntil([&] { return g.state() == "gameOver"; }, 400));
        GameObject* collect = g.app->find("CollectButton");
        ASSERT_NE(collect, nullptr);
        vec2 lo, hi;
        ASSERT_TRUE(uiScreenRect(*collect, g.app->input().screenSize(), lo, hi));
        vec2 at = (lo + hi) * 0.5f;
        g.step(1, {touch(TouchAction::Down, 4, at.x, at.y), touch(TouchAction::Up, 4, at.x, at.y)});
        ASSERT_TRUE(g.shown("ContinueButtons"));
        g.stepUntil([&] { return !g.ads().cardShown(); });
        g.tap("RestartGame");
        g.step(2);
    }
    EXPECT_EQ(g.s().universalData.coinCollected, 13);
}

TEST(RunFlow, ADoubleCollectRaisesTheCollectCounterFromZeroAndElseLeavesIt) {
    for (auto [stored, after] : {std::pair{0, 1}, {1, 1}, {2, 2}}) {
        Session g("endlessMode");
        g.step(3);
        g.s().coinCollision.goldCoinCounting = 5;
        g.dieAndWaitForResults();
        g.s().universalData.collectButtPressed = stored;
        g.tap("Collect2XButton");
        EXPECT_EQ(g.s().universalData.collectButtPressed, after) << "stored " << stored;
    }
}

// A revive paid while the pause menu is up is carried out under it (slowly); resuming then
// plays on at full speed.
TEST(RunFlow, ResumeAfterARevivePaidWhilePausedPlaysOn) {
    Session g("endlessMode", withAds(AdMode::Slow));
    g.step(3);
    g.kill();
    g.step();
    g.tap("ReviveThePlayer");
    g.escape();
    ASSERT_EQ(g.state(), "paused");
    ASSERT_TRUE(g.stepUntil([&] { return g.ads().cardShown(); }, 400));
    ASSERT_TRUE(g.stepUntil([&] { return !g.ads().cardShown(); }, 600));
    g.step(2);
    EXPECT_FALSE(g.s().player.death) << "revived under the pause menu";
    EXPECT_EQ(g.state(), "paused");
    g.tap("ResumeGame");
    EXPECT_EQ(g.state(), "playing");
    EXPECT_EQ(g.app->time().timeScale(), 1);
}

} // namespace
} // namespace hd::test
