// The same seed and the same touches must give the same run, transform for transform: a
// cheap guard against accidental nondeterminism (iteration over pointers, uninitialised
// state, time leaking in from the wall clock).
#include "test_support.h"

#include "core/dev_options.h"
#include "launcher/autoplay.h"

#include <gtest/gtest.h>

#include <cstring>

namespace hd {
namespace {

uint64_t hashRun(uint64_t seed) {
    auto app = makeGameApp(seed, {540, 960});
    app->loadSceneNow("endlessMode");
    uint64_t h = 1469598103934665603ULL;
    auto mix = [&](float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        h = (h ^ bits) * 1099511628211ULL;
    };
    for (int f = 1; f <= 900; ++f) {
        std::vector<InputEvent> events;
        if (f % 97 == 0)
            events.push_back(test::touch(TouchAction::Down, f, 50, f % 2 ? 50.f : 900.f));
        if (f % 97 == 40) events.push_back(test::touch(TouchAction::Up, f - 40, 50, 50));
        app->frame(test::kFrame, events);
        for (auto& o : app->objects()) {
            if (!o->body() || o->body()->type() != BodyType::Dynamic) continue;
            vec3 p = o->transform().position();
            mix(p.x);
            mix(p.y);
            mix(angleZ(o->transform().rotation()));
        }
    }
    return h;
}

TEST(Determinism, SameSeedSameRun) {
    EXPECT_EQ(hashRun(3), hashRun(3));
}

// Every placement of a seeded autoplay run, world pose and all, after a fixed number of
// frames. The figure was taken from the engine that walked every parent chain on each read;
// the cached poses, active flags and tags must give the same world bit for bit. A change of
// scene content or game rules moves it too: then check the run is still right and take the
// new figure.
TEST(Determinism, SeededAutoplayWorldMatchesTheGoldenHash) {
    auto app = makeGameApp(5, {540, 960});
    app->context<DevOptions>().invincible = true;
    app->loadSceneNow("endlessMode");
    Autoplay player;
    std::vector<InputEvent> touches;
    for (int f = 0; f < 3000; ++f) {
        touches.clear();
        player.addTouches(*app, touches);
        app->frame(test::kFrame, touches);
    }
    EXPECT_EQ(test::hashWorld(*app), 0x2ba1ab8494dccc02ULL) << std::hex << test::hashWorld(*app);
}

} // namespace
} // namespace hd
