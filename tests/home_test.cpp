// The home screen through taps by name: the panel slide, the switches, the reset notice, the
// credits and the exit panel; plays from home and their interstitials; the loading scene.
#include "flow/loading.h"
#include "game_session.h"

namespace hd::test {
namespace {

// Drives the game headlessly: a test builds a Session on a scene, advances frames with step,
// presses controls by name with tap, then reads back labels, panel positions and saved state.
// Lookups of text and position go through two helpers that return a recognisable dummy when the
// object is not there. Frames matter as much as taps, because slides and scene changes need steps
// before they show. The restart test at the end is the one place where two sessions share a
// preference folder.
vec2 anchored(Session& g, const char* name) {
    GameObject* o = g.app->find(name);
    // A missing object gives (-9999, -9999), which equals no expected position and also fails the
    // lower bound of the mid-slide check, so a renamed panel fails a test instead of dereferencing
    // null.
    return o && o->rect() ? o->rect()->anchoredPosition : vec2(-9999);
}

std::string textOf(Session& g, const char* name) {
    GameObject* o = g.app->find(name);
    return o && o->text() ? o->text()->text : "(none)";
}

TEST(Home, ShowsTheBankedAmountsAndBest) {
    SessionOptions o;
    o.coins = 1234;
    o.gems = 5;
    Session g("Home", std::move(o));
    // The best is set after the session has started, so the label has to pick it up from the live
    // state in the frames that follow.
    g.s().universalData.scoreHighest = 120;
    g.step(2);
    EXPECT_EQ(textOf(g, "TotalCoins"), "1234");
    EXPECT_EQ(textOf(g, "TotalGems"), "5");
    EXPECT_EQ(textOf(g, "HighScore"), "120 m");
}

TEST(Home, SettingsSlideTogetherOnceAndBack) {
    Session g("Home");
    g.step(2);
    g.tap("shiftHomeToSett");
    g.tap("shiftHomeToSett"); // the button has slid away; pressing where it was does nothing more
    // At 60 frames a second, the rate implied by the 601-step wait for ten seconds further down,
    // 0.25 s is 15 frames, so 20 see the slide finished.
    g.step(20);
    // Both panels travel 600 units in the same direction: home goes from 0 to 600 while settings
    // comes from -600 to 0.
    EXPECT_EQ(anchored(g, "HomePanel"), vec2(600, 0));
    EXPECT_EQ(anchored(g, "SettingsPanel"), vec2(0, 0));
    g.tap("shiftSetttoHome");
    // Three frames are about 0.05 s, a fifth of the slide, so the panel must be strictly between
    // its two ends.
    g.step(3);
    vec2 mid = anchored(g, "HomePanel");
    EXPECT_GT(mid.x, 0) << "a 0.25 s slide, not a jump";
    EXPECT_LT(mid.x, 600);
    g.step(20);
    EXPECT_EQ(anchored(g, "HomePanel"), vec2(0, 0));
    EXPECT_EQ(anchored(g, "SettingsPanel"), vec2(-600, 0));
}

TEST(Home, SwitchesChangeTheirImagesTextsAndTheSounds) {
    Session g("Home");
    g.step(2);
    g.tap("shiftHomeToSett");
    g.step(20);
    PictureRef on = g.app->pictures().find("icon_sound_on"),
               off = g.app->pictures().find("icon_sound_off");
    GameObject* icon = g.app->find("AudioButtonIcon");
    // The checks below dereference the icon, so a missing one has to end the test here.
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->image()->picture.id, on.id);
    g.tap("AudioStatus");
    // The sound and music flags are 1 when switched off, while touchHelperOn is 1 when switched
    // on.
    EXPECT_EQ(g.s().universalData.audioOff, 1);
    EXPECT_EQ(icon->image()->picture.id, off.id);
    g.step();
    EXPECT_FALSE(g.shown("Click")) << "click sounds stop";
    g.tap("MusicStatus");
    g.step();
    EXPECT_EQ(g.s().universalData.musicOff, 1);
    EXPECT_FALSE(g.shown("HomeMusic"));
    // The button names what a press will do and the status label names the present state, so the
    // two read opposite: "Switch OFF" goes with "is ON".
    EXPECT_EQ(textOf(g, "HelperButtonText"), "Switch OFF");
    g.tap("TouchHelperSwitch");
    EXPECT_EQ(g.s().universalData.touchHelperOn, 0);
    EXPECT_EQ(textOf(g, "HelperButtonText"), "Switch ON");
    EXPECT_EQ(textOf(g, "HelperStatus"), "is OFF");
    // A second press must restore both the flag and the picture, which shows the switch toggles
    // rather than only turning sound off.
    g.tap("AudioStatus");
    EXPECT_EQ(g.s().universalData.audioOff, 0);
    EXPECT_EQ(icon->image()->picture.id, on.id);
    // A value no switch wrote leaves it, its image and its text alone.
    g.s().universalData.touchHelperOn = 7;
    g.tap("TouchHelperSwitch");
    EXPECT_EQ(g.s().universalData.touchHelperOn, 7);
    EXPECT_EQ(textOf(g, "HelperButtonText"), "Switch ON");
}

// Reset asks first: only its confirm button wipes, and the notice then shows the cleared
// values at once; keeping, or the back key, leaves everything as it was.
TEST(Home, ResetAsksFirstAndOnlyItsConfirmWipes) {
    struct Case {
        const char* answer; // a control to tap, or "escape"
        bool wiped;
    } cases[] = {{"ResetNo", false}, {"escape", false}, {"ResetYes", true}};
    // Each answer gets a fresh session with the same bank, so the wipe of one case cannot leak
    // into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        SessionOptions o;
        o.coins = 300;
        o.gems = 4;
        Session g("Home", std::move(o));
        g.s().universalData.scoreHighest = 42;
        g.step(2);
        g.tap("shiftHomeToSett");
        g.step(20);
        // The helper has to start switched on, otherwise the wiped and kept cases could not be
        // told apart by its labels.
        ASSERT_EQ(textOf(g, "HelperButtonText"), "Switch OFF");
        // The commit count is taken before the panel opens, so a save made merely by asking would
        // show as a difference.
        int saves = g.app->services().prefs().commits();
        g.tap("ResetButton");
        EXPECT_TRUE(g.shown("ResetPanel"));
        EXPECT_EQ(g.s().universalData.coinCollected, 300) << "asking wipes nothing";
        EXPECT_EQ(g.app->services().prefs().commits(), saves);
        if (std::string(c.answer) == "escape")
            g.escape();
        else
            g.tap(c.answer);
        g.step();
        EXPECT_FALSE(g.shown("ResetPanel"));
        EXPECT_FALSE(g.shown("ExitPanel")) << "the back key closed the panel on top";
        EXPECT_EQ(g.shown("ResetNotice"), c.wiped);
        EXPECT_EQ(textOf(g, "TotalCoins"), c.wiped ? "0" : "300");
        EXPECT_EQ(textOf(g, "TotalGems"), c.wiped ? "0" : "4");
        EXPECT_EQ(textOf(g, "HighScore"), c.wiped ? "0 m" : "42 m");
        // A wipe leaves the helper off even though the session began with it on, so the button
        // then offers to switch it on.
        EXPECT_EQ(textOf(g, "HelperButtonText"), c.wiped ? "Switch ON" : "Switch OFF");
        EXPECT_EQ(textOf(g, "HelperStatus"), c.wiped ? "is OFF" : "is ON");
        if (!c.wiped) continue;
        // Only the wiped case gets this far, as it alone shows a notice; going back home must take
        // the notice away.
        g.tap("shiftSetttoHome");
        g.step();
        EXPECT_FALSE(g.shown("ResetNotice"));
    }
}

TEST(Home, BackKeyOpensAndClosesTheExitPanelWhoseConfirmQuits) {
    Session g("Home");
    g.step(2);
    std::vector<bool> open;
    for (int i = 0; i < 3; ++i) {
        g.escape();
        open.push_back(g.shown("ExitPanel"));
    }
    // Three presses end with the panel open, which gives the cancel button below something to
    // close.
    EXPECT_EQ(open, (std::vector<bool>{true, false, true}));
    g.tap("PressedNo");
    EXPECT_FALSE(g.shown("ExitPanel"));
    g.escape();
    EXPECT_TRUE(g.shown("ExitPanel")) << "the key opens it again after the cancel button";
    g.s().universalData.scoreHighest = 9; // a new best is in memory until a save
    // Counted just before confirming, so the rise checked below belongs to the quit and not to
    // earlier saves.
    int saves = g.app->services().prefs().commits();
    g.tap("PressedYes");
    EXPECT_TRUE(g.app->services().device().quitRequested());
    EXPECT_GT(g.app->services().prefs().commits(), saves) << "saved before quitting";
    EXPECT_EQ(g.app->services().prefs().getInt("ScoreKey", 0), 9);
}

TEST(Home, CreditsOpenAndClose) {
    Session g("Home");
    g.step(2);
    g.tap("shiftHomeToSett");
    g.step(20);
    g.tap("IButtPressed");
    EXPECT_TRUE(g.shown("CreditsPanel"));
    g.tap("CrossCloseCredits");
    EXPECT_FALSE(g.shown("CreditsPanel"));
    g.tap("IButtPressed");
    g.escape();
    EXPECT_FALSE(g.shown("CreditsPanel")) << "the back key closes the panel on top";
    EXPECT_FALSE(g.shown("ExitPanel"));
}

TEST(Home, EveryThirdPlayFromHomeShowsAnInterstitial) {
    Session g("Home");
    // Without this wait no interstitial would be ready when the third play asks for one.
    g.step(601); // the first interstitial loads ten seconds after start
    std::vector<int> counters;
    std::vector<int> ads;
    for (int play = 0; play < 3; ++play) {
        ASSERT_EQ(g.app->activeSceneName(), "Home");
        g.tap("SwitchSceneToX");
        g.step(2);
        ads.push_back(g.shownAds("interstitial"));
        // The card stands between the tap and the game, so the scene is checked only after the
        // card has gone and two more frames have run.
        g.stepUntil([&] { return !g.ads().cardShown(); });
        g.step(2);
        ASSERT_EQ(g.app->activeSceneName(), "endlessMode");
        counters.push_back(g.s().universalData.playPressedNo);
        EXPECT_FALSE(g.s().switchPauseMenu.gameIsRestarted);
        g.step(2);
        g.tap("PauseGame");
        // Going back home sets up the next round, whose first check expects the Home scene.
        g.tap("ExitGameToMenu");
        g.step(2);
    }
    // The counter reads 2 and 3 after the first two plays, then the third shows the ad and wraps
    // it to 1.
    EXPECT_EQ(counters, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(ads, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(g.s().universalData.restartPressedNo, 1) << "a play from home is not a restart";
}

TEST(Home, OtherButtonsLeadToTheirScenesAndThePromotionToItsPage) {
    // Four of the buttons open the same Shop scene, so shopNumber is what tells their destinations
    // apart.
    struct Case {
        const char* handler;
        const char* scene;
        int shopNumber;
    } cases[] = {{"SwitchToShop", "Shop", 1},
                 {"SwitchToFreeCoin", "Shop", -2},
                 {"SwitchToSpin", "Shop", -3},
                 {"SwitchToFreeAd", "Shop", -1},
                 {"SwitchToSkin", "Skin", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        Session g("Home");
        g.step(2);
        g.tap(c.handler);
        g.step(2);
        EXPECT_EQ(g.app->activeSceneName(), c.scene);
        EXPECT_EQ(g.s().uiManager.shopNumber, c.shopNumber);
        g.tap("BackButton");
        g.step(2);
        EXPECT_EQ(g.app->activeSceneName(), "Home");
    }
    Session g("Home");
    g.step(2);
    const GameSettings& set = settings(*g.app);
    auto icon = [&] { return g.app->find("PromoButton")->image()->picture.id; };
    int chosen = g.s().GameLinkrand.iconNo;
    EXPECT_TRUE(chosen == 0 || chosen == 1) << "a partner is picked as home opens";
    // The pick at opening may be either partner, so the test forces 0 and then 1 to cover both
    // whatever was chosen.
    g.s().GameLinkrand.iconNo = 0;
    g.step();
    EXPECT_EQ(icon(), g.app->pictures().find("promo_quenta").id);
    g.tap("SwitchToPromo");
    g.s().GameLinkrand.iconNo = 1;
    g.step();
    EXPECT_EQ(icon(), g.app->pictures().find("promo_brasswick").id)
        << "the icon shows the page it opens";
    g.tap("SwitchToPromo");
    EXPECT_EQ(g.app->services().device().opened(),
              (std::vector<std::string>{set.partnerQuenta, set.partnerBrasswick}));
    EXPECT_EQ(g.app->activeSceneName(), "Home");
}

TEST(Loading, TheBarFillsThenHomeComes) {
    // The bar is full at a progress of 0.9: 0.45 / 0.9 gives 0.5, and 1.0 stays at 1 instead of
    // reaching 1.11.
    EXPECT_FLOAT_EQ(loading::barValue(0.45f), 0.5f);
    EXPECT_FLOAT_EQ(loading::barValue(0.9f), 1.0f);
    EXPECT_FLOAT_EQ(loading::barValue(1.0f), 1.0f);
    Session g("loading");
    std::vector<float> bar;
    // The limit of 120 frames makes a load that never finishes fail the scene check instead of
    // hanging the test.
    for (int i = 0; i < 120 && g.app->activeSceneName() == "loading"; ++i) {
        g.step();
        if (GameObject* b = g.app->find("LoadBar")) bar.push_back(b->slider()->value);
    }
    EXPECT_EQ(g.app->activeSceneName(), "Home");
    // Headless, a load takes a fixed three frames: a third, two thirds, then the switch.
    ASSERT_EQ(bar.size(), 3u);
    // The expected values are 0, 1/3 and 2/3; the full bar is not seen because the scene has
    // switched by then.
    for (size_t i = 0; i < bar.size(); ++i)
        EXPECT_NEAR(bar[i], static_cast<float>(i) / 3, 1e-5f) << i;
}

} // namespace
} // namespace hd::test

namespace hd::test {
namespace {

// Quit and start again: the switches, the bank, the best and the counters come back.
TEST(Home, WhatThePlayerSetSurvivesARestartOfTheApp) {
    TempAssets dir;
    {
        // The inner block destroys the first session before the second store opens the same
        // folder, so what comes back was read from disk.
        SessionOptions o;
        o.prefs = PreferenceStore::open(dir.root);
        o.coins = 75;
        Session g("Home", std::move(o));
        g.step(2);
        g.tap("shiftHomeToSett");
        g.step(20);
        g.tap("AudioStatus");
        g.tap("TouchHelperSwitch");
        g.s().universalData.scoreHighest = 33;
        g.tap("shiftSetttoHome"); // the back button saves
        g.step(2);
        g.tap("SwitchSceneToX");
        g.step(4);
        ASSERT_EQ(g.app->activeSceneName(), "endlessMode");
        g.tap("PauseGame");
        g.tap("ExitGameToMenu"); // saves too: the tutorial is over for good
        g.step(2);
    }
    SessionOptions o;
    o.prefs = PreferenceStore::open(dir.root);
    EXPECT_EQ(o.prefs->warning(), "");
    Session g("Home", std::move(o));
    g.step(2);
    const auto& u = g.s().universalData;
    EXPECT_EQ(u.audioOff, 1);
    EXPECT_EQ(u.touchHelperOn, 0);
    EXPECT_EQ(u.coinCollected, 75);
    EXPECT_EQ(u.scoreHighest, 33);
    // One play was made before the restart, which moved the counter to 2, the same first value as
    // in the interstitial test.
    EXPECT_EQ(u.playPressedNo, 2);
    EXPECT_EQ(u.playFirst, 1);
    EXPECT_EQ(textOf(g, "TotalCoins"), "75");
    EXPECT_EQ(textOf(g, "HelperStatus"), "is OFF");
    // Nobody taps the switch in this session, so the icon must have been set from the loaded flag.
    EXPECT_EQ(g.app->find("AudioButtonIcon")->image()->picture.id,
              g.app->pictures().find("icon_sound_off").id);
}

} // namespace
} // namespace hd::test
