#include "core/destroy_on_touch.h"
#include "core/player.h"
#include "core/touch_color_switch.h"
#include "physics/physics.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace hd {
namespace {

using test::touch;

struct Controls : ::testing::Test {
    App app;
    touchColorSwitch* sw = nullptr;
    void SetUp() override {
        app.input().setScreenSize({1081, 960});
        GameObject& o = app.createObject("ColorControls");
        sw = &app.addBehaviour<touchColorSwitch>(o);
        app.frame(test::kFrame); // first frame: multi-touch on
    }
    int colour() { return app.context<SharedState>().touchColorSwitch.colorNumber; }
    void step(std::vector<InputEvent> events) { app.frame(test::kFrame, events); }
};

// H2 = 1081 / 2 = 540 and H3 = 960 / 3 = 320; the lines themselves belong to no zone.
TEST_F(Controls, ZoneTableAndItsBoundaries) {
    struct Case {
        float x, y;
        int colour;
    } cases[] = {
        {0, 0, 1},           {0, 959, 2},      {1080, 0, 3},     {1080, 959, 4},
        {539.9f, 319.9f, 1}, {540.5f, 319, 3}, {540.5f, 321, 4}, {539, 320.5f, 2},
        {540, 100, 0},       {540, 700, 0},    {100, 320, 0},    {900, 320, 0},
    };
    int finger = 1;
    for (const Case& c : cases) {
        app.context<SharedState>().touchColorSwitch.colorNumber = 0;
        step({touch(TouchAction::Down, finger, c.x, c.y)});
        EXPECT_EQ(colour(), c.colour) << "at (" << c.x << ", " << c.y << ")";
        step({touch(TouchAction::Up, finger, c.x, c.y)});
        ++finger;
    }
}

TEST_F(Controls, LiftingAnyTrackedFingerTurnsWhiteAndOtherSlotsStayBlocked) {
    step({touch(TouchAction::Down, 1, 10, 10)}); // blue
    EXPECT_EQ(colour(), 1);
    step({touch(TouchAction::Down, 2, 10, 900)}); // green
    EXPECT_EQ(colour(), 2);
    step({touch(TouchAction::Up, 1, 10, 10)});
    EXPECT_EQ(colour(), 0) << "white although green is still held";
    step({touch(TouchAction::Down, 3, 20, 900)}); // green zone still held by finger 2
    EXPECT_EQ(colour(), 0);
    step({touch(TouchAction::Up, 3, 20, 900)}); // untracked finger: nothing
    EXPECT_EQ(colour(), 0);
    step({touch(TouchAction::Up, 2, 10, 900)});
    step({touch(TouchAction::Down, 4, 20, 900)});
    EXPECT_EQ(colour(), 2);
}

TEST_F(Controls, TwoFingersInOneFrameLeaveTheLaterOnesColour) {
    step({touch(TouchAction::Down, 1, 1000, 10), touch(TouchAction::Down, 2, 10, 10)});
    EXPECT_EQ(colour(), 1);
    EXPECT_EQ(sw->finId4, 1);
    EXPECT_EQ(sw->finId1, 2);
}

// The controller switches multi-touch on in its first frame, after that frame's touches came
// in; they must count all the same, in the run scene as it is loaded for play.
TEST(ControlsInTheRunScene, TwoFingersInTheFirstFrameLeaveTheLaterOnesColour) {
    auto app = makeGameApp(1, {540, 960});
    app->loadSceneNow("endlessMode");
    app->frame(test::kFrame, {touch(TouchAction::Down, 1, 500, 10),  // pink
                              touch(TouchAction::Down, 2, 10, 10)}); // blue
    EXPECT_EQ(app->context<SharedState>().touchColorSwitch.colorNumber, 1);
    touchColorSwitch* sw = app->findBehaviour<touchColorSwitch>();
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->finId4, 1);
    EXPECT_EQ(sw->finId1, 2);
}

// Until someone switches multi-touch on, only the first finger down is seen; switched on, the
// others show at once, with the phase they have in that frame.
TEST(Touches, MultiTouchOffShowsOnlyTheFirstFingerUntilSwitchedOn) {
    Input in;
    auto phases = [&] {
        std::vector<std::pair<int, TouchPhase>> out;
        for (const Touch& t : in.touches())
            out.push_back({t.fingerId, t.phase});
        return out;
    };
    using P = std::vector<std::pair<int, TouchPhase>>;
    in.beginFrame({touch(TouchAction::Down, 7, 1, 1), touch(TouchAction::Down, 8, 2, 2)});
    EXPECT_EQ(phases(), (P{{7, TouchPhase::Began}}));
    in.beginFrame({touch(TouchAction::Up, 7, 1, 1)});
    EXPECT_EQ(phases(), (P{{7, TouchPhase::Ended}})) << "8 came while 7 was down";
    in.beginFrame({touch(TouchAction::Down, 9, 3, 3)});
    EXPECT_EQ(phases(), (P{{9, TouchPhase::Began}})) << "no first finger held: 9 is it";
    in.setMultiTouchEnabled(true);
    EXPECT_EQ(phases(), (P{{9, TouchPhase::Began}, {8, TouchPhase::Stationary}}));
    EXPECT_EQ(in.touchCount(), 2);
}

TEST_F(Controls, SlidingIntoAnotherZoneAndCancellingChangeNothing) {
    step({touch(TouchAction::Down, 1, 10, 10)});
    step({touch(TouchAction::Move, 1, 1000, 900)});
    EXPECT_EQ(colour(), 1);
    step({touch(TouchAction::Cancel, 1, 1000, 900)});
    EXPECT_EQ(colour(), 1);
    EXPECT_EQ(sw->finId1, 1) << "a cancelled touch keeps its slot";
    step({touch(TouchAction::Down, 5, 10, 10)});
    EXPECT_EQ(colour(), 1);
    // The slot frees only when a touch with the same finger id ends.
    step({touch(TouchAction::Down, 1, 10, 10)});
    step({touch(TouchAction::Up, 1, 10, 10)});
    EXPECT_EQ(sw->finId1, -1);
    EXPECT_EQ(colour(), 0);
}

TEST_F(Controls, SceneControlsSetTheColourWithoutTouchingTheSlots) {
    step({touch(TouchAction::Down, 1, 10, 10)});
    ASSERT_TRUE(sw->invoke("SwitchPink"));
    step({});
    EXPECT_EQ(colour(), 3);
    EXPECT_EQ(sw->finId1, 1);
    for (auto [name, number] : {std::pair{"SwitchWhite", 0},
                                {"SwitchBlue", 1},
                                {"SwitchGreen", 2},
                                {"SwitchYellow", 4}}) {
        sw->handler(name)();
        EXPECT_EQ(colour(), number) << name;
    }
}

TEST_F(Controls, TouchesCountWhilePaused) {
    app.time().setTimeScale(0);
    step({touch(TouchAction::Down, 1, 1000, 900)});
    EXPECT_EQ(colour(), 4);
}

// ---- the colour in the frame the finger goes down ----

// The run scene as it is played: a finger that goes down colours the ball and opens the
// bricks of its colour in that same frame, and one that lifts turns it white in its frame.
TEST(ColourInItsOwnFrame, TheBallAndItsBricksFollowTheFingerInTheFrameItMoves) {
    auto app = makeGameApp(1, {540, 960});
    app->loadSceneNow("endlessMode");
    test::frames(*app, 30); // the first chunks, with bricks of every colour
    SharedState& s = app->context<SharedState>();
    player* ball = app->findBehaviour<player>();
    ASSERT_NE(ball, nullptr);
    auto solid = [](GameObject* brick) { return brick->body()->collider()->enabled(); };
    struct Case {
        TouchAction action;
        vec2 at;
        const char* colour;
        Color tint;
    } kCases[] = {
        {TouchAction::Down, {10, 10}, "blue", ball->blue},
        {TouchAction::Up, {10, 10}, "white", ball->white},
        {TouchAction::Down, {530, 900}, "yellow", ball->yellow},
        {TouchAction::Up, {530, 900}, "white", ball->white},
    };
    for (const Case& c : kCases) {
        app->frame(test::kFrame, {touch(c.action, 1, c.at.x, c.at.y)});
        EXPECT_EQ(s.player.currentColor, c.colour);
        EXPECT_EQ(ball->gameObject().sprite()->color, c.tint) << c.colour;
        int bricks = 0;
        for (const char* tag : kBrickColorNames)
            for (GameObject* brick : app->findAllWithTag(tag)) {
                if (!brick->body() || !brick->body()->collider()) continue;
                ++bricks;
                EXPECT_EQ(solid(brick), tag != std::string(c.colour))
                    << tag << " brick, " << c.colour << " ball";
            }
        EXPECT_GT(bricks, 0);
    }
}

// The frame's own physics steps already see the brick open: a ball resting on a blue brick
// falls in the step of the frame whose touch colours it blue. Ball and controls are made in
// the scene's order, ball first.
TEST(ColourInItsOwnFrame, TheFramesPhysicsStepSeesTheBrickOpen) {
    App app;
    app.input().setScreenSize({540, 960});
    GameObject& b = app.createObject("Ball");
    b.setTag("Player");
    b.transform().setPosition({0, 0.5f, 0});
    b.addSprite();
    BodyDef dynamic;
    dynamic.type = BodyType::Dynamic;
    ColliderDef round;
    round.shape = ColliderDef::Shape::Circle;
    round.radius = 0.25f;
    b.addBody(dynamic).addCollider(round);
    app.addBehaviour<player>(b);
    app.addBehaviour<touchColorSwitch>(app.createObject("ColorControls"));
    GameObject& brick = app.createObject("Brick");
    brick.addSprite();
    ColliderDef slab;
    slab.size = {200, 0.3f}; // wide: the ball is pushed sideways all the while
    brick.addBody(BodyDef{}).addCollider(slab);
    auto& blueBrick = app.addBehaviour<destroyOnTouch>(brick);
    app.context<SharedState>().universalData.playFirst = 1; // a random colour, set below
    const float dt = 1.0f / 50;                             // one physics step a frame
    app.frame(dt);
    blueBrick.colorNumber = 2; // "blue"
    for (int i = 0; i < 60; ++i)
        app.frame(dt); // the ball comes to rest on the brick
    ASSERT_GT(b.body()->velocity().y, -0.05f);
    ASSERT_GT(b.transform().position().y, 0);
    app.frame(dt, {touch(TouchAction::Down, 1, 10, 10)}); // blue
    EXPECT_LT(b.body()->velocity().y, -0.1f) << "fell through in the touch's own step";
}

} // namespace
} // namespace hd
