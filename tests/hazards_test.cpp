// Saws, swinging blades, hammers, stairs, spike men, ships and missiles: their own rules, and
// the hazard templates of the run behaving as those rules need.
#include "core/ball_death.h"
#include "core/dev_options.h"
#include "core/player.h"
#include "hazards/blade.h"
#include "hazards/freezing_missile_s.h"
#include "hazards/hammer_move.h"
#include "hazards/move_spike_man.h"
#include "hazards/register.h"
#include "hazards/ship_space_control.h"
#include "hazards/stair_move_block.h"
#include "media/image.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hd {
namespace {

using test::kFrame;

// A game app (every behaviour, picture and template of the run) with helpers to place things.
struct Hazards : ::testing::Test {
    // Members are initialised in this order: the app reference needs the app, and the shared state
    // comes out of the app. Reordering them would bind to something not yet built.
    std::unique_ptr<App> game = makeGameApp(1, {540, 960});
    App& app = *game;
    SharedState& shared = app.context<SharedState>();

    // Places a template of the run by name. The default rotation is the identity, as glm takes w
    // first.
    GameObject& make(const char* templ, vec3 at, quat rot = quat(1, 0, 0, 0)) {
        GameObject* o = app.instantiate(app.assets().templ(templ), at, rot);
        EXPECT_NE(o, nullptr) << templ;
        return *o;
    }
    GameObject& ball(vec3 at) { return ballIn(app, at); }
    // Takes the app as a parameter so that a test which builds a second app can use it too. The
    // body is dynamic and round, with a radius of half the sprite's size.
    static GameObject& ballIn(App& app, vec3 at) {
        GameObject& b = app.createObject("Ball");
        b.setTag(tags::Player);
        b.transform().setPosition(at);
        b.addSprite().size = {0.5f, 0.5f};
        BodyDef def;
        def.type = BodyType::Dynamic;
        ColliderDef c;
        c.shape = ColliderDef::Shape::Circle;
        c.radius = 0.25f;
        b.addBody(def).addCollider(c);
        return b;
    }
    // An object with a tag but no body, to be handed straight to a contact handler without any
    // physics. An empty tag stays empty; only the name becomes "Untagged".
    GameObject& tagged(const std::string& tag) {
        GameObject& o = app.createObject(tag.empty() ? "Untagged" : tag);
        o.setTag(tag);
        return o;
    }
    // Frames until `done` holds, at most `limit`; the frames it took.
    template <class F> int framesUntil(F&& done, int limit = 300) {
        // The condition is tested before each frame, so one that already holds costs 0 frames. A
        // result equal to the limit can mean it never held, which is why callers check for less.
        int n = 0;
        while (!done() && n < limit) {
            app.frame(kFrame);
            ++n;
        }
        return n;
    }
    // In degrees, counter-clockwise positive.
    static float angleOf(const GameObject& o) { return angleZ(o.transform().rotation()); }
};

// ---------------------------------------------------------------------------------------------
// Saw blades

TEST_F(Hazards, SawTakesItsSideAndLookThenTurnsCounterClockwise) {
    struct Case {
        int side, look;
        float x;
    } cases[] = {{0, 3, 2.5f}, {1, 0, -2.5f}};
    for (const Case& c : cases) {
        // The saw draws its side first and its look second; scripting them the other way round
        // would swap the meanings.
        app.random().script({double(c.side), double(c.look)});
        // The x and z given here are thrown away by the first frame, which sets x to the drawn
        // side and z to 0. Only the height is kept.
        GameObject& saw = make("saw", {0.7f, -3, 0.4f});
        blade& b = *saw.behaviour<blade>();
        app.frame(Time::kFixedStep); // first frame, then one physics step
        EXPECT_EQ(saw.transform().position(), vec3(c.x, -3, 0));
        EXPECT_EQ(saw.sprite()->picture, b.sawSprite[c.look]);
        EXPECT_EQ(saw.sprite()->color, b.colorSprite[c.look]);
        // At 600 degrees a second, one physics step of a fiftieth of a second turns the saw by 12
        // degrees.
        EXPECT_NEAR(angleOf(saw), 600 * Time::kFixedStep, 1e-3) << "side " << c.side;
        app.destroy(saw);
    }
}

TEST_F(Hazards, BladeDeathFlagHoldsWhatTheLastSawToStepWrote) {
    // Creation order decides which saw steps last, and so whose write to the shared flag is the
    // one left standing.
    GameObject& first = make("saw", {0, -3, 0});
    GameObject& second = make("saw", {0, -6, 0});
    GameObject& b = ball({0, 0, 0});
    app.frame(kFrame);
    // Raised by hand, with no saw having killed, to show that an idle saw writes false over it.
    shared.blade.playerDeath = true;
    app.frame(kFrame);
    EXPECT_FALSE(shared.blade.playerDeath) << "saws write their own flag every step";

    // A swinging saw's kill raises the flag until the next saw step overwrites it.
    player& self = app.addBehaviour<player>(b);
    // Calls the ball's own handler, so only the tag matters and no real swinging saw is needed.
    self.onContactBegin(tagged(tags::SwingSaw.name()));
    EXPECT_TRUE(shared.blade.playerDeath);
    app.frame(kFrame);
    EXPECT_FALSE(shared.blade.playerDeath);

    // The first saw kills, but the second one steps after it and still writes false.
    b.setActive(true);
    // This saw now remembers its kill and writes true on its steps, but the other one still writes
    // false after it.
    first.behaviour<blade>()->onContactBegin(b);
    EXPECT_TRUE(shared.player.death);
    app.frame(kFrame);
    EXPECT_FALSE(shared.blade.playerDeath);
    app.destroy(second);
    // Two frames last a thirtieth of a second, longer than one physics step, so the remaining saw
    // is sure to step again.
    app.frame(kFrame);
    app.frame(kFrame);
    EXPECT_TRUE(shared.blade.playerDeath) << "the killer is the last writer now";

    // Revived, the ball does not change what the killer writes; with no saw left the flag stays.
    b.setActive(true);
    // Clearing the shared death is what a revive does here; the saw's own memory of its kill is
    // not touched by it.
    shared.player.death = false;
    app.frame(kFrame);
    EXPECT_TRUE(shared.blade.playerDeath);
    // With both saws gone nothing writes the flag, so it keeps its last value through the frames
    // that follow.
    app.destroy(first);
    test::frames(app, 3);
    EXPECT_TRUE(shared.blade.playerDeath);
}

// ---------------------------------------------------------------------------------------------
// Killing on touch: saw and spike man, with real bodies

struct KillCase {
    // Names the template to place, and also the test instance in the suite below.
    const char* hazard;
    const char* cause;
    // What the shared blade flag must read after the kill: true for the saw, false for the spike
    // man.
    bool bladeFlag;
};
// GoogleTest finds this by argument lookup when it prints a parameter; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const KillCase& c, std::ostream* os) {
    *os << c.hazard;
}

struct Kills : Hazards, ::testing::WithParamInterface<KillCase> {
    // The ball hidden (as during the revive offer) while the hazard has its first frame,
    // then revived just above it: the hazard has no stored ball and must find this one.
    GameObject& reviveOver(GameObject*& hazard) {
        app.random().script({0, 0}); // a saw takes the right side (x = 2.5)
        GameObject& b = ball({0, 50, 0});
        // Hidden before the hazard is made, so a lookup in the hazard's first frame cannot find an
        // active ball.
        b.setActive(false);
        hazard = &make(GetParam().hazard, {0, 0, 0});
        app.frame(kFrame);
        float x = hazard->transform().position().x;
        // The saw has moved to 2.5, so its ball goes to 2.2, a little off centre. The spike man is
        // still near 0 and gets the ball straight above it.
        b.transform().setPosition({x > 1 ? x - 0.3f : x, 1.2f, 0});
        b.setActive(true);
        return b;
    }
};

TEST_P(Kills, HideTheRevivedBallTheyNeverLookedUp) {
    GameObject* hazard = nullptr;
    GameObject& b = reviveOver(hazard);
    int took = framesUntil([&] { return !b.activeSelf(); });
    EXPECT_LT(took, 300) << "the ball was never hidden";
    // The object has to outlive the kill, since a revive brings the same ball back.
    EXPECT_TRUE(b.ref()) << "hidden, not destroyed";
    app.frame(Time::kFixedStep); // a saw hands its own flag on at its next step
    EXPECT_TRUE(shared.player.death);
    EXPECT_EQ(shared.blade.playerDeath, GetParam().bladeFlag);
    // The log counts exactly one kill, so a touch reported more than once must not be counted
    // again.
    EXPECT_EQ(app.context<DeathLog>().kills, 1);
    EXPECT_EQ(app.context<DeathLog>().lastCause, GetParam().cause);
}

TEST_P(Kills, InvincibleBallIsNeitherHiddenNorReported) {
    app.context<DevOptions>().invincible = true;
    GameObject* hazard = nullptr;
    GameObject& b = reviveOver(hazard);
    // Two seconds of play, in which the ball drops onto the hazard just as in the test above.
    for (int i = 0; i < 120; ++i)
        app.frame(kFrame);
    EXPECT_TRUE(b.activeSelf());
    EXPECT_FALSE(shared.player.death);
    EXPECT_FALSE(shared.blade.playerDeath);
    EXPECT_EQ(app.context<DeathLog>().kills, 0);
}

INSTANTIATE_TEST_SUITE_P(Hazards, Kills,
                         ::testing::Values(KillCase{"saw", "saw", true},
                                           KillCase{"spikeMan", "spikeMan", false}),
                         [](const auto& info) { return std::string(info.param.hazard); });

// Which of the two bodies Box2D names first follows their creation order; either way the ball
// must hear the touch that kills it, or a revive puts it back where it died before.
TEST_F(Hazards, SawKillLeavesTheRevivePointAtTheKillWhicheverSideHearsFirst) {
    for (bool sawFirst : {true, false}) {
        // Each order gets an app of its own, so no earlier body influences which one comes first.
        std::unique_ptr<App> fresh = makeGameApp(1, {540, 960});
        App& a = *fresh;
        a.random().script({0, 0}); // the right side, x = 2.5
        auto makeSaw = [&] { return a.instantiate(a.assets().templ("saw"), {0, 0, 0}); };
        GameObject* saw = sawFirst ? makeSaw() : nullptr;
        GameObject& b = ballIn(a, {2.2f, 1.2f, 0});
        a.addBehaviour<player>(b).speed = 0; // straight down onto the saw
        if (!sawFirst) saw = makeSaw();
        ASSERT_NE(saw, nullptr);
        SharedState& s = a.context<SharedState>();
        // A value that no kill here would produce, so the checks below prove the point was
        // written.
        s.player.locPlayer = {9, 9};
        // Ends in the very frame the ball is hidden, so its position is still the one it died at.
        for (int i = 0; i < 120 && b.activeSelf(); ++i)
            a.frame(kFrame);
        ASSERT_FALSE(b.activeSelf()) << "the saw never killed the ball";
        const char* first = sawFirst ? "saw created first" : "ball created first";
        // The revive point is not where the ball was: x goes back to 0, although it fell at about
        // 2.2, and y lies 2 above the place of death.
        EXPECT_EQ(s.player.locPlayer.x, 0) << first;
        EXPECT_FLOAT_EQ(s.player.locPlayer.y, b.transform().position().y + 2) << first;
    }
}

TEST_F(Hazards, OtherBodiesOnlyMeetAHazard) {
    GameObject& saw = make("saw", {0, 0, 0});
    GameObject& man = make("spikeMan", {0, -3, 0});
    // Lets both hazards finish their first frame before they are touched.
    app.frame(kFrame);
    GameObject& coin = tagged("coin");
    // The saw hears touches as contacts and the spike man as triggers, so each is called through
    // its own handler.
    saw.behaviour<blade>()->onContactBegin(coin);
    man.behaviour<moveSpikeMan>()->onTriggerEnter(coin);
    app.frame(kFrame);
    EXPECT_FALSE(saw.behaviour<blade>()->playerDied);
    EXPECT_FALSE(shared.player.death);
    EXPECT_FALSE(shared.blade.playerDeath);
}

// ---------------------------------------------------------------------------------------------
// Hammer

struct Hammer : Hazards {
    static constexpr float T = 100;
    GameObject* obj = nullptr;
    hammerMove* h = nullptr;

    void SetUp() override {
        obj = &app.createObject("Hammer");
        BodyDef def;
        def.type = BodyType::Dynamic;
        // Without gravity only the behaviour under test can change the speed, which lets the table
        // expect exact values.
        def.gravityScale = 0;
        obj->addBody(def).addCollider(ColliderDef{});
        h = &app.addBehaviour<hammerMove>(*obj);
        h->leftPushRange = -0.2f;
        h->rightPushRange = 0.2f;
        h->velocityThreshold = T;
    }
    // Sets the orientation by its half-angle sine and the speed, then lets one frame with no
    // physics step run the push.
    float pushed(float z, float w) {
        // For a turn about z, the quaternion's z is the sine of half the angle, and the push
        // ranges are compared with that. A z of 0.1 is about 11.5 degrees, and the bound of 0.2
        // about 23.
        obj->transform().setRotation(rotationZ(glm::degrees(2 * std::asin(z))));
        obj->body()->setAngularVelocity(w);
        app.frame(0);
        return obj->body()->angularVelocity();
    }
};

TEST_F(Hammer, FirstFrameStartsTheSwingAtADrawnX) {
    for (float x : {-2.f, 2.f}) {
        obj->transform().setPosition({0.5f, -4, 0.3f});
        app.random().script({x});
        // Called directly, so that one hammer can go through its first frame again for each drawn
        // x.
        h->onFirstFrame();
        EXPECT_EQ(obj->transform().position(), vec3(x, -4, 0));
        EXPECT_FLOAT_EQ(obj->body()->angularVelocity(), T) << "counter-clockwise first";
    }
}

TEST_F(Hammer, PushesRaiseOutwardSwingsInsideTheZonesToTheThreshold) {
    // Gets the first frame over with; otherwise its own starting speed would replace the one set
    // by the first case.
    app.frame(kFrame);
    // A push needs an angle strictly between 0 and the bound, a swing away from the middle, and a
    // speed below the threshold. So 0.1 with 90 is raised to 100, while 150 is not slowed, a
    // return swing of -90 is left alone, and at 0 or from 0.2 outward nothing happens. The left
    // side mirrors this.
    struct Case {
        float z, w, expected;
    } cases[] = {
        {0.1f, 90, T},    {0.1f, 1, T},      {0.1f, T, T},      {0.1f, 150, 150},
        {0.1f, 0, 0},     {0.1f, -90, -90},  {0.2f, 90, 90},    {0.25f, 90, 90},
        {-0.1f, -90, -T}, {-0.1f, -1, -T},   {-0.1f, -T, -T},   {-0.1f, -150, -150},
        {-0.1f, 90, 90},  {-0.2f, -90, -90}, {-0.3f, -90, -90}, {0, 90, 90},
        {0, -90, -90},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(pushed(c.z, c.w), c.expected, 1e-3) << "z " << c.z << ", w " << c.w;
}

TEST_F(Hazards, HammerOfTheRunKeepsAVisibleSwingAboutAFixedHinge) {
    app.random().script({1.5});
    // Made at x 0 while the drawn x is 1.5, so the hinge has to follow the move or it would pull
    // the hammer back.
    GameObject& hammer = make("hammer", {0, -7, 0});
    float lo = 0, hi = 0;
    // Thirty seconds of frames, of which only the last ten are measured, so a swing that dies away
    // would be noticed.
    for (int i = 0; i < 60 * 30; ++i) {
        app.frame(kFrame);
        if (i < 60 * 20) continue; // after twenty seconds, still going
        lo = std::min(lo, angleOf(hammer));
        hi = std::max(hi, angleOf(hammer));
        ASSERT_NEAR(glm::distance(hammer.transform().position(), vec3(1.5f, -7, 0)), 0, 0.02f)
            << "the hinge moved with the hammer's first-frame move and holds it there";
    }
    // Both sides must be reached, so a hammer resting at a slant fails one of these two checks.
    EXPECT_GT(hi, 35);
    EXPECT_LT(lo, -35);
    EXPECT_LT(hi - lo, 160) << "a swing, not a spin over the top";
}

// ---------------------------------------------------------------------------------------------
// Stairs

TEST_F(Hazards, StairLayoutsMoveTheStepsSidewaysOnly) {
    struct Case {
        int layout;
        float x[3];
    } cases[] = {
        {0, {-0.5f, -1.8f, 1.8f}},
        {1, {-1.8f, 0.5f, 1.8f}},
        {2, {0.8f, -0.5f, -1.8f}},
    };
    for (const Case& c : cases) {
        GameObject& chunk = app.createObject("Stairs");
        GameObject* steps[3];
        // Uneven heights, so a layout that changed or swapped them would be seen.
        const float heights[3] = {0.2f, -0.3f, -0.9f};
        for (int i = 0; i < 3; ++i) {
            steps[i] = &app.createObject("Step", &chunk);
            // The x values of 3, 4 and 5 occur in no layout, and z starts at 0.5, so both have to
            // be rewritten for the check to pass.
            steps[i]->transform().setPosition({3.f + i, heights[i], 0.5f});
        }
        auto& s = app.addBehaviour<stairMoveBlock>(chunk);
        // The steps must be linked before the frame below, which is when the layout is drawn and
        // applied.
        s.stair0 = steps[0]->ref();
        s.stair1 = steps[1]->ref();
        s.stair2 = steps[2]->ref();
        app.random().script({double(c.layout)});
        app.frame(kFrame);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(steps[i]->transform().position(), vec3(c.x[i], heights[i], 0))
                << "layout " << c.layout << ", step " << i;
        app.destroy(chunk);
    }
}

// ---------------------------------------------------------------------------------------------
// Spike man

TEST_F(Hazards, SpikeManTurnsBackOnTheFirstFramePastEachBound) {
    GameObject& man = make("spikeMan", {0, -5, 0});
    // Turns the x axis by the man's rotation and takes its x: 1 means facing right, -1 facing
    // left.
    auto facing = [&] { return (man.transform().rotation() * vec3(1, 0, 0)).x; };
    // Four seconds at half a unit a second end at 2, the bound itself, where he has not turned
    // yet.
    for (int i = 0; i < 240; ++i)
        app.frame(kFrame);
    EXPECT_NEAR(man.transform().position().x, 2, 1e-3) << "half a unit a second, for 4 s";
    EXPECT_FLOAT_EQ(facing(), 1);
    framesUntil([&] { return man.transform().position().x > 2; });
    EXPECT_FLOAT_EQ(facing(), -1) << "turned in the frame it passed 2";
    EXPECT_EQ(man.transform().position().z, 0);

    // The way back is 4 units, so about 8 seconds; the limit of ten leaves room for it.
    framesUntil([&] { return man.transform().position().x < -2; }, 60 * 10);
    EXPECT_LT(man.transform().position().x, -2);
    EXPECT_FLOAT_EQ(facing(), 1);
    EXPECT_FLOAT_EQ(man.transform().position().y, -5);

    // He moves by scaled time, so two seconds of frames at scale 0 must not shift him at all.
    app.time().setTimeScale(0);
    float x = man.transform().position().x;
    for (int i = 0; i < 120; ++i)
        app.frame(kFrame);
    EXPECT_EQ(man.transform().position().x, x) << "paused";
}

// ---------------------------------------------------------------------------------------------
// Space ship and freezing missile

struct Ship : Hazards {
    GameObject* obj = nullptr;
    // Whether the ship is still there: a frame frees what was destroyed, so only a handle
    // taken while it lived can tell.
    Ref<GameObject> alive;
    shipSpaceControl* ship = nullptr;
    void SetUp() override {
        // Scripted before the ship is made, because it draws its look on creation and not in its
        // first frame.
        app.random().script({2}); // the look
        obj = &make("spaceShip", {0, -20, 0});
        alive = obj->ref();
        ship = obj->behaviour<shipSpaceControl>();
    }
    // Counts by tag over the whole scene, so each test must start without other missiles.
    int missiles() const {
        return static_cast<int>(app.findAllWithTag(tags::FreezingMissile).size());
    }
};

TEST_F(Ship, TakesItsLookWhenCreated) {
    EXPECT_EQ(ship->randomShipVal, 2);
    EXPECT_EQ(obj->sprite()->picture, ship->shipSprites[2]);
    EXPECT_EQ(obj->sprite()->color, ship->shipColor[2]);
}

TEST_F(Ship, FiresEveryFourSecondsOfGameTimeAndNeverWhilePaused) {
    app.time().setTimeScale(0);
    // Ten seconds of real frames would be enough for two shots if the timer ignored the time
    // scale.
    for (int i = 0; i < 600; ++i)
        app.frame(kFrame);
    EXPECT_EQ(missiles(), 0);
    // One physics step a frame from here, so frames count fifty to the second.
    app.time().setTimeScale(1);
    // Returns how many steps passed until n missiles exist. The cap of 1000 steps, twenty seconds,
    // ends the loop if the ship stops firing.
    auto stepsUntil = [&](int n) {
        int steps = 0;
        for (; missiles() < n && steps < 1000; ++steps)
            app.frame(Time::kFixedStep);
        return steps;
    };
    // Four seconds at fifty steps each make 200; one step either way allows for rounding in the
    // timer. The second count starts at the first shot.
    EXPECT_NEAR(stepsUntil(1), 200, 1);
    EXPECT_NEAR(stepsUntil(2), 200, 1);
    // Nose down, from under the belly.
    GameObject& m = *app.findAllWithTag(tags::FreezingMissile).back();
    EXPECT_NEAR(std::abs(angleOf(m)), 180, 3.01f) << "give or take the ship's tilt";
    EXPECT_LT(m.transform().position().y, obj->transform().position().y);
}

TEST_F(Ship, TurnsPastEachBoundWithANewTiltAndFollowsItsTiltedAxis) {
    app.frame(Time::kFixedStep);
    EXPECT_NEAR(angleOf(*obj), 1, 1e-4) << "a new ship flies right with index 0";
    // Past the right bound on two steps: it draws on both and keeps the last draw.
    obj->transform().setPosition({2.03f, -20, 0});
    // A step covers about 0.02, so from 2.03 the ship is still past 2 on the second step and draws
    // again. The 1 is used first and then replaced by the 5.
    app.random().script({1, 5});
    app.frame(2 * Time::kFixedStep);
    EXPECT_TRUE(ship->hitVRight);
    EXPECT_FALSE(ship->hitVleft);
    EXPECT_EQ(ship->randDirDegree, 5);
    // The draw is an index and not an angle: index 5 gives -3 degrees, index 4 gives 3 and index 0
    // gives 1.
    EXPECT_NEAR(angleOf(*obj), -3, 1e-4);
    vec3 before = obj->transform().position();
    app.frame(Time::kFixedStep);
    vec3 moved = obj->transform().position() - before;
    // Flying left means moving against the tilted axis. At -3 degrees one step is about -0.01997
    // in x and +0.00105 in y.
    EXPECT_NEAR(moved.x, -std::cos(glm::radians(3.f)) * Time::kFixedStep, 1e-5);
    EXPECT_NEAR(moved.y, std::sin(glm::radians(3.f)) * Time::kFixedStep, 1e-5)
        << "flying left with a tilt of -3 climbs";

    obj->transform().setPosition({-2.01f, -20, 0});
    // One draw is enough here because only a single step is run past the left bound.
    app.random().script({4});
    app.frame(Time::kFixedStep);
    EXPECT_TRUE(ship->hitVleft);
    EXPECT_FALSE(ship->hitVRight);
    EXPECT_NEAR(angleOf(*obj), 3, 1e-4);
    before = obj->transform().position();
    app.frame(Time::kFixedStep);
    EXPECT_GT(obj->transform().position().x, before.x);
    EXPECT_GT(obj->transform().position().y, before.y) << "flying right with +3 climbs";
}

TEST_F(Ship, BallPassesThroughAfterItsTouchAndTheShipGoesHalfASecondLater) {
    ship->speed = 0; // so the missile below leaves clear of the falling ball
    GameObject& b = ball({0.4f, -19, 0});
    // This reference is good only while the ship lives, so it is not used after the waits below.
    Collider& hull = *obj->body()->collider();
    // On being touched the ship turns its collider into a trigger, which is what lets the ball go
    // on falling through it.
    framesUntil([&] { return hull.isTrigger(); }, 120);
    ASSERT_TRUE(hull.isTrigger()) << "the ball never touched the ship";
    double at = app.time().time();
    ship->instatiateTimer = 0.3f; // runs out during the last half second
    // The checks at 0.45 and 0.55 seconds bracket the half second, leaving room for the length of
    // a frame.
    framesUntil([&] { return app.time().time() - at > 0.45; });
    EXPECT_TRUE(alive) << "still there at 0.45 s";
    EXPECT_EQ(missiles(), 1) << "and still firing";
    framesUntil([&] { return app.time().time() - at > 0.55; });
    EXPECT_FALSE(alive) << "gone by 0.55 s";
    test::frames(app, 30);
    EXPECT_LT(b.transform().position().y, -20.5f) << "fell through the ship";
}

TEST_F(Ship, LeavingTheViewDestroysItOnlyOnceSeen) {
    GameObject& cam = app.createObject("Camera");
    cam.addCamera();
    // The ship is at y -20, so a camera at y 0 does not see it, and a second of frames there must
    // not count as leaving the view.
    cam.transform().setPosition({0, 0, -10});
    test::frames(app, 60);
    EXPECT_TRUE(alive) << "never seen: left alone";
    cam.transform().setPosition({0, -20, -10});
    // One frame in view is enough to mark the ship as seen; moving the camera away again then
    // destroys it within the next frame.
    app.frame(kFrame);
    EXPECT_TRUE(ship->visibilityTest);
    cam.transform().setPosition({0, 0, -10});
    app.frame(kFrame);
    EXPECT_FALSE(alive);
}

TEST_F(Hazards, MissileVanishesOnAnythingButShipsAndMissiles) {
    struct Case {
        const char* tag;
        bool stays;
    } cases[] = {{"spaceShip", true}, {"freezingMissile", true}, {"Player", false},
                 {"v_left", false},   {"yellow", false},         {"", false}};
    for (const Case& c : cases) {
        GameObject& m = make("freezingMissile", {0, -10, 0});
        // The handler is called directly with a body-less object, so the outcome depends on the
        // tag alone.
        m.behaviour<freezingMissileS>()->onContactBegin(tagged(c.tag));
        // No frame runs in between, so a missile that vanished has not been freed yet and can
        // still be asked for its handle, which is then empty.
        EXPECT_EQ(bool(m.ref()), c.stays) << "touching '" << c.tag << "'";
        app.destroy(m);
    }
}

// ---------------------------------------------------------------------------------------------
// Scene data that cannot work stops the load with the file, the object and the field

TEST(HazardData, BadFieldsNameTheFileObjectAndField) {
    // Each case spoils one field and keeps those checked before it valid. In the last one the
    // threshold is simply absent, and that must be refused like a value that is not above 0.
    struct Case {
        const char* behaviour;
        const char* fields;
        const char* message;
    } cases[] = {
        {"blade",
         R"("sawSprite": ["dot", "dot", "dot"], "colorSprite": [[1,1,1],[1,1,1],[1,1,1],[1,1,1]])",
         "field 'sawSprite': needs at least 4 pictures"},
        {"shipSpaceControl",
         R"("shipSprites": ["dot", "dot", "dot"], "shipColor": [[1,1,1]], "freezingMissile": "plain")",
         "field 'shipColor': needs at least 3 colours"},
        {"hammerMove", R"("leftPushRange": 0.1, "rightPushRange": 0.1, "velocityThreshold": 90)",
         "field 'leftPushRange': must be below 0"},
        {"hammerMove", R"("leftPushRange": -0.1, "rightPushRange": 0.1)",
         "field 'velocityThreshold': must be above 0"},
    };
    for (const Case& c : cases) {
        test::TempAssets assets;
        // The ship's fields refer to this template by name, so it has to exist for the colour
        // count to be what fails.
        assets.write("templates/plain.json", R"({"name": "Plain"})");
        assets.write("templates/bad.json",
                     std::string(R"({"name": "Thing", "behaviours": [{"type": ")") + c.behaviour +
                         R"(", "fields": {)" + c.fields + "}}]}");
        AppConfig cfg;
        cfg.assetsDir = assets.root;
        App app(cfg);
        // A bare app knows no behaviours, so the hazard types must be registered before the
        // template naming them is checked.
        registerHazardBehaviours(app.registry());
        // Makes the picture name in the fields resolve, so the complaint is about how many there
        // are and not about a missing picture.
        app.pictures().add("dot", Image(4, 4));
        try {
            app.checkTemplate(app.assets().templ("bad"));
            // Reached only when the check did not throw, which would mean the bad data had been
            // accepted.
            ADD_FAILURE() << c.message << ": loaded";
        } catch (const DataError& e) {
            std::string what = e.what();
            // The message must lead a scene's author to the place: the file, the object's name,
            // and the field with its rule.
            EXPECT_NE(what.find("bad.json"), std::string::npos) << what;
            EXPECT_NE(what.find("Thing"), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

} // namespace
} // namespace hd
