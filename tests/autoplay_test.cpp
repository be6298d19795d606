// Autoplay through the whole run scene: every chunk layout must be passable by a ball of the
// right colour, so the depth keeps growing and no kind of chunk holds the ball for long.
#include "core/dev_options.h"
#include "core/instantiate_box.h"
#include "core/shared_state.h"
#include "hazards/move_spike_man.h"
#include "launcher/autoplay.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace hd {
namespace {

TEST(Autoplay, KeepsFallingThroughEveryKindOfChunk) {
    for (uint64_t seed : {1, 2, 3}) {
        auto app = makeGameApp(seed, {540, 960});
        app->context<DevOptions>().invincible = true;
        app->loadSceneNow("endlessMode");
        const SharedState& shared = app->context<SharedState>();
        Autoplay player;
        std::vector<InputEvent> touches;
        int lastDepth = 0, longestWait = 0, since = 0, coloured = 0;
        for (int f = 0; f < 9000; ++f) {
            touches.clear();
            player.addTouches(*app, touches);
            app->frame(test::kFrame, touches);
            int depth = shared.player.blocksCrossed;
            since = depth == lastDepth ? since + 1 : 0;
            longestWait = std::max(longestWait, since);
            lastDepth = depth;
            if (shared.player.currentColor != "white") ++coloured;
        }
        // The ball falls about a square a second, less the waits for the hazards below; no
        // layout may hold it for five.
        EXPECT_GT(lastDepth, 120) << "seed " << seed;
        EXPECT_LT(longestWait, 300) << "seed " << seed;
        const auto& placed = app->context<LevelStats>().chunksPlaced;
        for (int k = 0; k < kChunkKinds; ++k)
            EXPECT_GT(placed[k], 0) << kChunkKindNames[k] << ", seed " << seed;
        EXPECT_GT(coloured, 0) << "autoplay holds a zone";
    }
}

// The ball resting on the first brick, white, with a row of killers across the shaft under
// that brick: the autoplayer keeps it resting while they are there, and lets it through once
// they are gone.
TEST(Autoplay, RestsWhiteWhileTheWayDownIsBarredThenGoes) {
    for (const char* killer : {"spikeMan", "swingBlade"}) {
        SCOPED_TRACE(killer);
        auto app = makeGameApp(1, {540, 960});
        app->loadSceneNow("endlessMode");
        const SharedState& shared = app->context<SharedState>();
        test::frames(*app, 240); // no finger down: the ball rests on the first brick
        GameObject* ball = app->findWithTag(tags::Player);
        ASSERT_TRUE(ball);
        const float restY = ball->transform().position().y;
        ASSERT_GT(restY, 1.6f);
        // The first chunk's brick is at y = 1.5; the next one's at -0.5.
        std::vector<GameObject*> row;
        for (float x : {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f})
            row.push_back(app->instantiate(app->assets().templ(killer), {x, 0.7f, 0}));
        test::frames(*app, 1);
        for (moveSpikeMan* man : app->findBehaviours<moveSpikeMan>())
            man->speed = 0; // they stand, so the row stays closed

        Autoplay player;
        std::vector<InputEvent> touches;
        auto play = [&] {
            touches.clear();
            player.addTouches(*app, touches);
            app->frame(test::kFrame, touches);
        };
        for (int f = 0; f < 180; ++f) {
            play();
            ASSERT_EQ(shared.touchColorSwitch.colorNumber, 0) << "frame " << f;
        }
        EXPECT_FALSE(shared.player.death);
        EXPECT_GT(ball->transform().position().y, restY - 0.1f);

        for (GameObject* o : row)
            app->destroy(*o);
        int f = 0;
        for (; f < 300 && ball->transform().position().y > 0; ++f)
            play();
        EXPECT_LT(f, 300) << "the ball stayed on the brick with the way clear";
        EXPECT_FALSE(shared.player.death);
    }
}

// A hasty autoplayer (--hasty) goes down onto the same row of spike men, and dies.
TEST(Autoplay, AHastyOneHeedsNoHazard) {
    auto app = makeGameApp(1, {540, 960});
    app->loadSceneNow("endlessMode");
    const SharedState& shared = app->context<SharedState>();
    test::frames(*app, 240);
    for (float x : {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f})
        app->instantiate(app->assets().templ("spikeMan"), {x, 0.7f, 0});
    test::frames(*app, 1);
    for (moveSpikeMan* man : app->findBehaviours<moveSpikeMan>())
        man->speed = 0;
    Autoplay player(false, true);
    std::vector<InputEvent> touches;
    for (int f = 0; f < 300 && !shared.player.death; ++f) {
        touches.clear();
        player.addTouches(*app, touches);
        app->frame(test::kFrame, touches);
    }
    EXPECT_TRUE(shared.player.death);
}

} // namespace
} // namespace hd
