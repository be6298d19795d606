// The shape painter skips whole tiles inside and outside a shape and measures only the tiles on
// its edge: for every kind of shape that must give what measuring every pixel gives.
#include "media/painter.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace hd::painter {
namespace {

constexpr int kSize = 64;

template <class S> void expectSameAsEveryPixel(const S& shape, const std::string& what) {
    std::vector<float> visited(kSize * kSize, 0.0f);
    bool outside = false;
    forCovered(kSize, kSize, shape, [&](int x, int y, float cover) {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) {
            outside = true;
            return;
        }
        visited[y * kSize + x] += cover; // a pixel visited twice shows as too much cover
    });
    EXPECT_FALSE(outside) << what << ": visits a pixel outside the picture";
    int wrong = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float want = coverage(shape(vec2(x + 0.5f, y + 0.5f)));
            if (std::abs(visited[y * kSize + x] - want) > 1e-4f && wrong++ < 3)
                ADD_FAILURE() << what << " at " << x << "," << y << ": " << visited[y * kSize + x]
                              << " painted, " << want << " measured";
        }
    }
}

TEST(Painter, TilesCoverWhatEveryPixelMeasures) {
    std::vector<vec2> manyEdges; // more edges near a tile than the quick path keeps
    for (int i = 0; i < 200; ++i)
        manyEdges.push_back(polar({32, 32}, i % 2 ? 20.0f : 28.0f, 2 * kPi * i / 200));
    const auto shapes = std::make_tuple(
        std::pair{"circle", Circle{{30, 34}, 21.3f}},
        std::pair{"circle over every edge", Circle{{32, 32}, 40}},
        std::pair{"box", Box{{5.5f, 9}, {50, 41.2f}, 7}},
        std::pair{"turned box", TurnedBox{{32, 30}, {24, 9}, 3, 0.6f}},
        std::pair{"capsule", Capsule{{4, 60}, {58, 8}, 5.5f}},
        std::pair{"arc", Arc{{32, 32}, 20, 7, -2.5f, 1.9f}},
        std::pair{"star", Poly{starOutline({32, 34}, 30, 12, 5), 1.5f}},
        std::pair{"many-edged polygon", Poly{manyEdges, 0}},
        std::pair{"ellipse", Ellipse{{32, 32}, {28, 11}, 0.4f}},
        std::pair{"outline", Outline{Box{{8, 8}, {56, 56}, 12}, 3}},
        std::pair{"shrunk star", Grown{Poly{starOutline({32, 32}, 30, 14, 6), 0}, -2.5f}},
        std::pair{"both", Both{Circle{{32, 32}, 26}, Box{{0, 20}, {64, 64}}}});
    std::apply([](const auto&... s) { (expectSameAsEveryPixel(s.second, s.first), ...); }, shapes);
}

} // namespace
} // namespace hd::painter
