// What the world draw hands the renderer: opaque pictures copied, tinted ones mixed, and no
// background fill under a backdrop that hides the whole view.
#include "media/image.h"
#include "screen/render.h"
#include "screen/ui_render.h"
#include "test_support.h"
#include "world/app.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace hd {
namespace {

TEST(PictureOpacity, OneTranslucentPixelMakesThePictureTranslucent) {
    struct Case {
        const char* name;
        int x, y;
        float alpha;
        bool opaque;
    };
    const Case cases[] = {
        {"every pixel full", 0, 0, 1, true},
        {"last pixel almost full", 4, 2, 254 / 255.f, false},
        {"first pixel clear", 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image img(5, 3);
        img.fill({0.2f, 0.4f, 0.6f, 1});
        img.set(c.x, c.y, {0.2f, 0.4f, 0.6f, c.alpha});
        EXPECT_EQ(img.opaque(), c.opaque);
    }
}

TEST(PictureOpacity, RepeatedLaysThePictureEdgeToEdge) {
    Image tile(2, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            tile.set(x, y, {x / 2.f, y / 3.f, 0.5f, 1});
    Image laid = repeated(tile, 3, 2);
    ASSERT_EQ(laid.width(), 6);
    ASSERT_EQ(laid.height(), 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(laid.at(x, y), tile.at(x % 2, y % 3)) << x << "," << y;
}

// A 100 x 200 renderer and a camera at (0, 0) seeing 10 units in height, on a green ground.
struct WorldDraw : ::testing::Test {
    std::unique_ptr<App> app;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    PictureRef white, soft;

    void SetUp() override { start(); }
    void TearDown() override { stop(); }
    void start() {
        stop();
        AppConfig cfg;
        cfg.screen = {100, 200};
        app = std::make_unique<App>(cfg);
        Image opaque(8, 8);
        opaque.fill(Color::white());
        white = app->pictures().add("white", opaque);
        Image edged = opaque;
        edged.set(0, 0, Color(1, 1, 1, 0.5f));
        soft = app->pictures().add("soft", edged);
        Camera& cam = app->createObject("Camera").addCamera();
        cam.orthoSize = 5;
        cam.background = Color::green();
        surface = SDL_CreateRGBSurfaceWithFormat(0, 100, 200, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_TRUE(renderer) << SDL_GetError();
    }
    void stop() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        renderer = nullptr;
        surface = nullptr;
    }

    SpriteRenderer& sprite(const char* name, PictureRef picture, vec2 size, Color tint, int order) {
        SpriteRenderer& s = app->createObject(name).addSprite();
        s.picture = picture;
        s.size = size;
        s.color = tint;
        s.order = order;
        return s;
    }
    // One frame of the whole output with the viewport given: what was handed over.
    DrawCounts draw(glm::ivec4 viewport) {
        TextureCache textures(renderer);
        TextCache texts(renderer);
        DrawCounts counts;
        textures.counts = &counts;
        // White to start with, so a bar left undrawn shows.
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
        drawFrame(renderer, textures, texts, *app, {100, 200}, viewport);
        SDL_RenderPresent(renderer);
        return counts;
    }
    glm::ivec3 pixel(int x, int y) const {
        const uint8_t* p =
            static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
};

const glm::ivec3 kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0};

TEST_F(WorldDraw, OpaqueSpritesAreCopiedAndTintedOrFadedOnesMixed) {
    // A red floor, 40 px square, under a blue square of 20 px whose picture and tint vary.
    struct Case {
        const char* name;
        bool opaquePicture;
        float alpha;
        bool copied;
    };
    const Case cases[] = {
        {"opaque picture at full alpha", true, 1, true},
        {"opaque picture faded", true, 0.5f, false},
        {"one translucent pixel", false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        sprite("Floor", white, {2, 2}, Color::red(), 0);
        sprite("Top", c.opaquePicture ? white : soft, {1, 1}, Color(0, 0, 1, c.alpha), 1);
        DrawCounts counts = draw({0, 0, 100, 200});
        EXPECT_NEAR(counts.opaque, 100 * 200 + 40 * 40 + (c.copied ? 20 * 20 : 0), 0.01)
            << "the ground, the floor and the top square when copied";
        EXPECT_NEAR(counts.blended, c.copied ? 0 : 20 * 20, 0.01);
        glm::ivec3 mid = pixel(50, 100);
        if (c.alpha < 1) {
            EXPECT_NEAR(mid.r, 128, 2) << "the floor shows through the faded square";
            EXPECT_NEAR(mid.b, 128, 2);
        } else {
            EXPECT_EQ(mid, kBlue);
        }
        EXPECT_EQ(pixel(50, 115), kRed) << "the floor round the square";
    }
}

TEST_F(WorldDraw, NoGroundUnderABackdropOverTheWholeViewButBarsRoundIt) {
    struct Case {
        const char* name;
        glm::ivec4 viewport;
        vec2 backdrop; // units
        float alpha;
        bool ground;
    };
    // Full height: 20 px a unit, the view 5 by 10 units. Letterboxed: 10 px a unit, 10 by 10.
    const glm::ivec4 full{0, 0, 100, 200}, boxed{0, 50, 100, 100};
    const Case cases[] = {
        {"backdrop over the view", full, {6, 11}, 1, false},
        {"backdrop narrower than the view", full, {4, 11}, 1, true},
        {"backdrop faded", full, {6, 11}, 0.5f, true},
        {"letterboxed, backdrop over the view", boxed, {12, 12}, 1, false},
        {"letterboxed, backdrop exactly the view", boxed, {10, 10}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        sprite("Backdrop", white, c.backdrop, Color(0, 0, 1, c.alpha), -100);
        DrawCounts counts = draw(c.viewport);
        double view = static_cast<double>(c.viewport.z) * c.viewport.w;
        float perUnit = static_cast<float>(c.viewport.w) / 10;
        double backdrop = std::min<double>(c.backdrop.x * perUnit, c.viewport.z) *
                          std::min<double>(c.backdrop.y * perUnit, c.viewport.w);
        double bars = 100 * 200 - view;
        EXPECT_NEAR(counts.opaque + counts.blended, bars + (c.ground ? view : 0) + backdrop, 0.01);
        // The left edge of the view: the ground beside a narrow backdrop, under a faded one.
        glm::ivec3 edge = pixel(0, c.viewport.y + c.viewport.w / 2);
        if (c.backdrop.x * perUnit < 100) {
            EXPECT_EQ(edge, kGreen);
        } else if (c.alpha < 1) {
            EXPECT_NEAR(edge.g, 128, 2);
            EXPECT_NEAR(edge.b, 128, 2);
        } else {
            EXPECT_EQ(edge, kBlue);
        }
        if (c.viewport.y > 0) {
            EXPECT_EQ(pixel(50, 10), kBlack) << "the bar above";
            EXPECT_EQ(pixel(50, 190), kBlack) << "the bar below";
        }
    }
}

// A thick picture (a coin) seen edge-on is a band as wide as its thickness, in a darker shade
// of its tint; face-on its face hides the rim. A flat one edge-on is next to nothing.
TEST_F(WorldDraw, AThickPictureSeenEdgeOnShowsItsRim) {
    struct Case {
        const char* name;
        float thickness; // units: 20 px a unit
        float turn;      // degrees about the vertical axis
        int widthMin, widthMax;
    };
    const Case cases[] = {
        {"flat, edge-on", 0, 90, 0, 1},
        {"thick, edge-on", 0.3f, 90, 5, 7},
        {"thick, face-on", 0.3f, 0, 20, 20},
        {"thick, half turned", 0.3f, 60, 13, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        SpriteRenderer& coin = sprite("Coin", white, {1, 1}, Color::red(), 0);
        coin.thickness = c.thickness;
        app->find("Coin")->transform().setRotation(
            glm::angleAxis(glm::radians(c.turn), vec3(0, 1, 0)));
        draw({0, 0, 100, 200});
        int width = 0;
        for (int x = 0; x < 100; ++x)
            if (pixel(x, 100) != kGreen) ++width;
        EXPECT_GE(width, c.widthMin);
        EXPECT_LE(width, c.widthMax);
        if (c.thickness > 0 && c.turn == 90) {
            glm::ivec3 mid = pixel(50, 100);
            EXPECT_GT(mid.r, 100) << "the rim is a darker red";
            EXPECT_LT(mid.r, 200);
        }
        if (c.turn == 0) {
            EXPECT_EQ(pixel(50, 100), kRed) << "the face, over its rim";
        }
    }
}

} // namespace
} // namespace hd
