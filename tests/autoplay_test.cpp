// Autoplay through the whole run scene: every chunk layout must be passable by a ball of the
// right colour, so the depth keeps growing and no kind of chunk holds the ball for long.
#include "core/dev_options.h"
#include "core/instantiate_box.h"
#include "core/shared_state.h"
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
        int lastDepth = 0, longestWait = 0, since = 0;
        for (int f = 0; f < 9000; ++f) {
            touches.clear();
            player.addTouches(*app, touches);
            app->frame(test::kFrame, touches);
            int depth = shared.player.blocksCrossed;
            since = depth == lastDepth ? since + 1 : 0;
            longestWait = std::max(longestWait, since);
            lastDepth = depth;
        }
        // The ball falls about a square a second; no layout may hold it for five.
        EXPECT_GT(lastDepth, 150) << "seed " << seed;
        EXPECT_LT(longestWait, 300) << "seed " << seed;
        const auto& placed = app->context<LevelStats>().chunksPlaced;
        for (int k = 0; k < kChunkKinds; ++k)
            EXPECT_GT(placed[k], 0) << kChunkKindNames[k] << ", seed " << seed;
        EXPECT_NE(shared.player.currentColor, "white") << "autoplay holds a zone";
    }
}

} // namespace
} // namespace hd
