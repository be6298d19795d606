// The score manager's copies and displays, and the box that vanishes under the ball.
#include "core/hscore_status.h"
#include "core/score_manager.h"
#include "core/special_box.h"
#include "media/audio.h"
#include "physics/physics.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace hd {
namespace {

using test::kFrame;

// Members initialise in the order they are declared, so `app` has to stay first: `shared` refers
// into it, and the three text objects are created in it through `text()`.
struct Score : ::testing::Test {
    App app;
    SharedState& shared = app.context<SharedState>();
    GameObject& text(const char* name) {
        GameObject& o = app.createObject(name);
        o.addText();
        return o;
    }
    GameObject& depth = text("Score");
    GameObject& coins = text("Coins");
    GameObject& gems = text("Gems");
    // Each call adds one more manager to the same app. The three displays are wired after
    // `addBehaviour` returns, so they are ready for the first frame but not while the manager is
    // being created.
    scoreManager& make() {
        GameObject& o = app.createObject("ScoreManager");
        auto& s = app.addBehaviour<scoreManager>(o);
        s.scoreBoard = depth.ref();
        s.coinCount = coins.ref();
        s.gemCount = gems.ref();
        return s;
    }
};

TEST_F(Score, DepthAndCountersShowEveryFrame) {
    make();
    shared.player.blocksCrossed = 37;
    shared.coinCollision.goldCoinCounting = 1234;
    shared.coinCollision.silverCoinCounting = 50; // never part of the total
    shared.coinCollision.bronzeCoinCounting = 70;
    shared.gemCollision.newGemsCollected = 3;
    // One frame both refreshes the copies in shared state and writes the three texts.
    app.frame(kFrame);
    EXPECT_EQ(depth.text()->text, "37 m");
    EXPECT_EQ(coins.text()->text, "1234") << "no grouping separators";
    EXPECT_EQ(gems.text()->text, "3");
    EXPECT_EQ(shared.scoreManager.scoreObtained, 37);
    EXPECT_EQ(shared.scoreManager.blockCrossed, 37);
    // The total is the gold count alone: with silver and bronze added it would read 1354.
    EXPECT_EQ(shared.scoreManager.totalCoinCollected, 1234);
    EXPECT_EQ(shared.scoreManager.silverCoinCollected, 50);
    EXPECT_EQ(shared.scoreManager.bronzeCoinCollected, 70);
    EXPECT_EQ(shared.scoreManager.newGemsCollected, 3);
}

TEST_F(Score, ARestartClearsTheCopiesButNotTheGemsWhenCreated) {
    auto& s = shared.scoreManager;
    // Nine is a marker: any copy the manager clears stands out as 0.
    s.scoreObtained = s.blockCrossed = s.goldCoinCollected = s.totalCoinCollected = 9;
    s.silverCoinCollected = s.bronzeCoinCollected = s.newGemsCollected = 9;
    shared.switchPauseMenu.gameIsRestarted = false;
    make();
    EXPECT_EQ(s.scoreObtained, 9) << "no restart: kept";
    shared.switchPauseMenu.gameIsRestarted = true;
    // No frame runs before the checks, so the clearing has to happen as the manager is created,
    // not on its first update.
    make();
    for (int v : {s.scoreObtained, s.blockCrossed, s.goldCoinCollected, s.totalCoinCollected,
                  s.silverCoinCollected, s.bronzeCoinCollected})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(s.newGemsCollected, 9);
}

// A body with one half-unit box collider.
GameObject* body(App& app, const char* name, const char* tag, vec2 at, BodyType type,
                 bool trigger) {
    GameObject& o = app.createObject(name);
    o.setTag(tag);
    o.transform().setPosition({at.x, at.y, 0});
    BodyDef d;
    d.type = type;
    ColliderDef c;
    c.size = {0.5f, 0.5f};
    c.trigger = trigger;
    o.addBody(d).addCollider(c);
    // The app owns the object. A caller that looks at it after it may have been destroyed must
    // hold a `ref()` instead of this pointer.
    return &o;
}

TEST(HighScoreMarker, CheersForTheBallUnlessSoundIsOff) {
    for (int audioOff : {0, 1}) {
        App app;
        // The crate and the ball start one unit above the marker and reach it only by falling.
        app.physics().setGravity({0, -10});
        app.context<SharedState>().universalData.audioOff = audioOff;
        // One second of sound, 44100 samples at 44100 a second, long enough to be still playing
        // when the ball's frames are over.
        std::vector<int16_t> tone(44100, 1000);
        ClipRef cheer = app.clips().add("cheer", AudioClip(tone, 44100));
        GameObject* marker = body(app, "Marker", "Untagged", {0, 0}, BodyType::Static, true);
        AudioSource& speaker = marker->addAudio();
        auto& status = app.addBehaviour<hscoreStatus>(*marker);
        status.hScoreClip = cheer;
        status.hScoreSource = marker->ref();
        body(app, "Crate", "crate", {0, 1}, BodyType::Dynamic, false);
        test::frames(app, 40);
        EXPECT_EQ(speaker.clip, cheer) << "given on the first frame";
        EXPECT_FALSE(speaker.isPlaying()) << "not for a crate";
        // The ball is added only after the crate has been checked, so a cheer heard from here on
        // can only be the ball's.
        body(app, "Ball", tags::Player.name().c_str(), {0, 1}, BodyType::Dynamic, false);
        test::frames(app, 40);
        EXPECT_EQ(speaker.isPlaying(), audioOff == 0) << "audioOff " << audioOff;
    }
}

TEST(HighScoreMarker, StandsOnTheSquareAfterTheBest) {
    for (int best : {0, 1, 37}) {
        App app;
        app.context<SharedState>().universalData.scoreHighest = best;
        GameObject& line = app.createObject("BestDepth");
        // The offset must be set before the first frame, which is when the line is placed or
        // hidden.
        app.addBehaviour<bestDepthLine>(line).squareY = 0.9f;
        app.frame(kFrame);
        // With no best yet (0) the line switches itself off, and its position is not checked.
        EXPECT_EQ(line.activeSelf(), best > 0);
        // Squares sit 0.9 above the middles of chunks at 1 - 2k: 37 squares end at square 36, and
        // the ball that enters square 37 beats them.
        if (best > 0) {
            // For a best of 37 this is 1 - 74 + 0.9 = -72.1, one chunk of 2 below square 36 at
            // -70.1; for a best of 1 it is -0.1.
            EXPECT_FLOAT_EQ(line.transform().position().y, 1 - 2.0f * best + 0.9f);
        }
    }
}

TEST(SpecialBox, VanishesForTheBallOnly) {
    App app;
    app.physics().setGravity({0, -10});
    // Handles: the glass the ball breaks is freed within the frames below.
    Ref<GameObject> forBall = body(app, "Glass", "Untagged", {0, 0}, BodyType::Static, true)->ref();
    app.addBehaviour<specialBox>(*forBall);
    // Five units away from the first glass, so each falling body meets only its own.
    Ref<GameObject> forCrate =
        body(app, "Glass", "Untagged", {5, 0}, BodyType::Static, true)->ref();
    app.addBehaviour<specialBox>(*forCrate);
    body(app, "Ball", tags::Player.name().c_str(), {0, 1}, BodyType::Dynamic, false);
    body(app, "Crate", "crate", {5, 1}, BodyType::Dynamic, false);
    // Both bodies fall from the same height for the same frames, so the second glass does not
    // survive merely because its crate had less time to arrive.
    test::frames(app, 60);
    // A handle tests false once its object has been destroyed.
    EXPECT_FALSE(forBall);
    EXPECT_TRUE(forCrate);
}

} // namespace
} // namespace hd
