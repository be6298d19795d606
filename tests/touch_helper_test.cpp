// The touch helper's zone guides, as a player sees them: reading a brick's colour is the
// game, so the guides must leave every brick's pixels as they are without them.
#include "core/colour_brick.h"
#include "game_session.h"
#include "media/image.h"
#include "screen/render.h"

#include <algorithm>
#include <cmath>

namespace hd {
namespace {

struct PixelBox {
    int x0, y0, x1, y1; // picture rows from the top
};

// The middles of a brick's tiles, on screen: each tile's rounded rim and the seams between
// tiles are left out, as they let some of what lies behind show through.
std::vector<PixelBox> brickTileMiddles(App& app, GameObject& brick, glm::ivec2 screen) {
    std::vector<PixelBox> out;
    GameObject* cam = app.mainCamera();
    const SpriteRenderer* s = brick.sprite();
    if (!cam || !s || !s->visible() || !brick.activeInHierarchy()) return out;
    float unit = static_cast<float>(screen.y) / (2 * cam->camera()->orthoSize);
    vec3 c = cam->transform().position(), p = brick.transform().position();
    vec3 scale = brick.transform().lossyScale();
    vec2 size = s->size * vec2(std::abs(scale.x), std::abs(scale.y));
    int tiles = std::max(1, static_cast<int>(s->tiling.x));
    float tileW = size.x / static_cast<float>(tiles);
    for (int i = 0; i < tiles; ++i) {
        float left = p.x - size.x / 2 + tileW * static_cast<float>(i);
        float bottom = p.y - size.y / 2;
        auto px = [&](float x) { return static_cast<float>(screen.x) / 2 + (x - c.x) * unit; };
        auto py = [&](float y) { return static_cast<float>(screen.y) / 2 - (y - c.y) * unit; };
        PixelBox b{static_cast<int>(std::ceil(px(left + 0.2f * tileW))),
                   static_cast<int>(std::ceil(py(bottom + 0.75f * size.y))),
                   static_cast<int>(px(left + 0.8f * tileW)),
                   static_cast<int>(py(bottom + 0.25f * size.y))};
        b.x0 = std::max(b.x0, 0);
        b.y0 = std::max(b.y0, 0);
        b.x1 = std::min(b.x1, screen.x - 1);
        b.y1 = std::min(b.y1, screen.y - 1);
        if (b.x0 <= b.x1 && b.y0 <= b.y1) out.push_back(b);
    }
    return out;
}

bool samePixel(const Image& a, const Image& b, int x, int y) {
    const uint8_t* pa = a.data() + 4 * (y * a.width() + x);
    const uint8_t* pb = b.data() + 4 * (y * b.width() + x);
    return std::equal(pa, pa + 3, pb);
}

// One frame drawn twice, with the guides and without: the guides show somewhere, and no
// pixel in the middle of any brick on screen changes.
TEST(TouchHelper, GuidesLeaveEveryBricksPixelsAsTheyAre) {
    for (glm::ivec2 screen : {glm::ivec2{540, 960}, glm::ivec2{1080, 1920}}) {
        SCOPED_TRACE(screen.x);
        test::Session g("endlessMode");
        g.app->input().setScreenSize(screen);
        g.step(40);
        GameObject* guides = g.app->find("TouchBoxes");
        ASSERT_NE(guides, nullptr);
        ASSERT_TRUE(guides->activeSelf()) << "the helper is on for a new player";
        Image on, off;
        std::string err;
        ASSERT_TRUE(renderToImage(*g.app, on, &err)) << err;
        guides->setActive(false);
        ASSERT_TRUE(renderToImage(*g.app, off, &err)) << err;
        ASSERT_EQ(on.width(), screen.x);
        ASSERT_EQ(on.height(), screen.y);

        int guidePixels = 0;
        for (int y = 0; y < screen.y; ++y)
            for (int x = 0; x < screen.x; ++x)
                guidePixels += !samePixel(on, off, x, y);
        EXPECT_GT(guidePixels, screen.x * screen.y / 100) << "the guides are drawn";

        int bricksSeen = 0, changed = 0;
        for (const auto& o : g.app->objects()) {
            bool brick =
                std::any_of(o->behaviours().begin(), o->behaviours().end(),
                            [](const auto& b) { return dynamic_cast<ColourBrick*>(b.get()); });
            if (!brick || o->destroyed()) continue;
            auto boxes = brickTileMiddles(*g.app, *o, screen);
            bricksSeen += !boxes.empty();
            for (const PixelBox& b : boxes)
                for (int y = b.y0; y <= b.y1; ++y)
                    for (int x = b.x0; x <= b.x1; ++x)
                        changed += !samePixel(on, off, x, y);
        }
        EXPECT_GE(bricksSeen, 3);
        EXPECT_EQ(changed, 0) << "brick pixels the guides changed";
    }
}

} // namespace
} // namespace hd
