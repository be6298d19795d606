// Colour bricks, the level generator, its off-screen clean-up and the followers of the ball.
#include "core/block_ind.h"
#include "core/destroy_on_touch.h"
#include "core/follow.h"
#include "core/general_box_s.h"
#include "core/instantiate_box.h"
#include "core/led_block_s.h"
#include "core/left_behind.h"
#include "core/movement_camera.h"
#include "core/register.h"
#include "media/image.h"
#include "physics/physics.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace hd {
namespace {

using test::kFrame;

// ---------------------------------------------------------------------------------------------
// Bricks

struct Bricks : ::testing::Test {
    App app;
    SharedState& shared = app.context<SharedState>();

    template <class T> T& brick(const std::string& name = "Brick", vec3 at = {0, 0, 0}) {
        GameObject& o = app.createObject(name);
        o.transform().setPosition(at);
        o.addSprite();
        ColliderDef c;
        c.size = {5, 0.3f};
        o.addBody(BodyDef{}).addCollider(c);
        return app.addBehaviour<T>(o);
    }
    static bool solid(ColourBrick& b) { return b.gameObject().body()->collider()->enabled(); }
};

TEST_F(Bricks, BallPassesOnlyTheBrickWithItsColourName) {
    destroyOnTouch& b = brick<destroyOnTouch>();
    shared.universalData.playFirst = 1;
    app.frame(kFrame);
    // Ball and bricks number the colours differently; the name decides.
    const int passes[5] = {-1, /*blue*/ 2, /*green*/ 1, /*pink*/ 3, /*yellow*/ 0};
    for (int brickColour = 0; brickColour < 4; ++brickColour) {
        for (int ball = 0; ball < 5; ++ball) {
            b.colorNumber = brickColour;
            shared.player.currentColor = kBallColorNames[ball];
            app.frame(kFrame);
            EXPECT_EQ(b.gameObject().tag(), kBrickColorNames[brickColour]);
            const Color tints[4] = {b.yellow, b.green, b.blue, b.pink};
            EXPECT_EQ(b.tileSRC->color, tints[brickColour]);
            EXPECT_EQ(solid(b), passes[ball] != brickColour)
                << "brick " << brickColour << ", ball " << kBallColorNames[ball];
        }
    }
    // A number outside the table leaves tag and tint as they were.
    b.colorNumber = 7;
    app.frame(kFrame);
    EXPECT_EQ(b.gameObject().tag(), "pink");
}

TEST_F(Bricks, FirstRunColoursFollowTheChunkCount) {
    struct Case {
        int playFirst;
        int placed; // chunks counted when the brick's first frame runs
        int expected;
    } cases[] = {
        {0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {0, 3, 3}, {0, 4, 2}, // keeps the template's colour
        {0, 5, 3},                                             // drawn (the script hands out 3)
        {1, 1, 3}, // once the first run is left, always drawn
    };
    for (const Case& c : cases) {
        shared.universalData.playFirst = c.playFirst;
        shared.InstantiateBox.boxesNumber = c.placed;
        destroyOnTouch& b = brick<destroyOnTouch>();
        b.colorNumber = 2;
        app.random().script({3});
        app.frame(kFrame);
        EXPECT_EQ(b.colorNumber, c.expected) << "playFirst " << c.playFirst << ", " << c.placed;
        app.random().clearScript(); // what was not drawn
        app.destroy(b.gameObject());
    }
}

TEST_F(Bricks, MoverNeedsItsNumberInItsNameAndStaysInTheBand) {
    struct Case {
        const char* name;
        float startY;
        bool moves;
    } cases[] = {
        {"Square_h_p (3)", -0.5f, true},
        {"Square_h_p (4)", -0.5f, false}, // drew 3, named 4
        {"Square_h_p (3) ", -0.5f, false},
        {"Square_h_p (3)", -2.0f, false}, // starts below the band
        {"Square_h_p (3)", 0.5f, true},   // starts above it: sinks into it first
    };
    for (const Case& c : cases) {
        App a;
        a.random().script({1, 3}); // colour, then the number
        GameObject& o = a.createObject(c.name);
        o.transform().setPosition({0, c.startY, 0});
        auto& b = a.addBehaviour<blockIND>(o);
        float lo = c.startY, hi = c.startY;
        for (int i = 0; i < 600; ++i) {
            a.frame(kFrame);
            float y = o.transform().position().y;
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
        EXPECT_EQ(b.blockNumberR, 3);
        if (!c.moves) {
            EXPECT_FLOAT_EQ(lo, c.startY) << c.name;
            EXPECT_FLOAT_EQ(hi, c.startY) << c.name;
            continue;
        }
        // Ten seconds at one unit per second: down to -1.6, up to 0, more than once.
        EXPECT_NEAR(lo, blockIND::kLow, 0.03f) << c.name;
        EXPECT_NEAR(hi, std::max(c.startY, blockIND::kHigh), 0.03f) << c.name;
        EXPECT_EQ(b.colorNumber, 1) << "a mover keeps its colour";
    }
}

TEST_F(Bricks, CyclingBrickDrawsEverySeventyFifthCountedFrame) {
    ledBlockS& b = brick<ledBlockS>();
    app.random().script({0, 1, 2});
    app.frame(kFrame); // first frame: draws 0, counts 1
    test::frames(app, 73);
    EXPECT_EQ(b.colorNumber, 0) << "frame 74";
    app.frame(kFrame);
    EXPECT_EQ(b.colorNumber, 1) << "frame 75 draws";
    test::frames(app, 73);
    EXPECT_EQ(b.colorNumber, 1);
    app.frame(kFrame);
    EXPECT_EQ(b.colorNumber, 2) << "74 frames after the previous draw";

    // Dead ball: the counter stands still.
    shared.player.death = true;
    int timer = b.numbTimer;
    test::frames(app, 300);
    EXPECT_EQ(b.numbTimer, timer);
    EXPECT_EQ(b.colorNumber, 2);
}

TEST_F(Bricks, CyclingBrickBornDuringDeathDrawsAtOnceThenWaits) {
    shared.player.death = true;
    ledBlockS& b = brick<ledBlockS>();
    app.random().script({0, 3, 1});
    app.frame(kFrame);
    EXPECT_EQ(b.colorNumber, 3) << "a counter of 0 is a multiple of 75";
    EXPECT_EQ(b.numbTimer, 1);
    test::frames(app, 200);
    EXPECT_EQ(b.colorNumber, 3);
}

// ---------------------------------------------------------------------------------------------
// The level generator, on stand-in templates so every object it places can be counted

struct Generator : ::testing::Test {
    test::TempAssets assets;
    std::unique_ptr<App> app;
    SharedState* shared = nullptr;
    InstantiateBox* gen = nullptr;

    void SetUp() override {
        for (const char* name :
             {"General", "Blade",   "Stair",      "Spike0",  "Spike1",      "Spike2",     "Spike3",
              "Double0", "Double1", "Double2",    "Double3", "Double4",     "Swing0",     "Swing1",
              "Swing2",  "Led",     "Coin2x2",    "Coin3x3", "CoinDiamond", "CoinKestro", "BorderL",
              "BorderR", "Magnet",  "Multiplier", "Gem"})
            assets.write(std::string("templates/") + name + ".json",
                         std::string(R"({"name": ")") + name + "\"}");
        AppConfig cfg;
        cfg.assetsDir = assets.root;
        app = std::make_unique<App>(cfg);
        shared = &app->context<SharedState>();
        GameObject& o = app->createObject("LevelGenerator");
        gen = &app->addBehaviour<InstantiateBox>(o);
        auto t = [&](const char* n) { return TemplateRef{&app->assets().templ(n)}; };
        gen->boxesGeneral = t("General");
        gen->bladeBox = t("Blade");
        gen->stairBox = t("Stair");
        gen->spikeManBox = {t("Spike0"), t("Spike1"), t("Spike2"), t("Spike3")};
        gen->doubleBox = {t("Double0"), t("Double1"), t("Double2"), t("Double3"), t("Double4")};
        gen->swingBladeBox = {t("Swing0"), t("Swing1"), t("Swing2")};
        gen->ledBox = t("Led");
        gen->coin2x2 = t("Coin2x2");
        gen->coin3x3 = t("Coin3x3");
        gen->coinDiamond = t("CoinDiamond");
        gen->coinKestro = t("CoinKestro");
        gen->borderHL = t("BorderL");
        gen->borderHR = t("BorderR");
        gen->magnetOBJ = t("Magnet");
        gen->doubleCoinObj = t("Multiplier");
        gen->diamondGem = t("Gem");
    }
    std::vector<vec3> placed(const std::string& name) const {
        std::vector<vec3> out;
        for (auto& o : app->objects())
            if (o->name() == name && !o->destroyed()) out.push_back(o->transform().position());
        return out;
    }
    int chunks() const { return shared->InstantiateBox.boxesNumber; }
    // The draws of one frame below 25 chunks: kind, coin, bubble, double index, five x's.
    void scriptFrame(int kind, int coin = 50, int bubble = 50, double x = 0.5) {
        app->random().script({double(kind), double(coin), double(bubble), 0, x, x, x, x, x});
    }
};

TEST_F(Generator, KindBandsWidenWithTheChunkCount) {
    struct Band {
        int n;
        int upper;
        int spike; // -1: not drawn
        int swing; // -1: not drawn
    } bands[] = {
        {0, 34, -1, -1},  {9, 34, -1, -1}, {10, 44, -1, -1}, {14, 44, -1, -1}, {15, 59, -1, -1},
        {24, 59, -1, -1}, {25, 69, 0, -1}, {34, 69, 0, -1},  {35, 84, 0, -1},  {49, 84, 0, -1},
        {50, 94, 0, 0},   {59, 94, 0, 0},  {60, 99, 0, 0},   {69, 99, 0, 0},   {70, 99, 1, 0},
        {79, 99, 1, 0},   {80, 99, 2, 0},  {89, 99, 2, 0},   {90, 99, 3, 0},   {99, 99, 3, 0},
        {100, 99, 3, 1},  {109, 99, 3, 1}, {110, 99, 3, 2},  {111, 99, 3, 2},  {500, 99, 3, 2},
    };
    app->frame(kFrame);
    for (const Band& b : bands) {
        shared->InstantiateBox.boxesNumber = b.n;
        gen->numberOfBoxes = b.n; // no chunk: only the draws are watched
        gen->randSpikeManBox = gen->randSwingBladeBox = 7;
        // Every draw asks past its top, so each lands on its own upper end.
        app->random().script({1e6, 1e6, 1e6, 1e6, 1e6, 1e6, 1e6, 1e6, 1e6, 1e6, 1e6, 1e6});
        gen->onFrame();
        int draws = 12 - static_cast<int>(app->random().scriptedLeft());
        app->random().clearScript();
        EXPECT_EQ(gen->percentageRandom, b.upper) << "N " << b.n;
        EXPECT_EQ(gen->randSpikeManBox, b.spike < 0 ? 7 : b.spike) << "N " << b.n;
        EXPECT_EQ(gen->randSwingBladeBox, b.swing < 0 ? 7 : b.swing) << "N " << b.n;
        // The eight other draws, plus the kind, plus the indices actually drawn.
        EXPECT_EQ(draws, 9 + (b.spike > 0) + (b.swing > 0)) << "N " << b.n;
    }
}

TEST_F(Generator, DrawsOnAThresholdPlaceNothing) {
    struct Case {
        int draw;
        const char* placed; // nullptr: nothing
    } cases[] = {
        {0, nullptr},   {1, "General"}, {34, "General"}, {35, nullptr},   {36, "Blade"},
        {44, "Blade"},  {45, nullptr},  {46, "Stair"},   {59, "Stair"},   {60, nullptr},
        {61, "Spike1"}, {69, "Spike1"}, {70, nullptr},   {71, "Double3"}, {84, "Double3"},
        {85, nullptr},  {86, "Swing0"}, {94, "Swing0"},  {95, nullptr},   {96, "Led"},
        {99, "Led"},
    };
    app->frame(kFrame);
    gen->noOfBorderH = gen->noOfBorderCreated; // no more borders: only chunks appear
    for (const Case& c : cases) {
        shared->InstantiateBox.boxesNumber = 75; // spike index 0..1, swing index fixed at 0
        gen->numberOfBoxes = 100;
        // Spike index, kind, coin, bubble, double index, five x's.
        app->random().script({1, double(c.draw), 50, 50, 3, 0, 0, 0, 0, 0});
        size_t before = app->objectCount();
        gen->onFrame();
        if (!c.placed) {
            EXPECT_EQ(chunks(), 75) << c.draw;
            EXPECT_EQ(app->objectCount(), before) << c.draw;
            continue;
        }
        EXPECT_EQ(chunks(), 76) << c.draw;
        EXPECT_EQ(app->objects().back()->name(), c.placed) << c.draw;
    }
}

TEST_F(Generator, FirstBurstStandsTwoUnitsApartWithBordersAboveAndPauses) {
    app->frame(kFrame); // generator's first frame: the thresholds, and one chunk
    for (int i = 0; i < 40; ++i) {
        // Every fifth frame draws 0, which places nothing; the burst takes longer.
        scriptFrame(i % 5 == 4 ? 0 : 1 + i % 34);
        app->frame(kFrame);
    }
    EXPECT_EQ(chunks(), 20);
    EXPECT_EQ(gen->numberOfBoxes, 20);
    std::vector<vec3> at = placed("General");
    ASSERT_EQ(at.size(), 20u);
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(at[k], vec3(0, 1 - 2 * k, 0)) << "chunk " << k;
    std::vector<vec3> left = placed("BorderL"), right = placed("BorderR");
    ASSERT_EQ(left.size(), 10u);
    ASSERT_EQ(right.size(), 10u);
    for (int k = 0; k < 10; ++k) {
        EXPECT_NEAR(left[k].y, -4 - 19.2f * k, 1e-3f);
        EXPECT_EQ(left[k].x, -2.8f);
        EXPECT_EQ(right[k].x, 2.8f);
    }

    // Ten squares crossed is not near enough; eleven brings 30 more and two border pairs.
    shared->player.blocksCrossed = 10;
    test::frames(*app, 5);
    EXPECT_EQ(gen->numberOfBoxes, 20);
    shared->player.blocksCrossed = 11;
    app->frame(kFrame);
    EXPECT_EQ(gen->numberOfBoxes, 50);
    EXPECT_EQ(gen->noOfBorderH, 12);
    test::frames(*app, 300);
    EXPECT_EQ(chunks(), 50);
    EXPECT_EQ(placed("BorderL").size(), 12u);
    shared->player.blocksCrossed = 41;
    app->frame(kFrame);
    EXPECT_EQ(gen->numberOfBoxes, 80);
}

// Far below the view a copy is counted and given its place, and built when the view nears.
TEST_F(Generator, WhatIsFarBelowTheViewIsCountedNowAndBuiltWhenTheViewNears) {
    GameObject& view = app->createObject("View");
    view.addCamera();
    for (int i = 0; i < 21; ++i) {
        scriptFrame(1);
        app->frame(kFrame);
    }
    ASSERT_EQ(chunks(), 20);
    // The line stands 30 below the view: chunks down to y = -29 and two border pairs are up.
    EXPECT_EQ(placed("General").size(), 16u);
    EXPECT_EQ(placed("BorderL").size(), 2u);
    EXPECT_EQ(gen->waiting(), 4u + 2 * 8);
    EXPECT_EQ(gen->shaftBottom(), -38) << "the shaft's end counts what waits";

    view.transform().setPosition({0, -20, 0});
    app->frame(kFrame);
    std::vector<vec3> at = placed("General");
    ASSERT_EQ(at.size(), 20u);
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(at[k], vec3(0, 1 - 2 * k, 0)) << "chunk " << k;
    EXPECT_EQ(placed("BorderL").size(), 3u);
    EXPECT_EQ(gen->waiting(), 2u * 7);
}

TEST_F(Generator, PickupsComeByTheirDrawUnderThisFramesChunk) {
    struct Case {
        int coin;
        int bubble;
        const char* placed; // nullptr: nothing
        float dy;           // below the chunk placed in the same frame
    } cases[] = {
        {0, 50, nullptr, 0},        {9, 50, "Coin2x2", -1.5f},     {10, 50, nullptr, 0},
        {14, 50, "Coin3x3", -1.1f}, {15, 50, nullptr, 0},          {24, 50, "CoinDiamond", -1.1f},
        {25, 50, nullptr, 0},       {27, 50, "CoinKestro", -2.1f}, {28, 50, nullptr, 0},
        {30, 50, "Gem", -1.1f},     {31, 50, nullptr, 0},          {50, 1, "Magnet", -3.3f},
        {50, 2, nullptr, 0},        {50, 97, nullptr, 0},          {50, 98, "Multiplier", -3.3f},
    };
    shared->buyMagnetPU.purchasedMagnet = 1;
    shared->buyCoinMulPU.purchasedCoinMul = 1;
    app->random().script({1, 50, 50, 0, 0, 0, 0, 0, 0});
    app->frame(kFrame);
    gen->noOfBorderH = gen->noOfBorderCreated; // no more borders: only chunks and pickups
    for (const Case& c : cases) {
        size_t before = app->objectCount();
        scriptFrame(1, c.coin, c.bubble, 0.5);
        app->frame(kFrame);
        float chunkY = 1 - 2 * (chunks() - 1);
        ASSERT_LT(chunks(), 20);
        if (!c.placed) {
            EXPECT_EQ(app->objectCount(), before + 1)
                << "only the chunk: " << c.coin << "/" << c.bubble;
            continue;
        }
        GameObject& last = *app->objects().back();
        EXPECT_EQ(last.name(), c.placed);
        EXPECT_NEAR(last.transform().position().y, chunkY + c.dy, 1e-4f) << c.placed;
        // The bubbles' x range starts lower; the gem reuses the 2 x 2 pattern's x.
        EXPECT_FLOAT_EQ(last.transform().position().x, 0.5f) << c.placed;
    }
}

TEST_F(Generator, NoPickupsInTheFrameThatCompletesABurstNorBubblesUnowned) {
    app->random().script({1, 50, 50, 0, 0, 0, 0, 0, 0});
    app->frame(kFrame);
    for (int i = 1; i < 19; ++i) {
        scriptFrame(1, 50, 0); // a magnet bubble draw, but no magnet owned
        app->frame(kFrame);
    }
    EXPECT_TRUE(placed("Magnet").empty());
    scriptFrame(1, 9); // the 20th chunk with a 2 x 2 draw
    app->frame(kFrame);
    EXPECT_EQ(chunks(), 20);
    EXPECT_TRUE(placed("Coin2x2").empty());
    scriptFrame(1, 9); // paused: nothing at all
    app->frame(kFrame);
    EXPECT_TRUE(placed("Coin2x2").empty());
}

TEST_F(Generator, TouchHelperBoxesShowOnlyWhenSwitchedOn) {
    for (int on : {0, 1}) {
        SetUp();
        shared->universalData.touchHelperOn = on;
        GameObject& boxes = app->createObject("TouchBoxes");
        gen->touchBoxes = boxes.ref();
        app->frame(kFrame);
        EXPECT_EQ(boxes.activeSelf(), on == 1);
    }
}

// A first run teaches the colours with the first chunks' static bricks; the general chunk's
// half brick takes a colour of its own, so it joins only from the fifth chunk on.
TEST(GeneralChunk, HalfBrickStaysOutOfTheFirstFourChunksOfARun) {
    for (uint64_t seed : {1, 2, 3}) {
        auto app = makeGameApp(seed, {540, 960});
        app->loadSceneNow("endlessMode");
        const int& placed = app->context<SharedState>().InstantiateBox.boxesNumber;
        for (int i = 0; i < 200 && placed < 10; ++i)
            app->frame(kFrame);
        ASSERT_EQ(placed, 10) << "the first ten chunks are all general ones";
        std::set<int> chunksWithOne;
        for (blockIND* b : app->findBehaviours<blockIND>()) {
            const GameObject* chunk = b->gameObject().parent();
            ASSERT_NE(chunk, nullptr);
            float y = chunk->transform().position().y;
            chunksWithOne.insert(static_cast<int>(
                std::lround((InstantiateBox::kFirstChunkY - y) / InstantiateBox::kChunkHeight)));
        }
        EXPECT_EQ(chunksWithOne, (std::set<int>{4, 5, 6, 7, 8, 9})) << "seed " << seed;
    }
}

// ---------------------------------------------------------------------------------------------
// Clean-up and followers

TEST(Cleanup, SeenThenGoneIsDestroyedNeverSeenStays) {
    App app;
    app.pictures().add("dot", Image(4, 4));
    GameObject& cam = app.createObject("Camera");
    cam.addCamera().orthoSize = 5;
    auto placedAt = [&](const char* name, float y) -> GameObject& {
        GameObject& o = app.createObject(name);
        o.transform().setPosition({0, y, 0});
        o.addSprite().picture = app.pictures().find("dot");
        app.addBehaviour<generalBoxS>(o);
        return o;
    };
    // Handles, not references: the frame that destroys an object frees it too.
    Ref<GameObject> seen = placedAt("Seen", 0).ref();
    Ref<GameObject> below = placedAt("Below", -50).ref();
    test::frames(app, 3);
    EXPECT_TRUE(seen->behaviour<generalBoxS>()->visibilityTest);
    cam.transform().setPosition({0, -20, 0}); // the view moves down; both are out of it
    test::frames(app, 2);
    EXPECT_FALSE(seen);
    EXPECT_TRUE(below);
}

TEST(Cleanup, WhatTheViewLeftAboveGoes) {
    App app;
    GameObject& cam = app.createObject("Camera");
    cam.addCamera().orthoSize = 5; // the view spans y -5..5
    Ref<GameObject> border = app.createObject("Border").ref();
    border->transform().setPosition({0, 8, 0});
    app.addBehaviour<leftBehind>(*border).halfHeight = 3.5f; // reaches down to 4.5: in view
    test::frames(app, 2);
    ASSERT_TRUE(border);
    border->transform().setPosition({0, 9, 0}); // wholly above the view now
    app.frame(test::kFrame);
    EXPECT_FALSE(border);
}

// The shaft is built far below the view; a missile falling through it may still meet a brick
// there. Only one further below the last chunk than a burst of chunks reaches is gone for good.
TEST(Cleanup, WhatFellOutOfTheBuiltShaftGoes) {
    auto game = makeGameApp(1, {540, 960});
    App& app = *game;
    GameObject& cam = app.createObject("Camera");
    cam.addCamera().orthoSize = 5; // the view spans y -5..5
    InstantiateBox& gen = app.addBehaviour<InstantiateBox>(app.createObject("LevelGenerator"));
    gen.enabled = false; // holds the shaft where the test puts it
    gen.locationY = 100; // fifty chunks: the last one ends at y = -98
    ASSERT_FLOAT_EQ(gen.shaftBottom(), -98);
    struct Case {
        float y;
        bool stays;
    } cases[] = {
        {-90, true},  // far below the view, still inside the shaft
        {-150, true}, // past its bottom, but a burst could still build around it
        {-160, false},
    };
    for (const Case& c : cases) {
        Ref<GameObject> missile =
            app.instantiate(app.assets().templ("freezingMissile"), {0, c.y, 0})->ref();
        test::frames(app, 2);
        EXPECT_EQ(bool(missile), c.stays) << "at y " << c.y;
        if (missile) app.destroy(*missile);
    }
}

TEST(Followers, TheViewGoesDownWithTheBallAndNeverUp) {
    App app;
    GameObject& ball = app.createObject("Ball");
    ball.setTag(tags::Player);
    ball.transform().setPosition({1, 0, 0});
    GameObject& rig = app.createObject("Rig");
    rig.transform().setPosition({0, 0, -10});
    app.addBehaviour<movement_camera>(rig);
    GameObject& plain = app.createObject("Follower");
    app.addBehaviour<follow>(plain).Player = ball.ref();
    GameObject& shadow = app.createObject("Shadow");
    app.addBehaviour<followPlayer>(shadow).ballPlayer = ball.ref();

    struct Step {
        float ballY;
        float viewY;
    } steps[] = {{-3, -3}, {-1, -3}, {-2.99f, -3}, {-3.5f, -3.5f}, {+4, -3.5f}};
    for (const Step& s : steps) {
        ball.transform().setPosition({1, s.ballY, 2});
        app.frame(kFrame);
        for (GameObject* o : {&rig, &plain}) {
            EXPECT_EQ(o->transform().position(), vec3(0, s.viewY, o == &rig ? -10 : 0))
                << o->name() << " with the ball at " << s.ballY;
        }
        EXPECT_EQ(shadow.transform().position(), vec3(1, s.ballY, 2));
    }
    // Game over: the ball is gone and everything stays put.
    app.context<SharedState>().player.death = true;
    app.destroy(ball);
    test::frames(app, 3);
    EXPECT_EQ(rig.transform().position(), vec3(0, -3.5f, -10));
    EXPECT_EQ(shadow.transform().position(), vec3(1, 4, 2));
}

} // namespace
} // namespace hd
