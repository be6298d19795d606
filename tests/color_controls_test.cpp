#include "core/touch_color_switch.h"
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

} // namespace
} // namespace hd
