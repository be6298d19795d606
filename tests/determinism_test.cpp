// The same seed and the same touches must give the same run, transform for transform: a
// cheap guard against accidental nondeterminism (iteration over pointers, uninitialised
// state, time leaking in from the wall clock).
#include "test_support.h"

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

} // namespace
} // namespace hd
