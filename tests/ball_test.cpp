/*
 * Checks how a ball with the `player` behaviour turns contacts, triggers and the chosen colour and
 * skin into its push speed, its sprite and the values in `SharedState`. Most cases run on a bare
 * `App` holding one ball: they either call the contact and trigger callbacks directly or step
 * frames, then read the ball and the shared state. The wall seam case instead loads the real run
 * scene, because the walls it needs are built there. Shared state outlives a ball, so what a new
 * ball keeps or resets is tested too.
 */
#include "core/player.h"
#include "media/image.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hd {
namespace {

using test::kFrame;

struct Ball : ::testing::Test {
    // Declared first because `shared` is bound from it during construction.
    App app;
    SharedState& shared = app.context<SharedState>();
    GameObject* ball = nullptr;
    player* p = nullptr;

    // Points `p` at the newest ball's behaviour but leaves `ball` alone, so after a second call
    // the two belong to different objects.
    GameObject& makeBall(vec3 at = {0, 0, 0}) {
        GameObject& b = app.createObject("Ball");
        b.setTag("Player");
        b.transform().setPosition(at);
        b.addSprite();
        BodyDef def;
        def.type = BodyType::Dynamic;
        // Without gravity, sideways travel comes only from the behaviour's pushes and the bounces.
        def.gravityScale = 0;
        RigidBody& rb = b.addBody(def);
        ColliderDef c;
        c.shape = ColliderDef::Shape::Circle;
        c.radius = 0.25f;
        c.restitution = 0.3f;
        rb.addCollider(c);
        p = &app.addBehaviour<player>(b);
        return b;
    }
    // With the default size the object gets no body, so it meets nothing by itself and serves only
    // as an argument to a callback called by hand.
    GameObject& tagged(const std::string& tag, vec3 at = {0, 0, 0}, vec2 size = {0, 0}) {
        GameObject& o = app.createObject(tag);
        o.setTag(tag);
        o.transform().setPosition(at);
        if (size.x > 0) {
            ColliderDef c;
            c.size = size;
            o.addBody(BodyDef{}).addCollider(c);
        }
        return o;
    }
    void SetUp() override {
        ball = &makeBall();
        app.frame(kFrame);
    }
};

TEST_F(Ball, ColourNumbersBecomeNamesAndTints) {
    struct Case {
        int number;
        const char* name;
        Color tint;
    } cases[] = {{0, "white", p->white},
                 {1, "blue", p->blue},
                 {2, "green", p->green},
                 {3, "pink", p->pink},
                 {4, "yellow", p->yellow}};
    for (const Case& c : cases) {
        shared.touchColorSwitch.colorNumber = c.number;
        app.frame(kFrame);
        EXPECT_EQ(shared.player.currentColor, c.name);
        EXPECT_EQ(ball->sprite()->color, c.tint) << c.name;
    }
    // Relies on the loop above ending on number 4: yellow is the colour left to keep.
    for (int outOfRange : {5, -1, 99}) {
        shared.touchColorSwitch.colorNumber = outOfRange;
        app.frame(kFrame);
        EXPECT_EQ(shared.player.currentColor, "yellow") << outOfRange << " keeps the last colour";
        EXPECT_EQ(ball->sprite()->color, p->yellow);
    }
}

TEST_F(Ball, WallsRaiseThePushByUnevenSteps) {
    GameObject& right = tagged("v_right");
    GameObject& left = tagged("v_left");
    // Ten right hits take 15 to 15.1, so each adds 0.01; ten left hits below reach only 15.01, so
    // each adds 0.001.
    for (int i = 0; i < 10; ++i)
        p->onContactBegin(right);
    EXPECT_NEAR(p->speed, 15.1f, 1e-4);
    EXPECT_TRUE(p->touched_right);
    EXPECT_FALSE(p->touched_left);
    EXPECT_TRUE(shared.player.ballStairCollision);
    p->speed = 15;
    for (int i = 0; i < 10; ++i)
        p->onContactBegin(left);
    EXPECT_NEAR(p->speed, 15.01f, 1e-4);
    EXPECT_TRUE(p->touched_left);
    EXPECT_FALSE(p->touched_right);
    app.frame(0.02f);
    EXPECT_FALSE(shared.player.ballStairCollision) << "cleared at the end of every physics step";
}

TEST_F(Ball, ZigZagsBetweenRealWalls) {
    // The walls' inner faces are at x = -2.5 and 2.5, so a ball of radius 0.25 turns with its
    // centre near 2.25, just past the 2.0 checked below.
    tagged("v_left", {-2.75f, 0, 0}, {0.5f, 40});
    tagged("v_right", {2.75f, 0, 0}, {0.5f, 40});
    float minX = 0, maxX = 0;
    for (int i = 0; i < 600; ++i) {
        app.frame(kFrame);
        minX = std::min(minX, ball->transform().position().x);
        maxX = std::max(maxX, ball->transform().position().x);
    }
    EXPECT_GT(maxX, 2.0f) << "pushed right first";
    EXPECT_LT(minX, -2.0f) << "then back after the right wall";
    // A single right hit gives about 15.01, so passing it takes at least one more hit.
    EXPECT_GT(p->speed, 15.01f);
}

// The run's walls are drawn a chunk at a time; where two pieces meet, a ball must still meet
// one wall: one push away from it and one click, not one for each piece it overlaps.
struct ContactLog : Behaviour {
    std::vector<std::string> tags;
    // Logs beginnings only, so one long touch counts once, while a second wall piece would add a
    // second entry.
    void onContactBegin(GameObject& other) override { tags.push_back(other.tag()); }
    int count(const std::string& tag) const {
        return static_cast<int>(std::count(tags.begin(), tags.end(), tag));
    }
};

TEST(Walls, ABallThrownAtASeamTouchesThatSideOnce) {
    struct Case {
        float y;    // where the ball's centre meets the wall: a seam of the drawn pieces
        float vy;   // along the wall as it arrives
        float side; // -1 left, +1 right
    } cases[] = {
        {0, 0, -1},  {0, 0, 1}, // between the first two chunks
        {2, 0, -1},  {2, 0, 1}, // between the shaft's top and the first chunk
        {0, -2, -1}, {0, 2, 1}, // sliding onto the seam from above and from below
    };
    for (const Case& c : cases) {
        auto app = makeGameApp(1, {540, 960});
        app->loadSceneNow("endlessMode");
        test::frames(*app, 5); // a few chunks below the top
        GameObject* ball = app->findWithTag(tags::Player);
        ASSERT_NE(ball, nullptr);
        // Added after the opening frames, so contacts from those are not counted.
        auto& log = app->addBehaviour<ContactLog>(*ball);
        // Started a unit from the wall, timed to meet it at the seam.
        const float vx = 10, t = 1.0f / vx;
        // Flight takes 0.1 s, so with `vy` = -2 the ball starts 0.2 above the seam and slides down
        // onto it.
        ball->transform().setPosition({c.side * 1.25f, c.y - c.vy * t, 0});
        ball->body()->setVelocity({c.side * vx, c.vy});
        // Runs on well past the moment of impact, so a late second contact would be logged too.
        for (int i = 0; i < 20; ++i)
            app->frame(kFrame);
        const std::string& wall = (c.side < 0 ? tags::WallLeft : tags::WallRight).name();
        EXPECT_EQ(log.count(wall), 1)
            << "side " << c.side << ", at y " << c.y << ", along " << c.vy;
    }
}

TEST_F(Ball, AnyContactMovesTheRevivePointTwoAboveTheBall) {
    ball->transform().setPosition({1.3f, -7, 0});
    GameObject& brick = tagged("blue");
    p->onContactBegin(brick);
    // The height is the ball's -7 plus 2, while x goes to 0 whatever the ball's 1.3 was.
    EXPECT_EQ(shared.player.locPlayer, vec2(0, -5));
}

TEST_F(Ball, EverySquareEntryCounts) {
    GameObject& square = tagged("squareTrigger");
    GameObject& other = tagged("coin");
    p->onTriggerEnter(square);
    // The same square again: entries are counted without remembering which square they came from.
    p->onTriggerEnter(square);
    p->onTriggerEnter(other);
    EXPECT_EQ(shared.player.blocksCrossed, 2);
}

TEST_F(Ball, ASwingingSawHidesTheBallAndReportsTheDeath) {
    GameObject& saw = tagged("swingSaw");
    p->onContactBegin(saw);
    EXPECT_FALSE(ball->activeSelf());
    EXPECT_TRUE(ball->ref()) << "hidden, not destroyed";
    EXPECT_TRUE(shared.player.death);
    EXPECT_TRUE(shared.blade.playerDeath);
}

TEST_F(Ball, DestructionReportsDeathAndOnlyARunStartClearsIt) {
    shared.player.blocksCrossed = 12;
    app.destroy(*ball);
    // Destruction is carried out by the frame, so the death is read only after it.
    app.frame(kFrame);
    EXPECT_TRUE(shared.player.death);

    makeBall(); // a scene reload without a run start keeps the values
    EXPECT_TRUE(shared.player.death);
    EXPECT_EQ(shared.player.blocksCrossed, 12);

    // No frame follows the new ball here, so the reset must happen while the behaviour is being
    // added.
    shared.switchPauseMenu.gameIsRestarted = true;
    makeBall();
    EXPECT_FALSE(shared.player.death);
    EXPECT_EQ(shared.player.blocksCrossed, 0);
    EXPECT_FLOAT_EQ(p->speed, 15) << "a new ball starts again at 15";
}

TEST_F(Ball, WearsTheChosenSkinAndIgnoresOneOutOfRange) {
    // Empty images are enough, since only the picture ids are compared.
    for (int i = 0; i < 9; ++i)
        app.pictures().add("skin" + std::to_string(i), Image());
    struct Case {
        int skin;
        int expected;
    } cases[] = {{4, 4}, {8, 8}, {9, -1}, {-1, -1}};
    // Nine skins give indices 0 to 8, so 9 is the first one past the end; a refused skin leaves
    // the sprite's picture id at -1.
    for (const Case& c : cases) {
        shared.universalData.skinPlayerNo = c.skin;
        GameObject& b = makeBall();
        // The list is filled before the ball's first frame, which is when the skin is put on.
        for (int i = 0; i < 9; ++i)
            p->playerSkin.push_back(app.pictures().find("skin" + std::to_string(i)));
        app.frame(kFrame);
        EXPECT_EQ(b.sprite()->picture.id,
                  c.expected < 0 ? -1 : app.pictures().find("skin" + std::to_string(c.expected)).id)
            << "skin " << c.skin;
    }
}

} // namespace
} // namespace hd
