// The ball's effects: the trail's material follows the ball's colour, the death effect stays
// where the ball died until it lives again, the death burst stops on its 51st dead frame,
// and short-lived effects remove themselves.
#include "fx/ball_ps_control.h"
#include "fx/ball_psc.h"
#include "fx/ps_effect.h"
#include "fx/self_destroy_script.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace hd {
namespace {

using test::kFrame;

struct Effects : ::testing::Test {
    App app;
    SharedState& shared = app.context<SharedState>();
    GameObject& ball = app.createObject("Ball");

    void SetUp() override {
        ball.setTag(tags::Player);
        ball.transform().setPosition({1, 2, 0});
    }
    GameObject& effect(const char* name) {
        GameObject& o = app.createObject(name);
        o.addParticles().rate = 30;
        return o;
    }
};

TEST_F(Effects, TrailTakesTheMaterialOfTheBallsColourAndKeepsItWhileWhite) {
    GameObject& o = effect("Trail");
    auto& trail = app.addBehaviour<ballPSC>(o);
    trail.playerObjT = ball.ref();
    const Material initial{PictureRef{0}, Color::white()};
    o.particles()->material = initial;
    trail.PSmatblue = {PictureRef{1}, {0, 0, 1, 1}};
    trail.PSmatgreen = {PictureRef{2}, {0, 1, 0, 1}};
    trail.PSmatpink = {PictureRef{3}, {1, 0, 1, 1}};
    trail.PSmatyellow = {PictureRef{4}, {1, 1, 0, 1}};

    shared.player.currentColor = ""; // no colour yet
    app.frame(kFrame);
    EXPECT_EQ(o.particles()->material, initial) << "the scene's material stands";
    EXPECT_EQ(o.transform().position(), vec3(1, 2, 0)) << "on the ball";

    const struct {
        const char* colour;
        const Material* expected;
    } steps[] = {{"blue", &trail.PSmatblue},    {"white", &trail.PSmatblue},
                 {"green", &trail.PSmatgreen},  {"pink", &trail.PSmatpink},
                 {"white", &trail.PSmatpink},   {"yellow", &trail.PSmatyellow},
                 {"purple", &trail.PSmatyellow}};
    for (const auto& s : steps) {
        shared.player.currentColor = s.colour;
        app.frame(kFrame);
        EXPECT_EQ(o.particles()->material, *s.expected) << s.colour;
    }

    trail.stopTask = 1;
    ball.transform().setPosition({-1, -5, 0});
    app.frame(kFrame);
    EXPECT_EQ(o.transform().position(), vec3(1, 2, 0)) << "a trail told to stop stays put";
}

TEST_F(Effects, DeathEffectPlaysOnceWhereTheBallDiedAndStopsOnRevive) {
    GameObject& o = effect("DeathEffect");
    auto& fx = app.addBehaviour<PSeffect>(o);
    app.frame(kFrame);
    EXPECT_EQ(fx.playerObj.get(), &ball);
    EXPECT_FALSE(o.particles()->isPlaying());

    shared.player.death = true;
    ball.setActive(false);
    ball.transform().setPosition({2, -3, 0}); // wherever the hidden ball is now
    test::frames(app, 10);
    EXPECT_TRUE(o.particles()->isPlaying());
    EXPECT_TRUE(fx.burstExecuted);
    EXPECT_EQ(o.transform().position(), vec3(1, 2, 0)) << "it stays where the ball died";

    shared.player.death = false;
    ball.setActive(true);
    app.frame(kFrame);
    EXPECT_FALSE(o.particles()->isPlaying());
    EXPECT_FALSE(fx.burstExecuted);
    EXPECT_EQ(o.transform().position(), vec3(2, -3, 0)) << "and follows the ball again";
}

TEST_F(Effects, DeathBurstStopsOnTheFiftyFirstDeadFrameAndNeverCountsAgain) {
    GameObject& o = effect("DeathBurst");
    GameObject& glow = app.createObject("Glow");
    auto& burst = app.addBehaviour<ballPSControl>(o);
    burst.psPlayer = glow.ref();
    app.frame(kFrame);
    EXPECT_EQ(o.transform().position(), vec3(1, 2, 0));

    shared.player.death = true;
    for (int dead = 1; dead <= 50; ++dead) {
        app.frame(kFrame);
        ASSERT_TRUE(o.particles()->isPlaying()) << "dead frame " << dead;
        ASSERT_TRUE(glow.activeSelf()) << "dead frame " << dead;
    }
    app.frame(kFrame);
    EXPECT_EQ(burst.burstExecuted, 51);
    EXPECT_FALSE(o.particles()->isPlaying()) << "stopped on the 51st dead frame";
    EXPECT_FALSE(glow.activeSelf());

    shared.player.death = false; // revived
    app.frame(kFrame);
    EXPECT_TRUE(glow.activeSelf());

    // The count is never reset: a second death starts and stops the burst in one frame, so
    // it sends nothing, and the glow goes at once.
    o.particles()->clear(); // the first burst's sparks are long gone by then
    shared.player.death = true;
    app.frame(kFrame);
    EXPECT_FALSE(o.particles()->isPlaying());
    EXPECT_TRUE(o.particles()->particles().empty());
    EXPECT_FALSE(glow.activeSelf());
}

TEST_F(Effects, SelfDestroyingEffectsGoThreeSecondsAfterTheirFirstFrame) {
    GameObject& o = effect("Puff");
    app.addBehaviour<SelfDestroyScript>(o);
    Ref<GameObject> ref = o.ref();
    test::frames(app, 180); // first frame, then 179 frames: just short of three seconds
    EXPECT_TRUE(ref.get());
    test::frames(app, 2);
    EXPECT_FALSE(ref.get());
}

} // namespace
} // namespace hd
