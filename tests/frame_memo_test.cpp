// A frame drawn on top of the last one's kept start shows what a frame drawn afresh shows.
#include "launcher/host.h"
#include "media/image.h"
#include "screen/draw_list.h"
#include "screen/render.h"
#include "test_support.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace hd {
namespace {

// Fills on a 4 x 2 picture, by frame: the first fill of a frame covers it all unless it says.
struct FillFrame {
    std::vector<SDL_Rect> rects;
    std::vector<Uint8> shades;
    bool covers = true;
};

struct Fills {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    FrameMemo memo;
    int saves = 0, restores = 0;

    Fills() {
        size_t bytes = static_cast<size_t>(surface->pitch) * surface->h;
        memo.save = [this, bytes](std::vector<uint8_t>& to) {
            ++saves;
            auto* p = static_cast<uint8_t*>(surface->pixels);
            to.assign(p, p + bytes);
        };
        memo.restore = [this](const std::vector<uint8_t>& from) {
            ++restores;
            std::memcpy(surface->pixels, from.data(), from.size());
        };
    }
    ~Fills() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    std::vector<uint8_t> draw(const FillFrame& f, FrameMemo* m) {
        {
            DrawList list(renderer, m);
            for (size_t i = 0; i < f.rects.size(); ++i) {
                list.fill(f.rects[i], {f.shades[i], 0, 0, 255});
                if (i == 0 && f.covers) list.covered();
            }
        }
        SDL_RenderFlush(renderer);
        auto* p = static_cast<uint8_t*>(surface->pixels);
        return {p, p + static_cast<size_t>(surface->pitch) * surface->h};
    }
};

TEST(FrameMemo, FramesOverAKeptStartMatchFramesDrawnAfresh) {
    const SDL_Rect all{0, 0, 4, 2}, left{0, 0, 2, 2}, dot{3, 1, 1, 1}, otherDot{2, 0, 1, 1};
    const FillFrame base{{all, left, dot}, {10, 20, 30}};
    struct Case {
        const char* name;
        std::vector<FillFrame> frames;
        int restores; // frames that took a kept start back
    };
    const Case cases[] = {
        {"the same frame again and again", {base, base, base, base}, 2},
        {"the last draw moves", {base, base, {{all, left, otherDot}, {10, 20, 30}}, base}, 1},
        {"a frame shorter than the kept start", {base, base, {{all, left}, {10, 20}}, base}, 1},
        {"a longer frame", {base, base, {{all, left, dot, left}, {10, 20, 30, 40}}, base}, 2},
        {"the first draw changes", {base, base, {{all, left, dot}, {11, 20, 30}}, base}, 0},
        {"a changed start is kept as long as the last",
         {base, base, {{all, left, dot, dot}, {11, 20, 30, 40}}, {{all, left, dot}, {11, 20, 30}}},
         1},
        {"a start that covers nothing is never kept",
         {{{left, dot}, {20, 30}, false}, {{left, dot}, {20, 30}, false}, {{left}, {20}, false}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fills kept, fresh;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            // The afresh picture starts from what the kept one showed, as a screen does.
            std::memcpy(fresh.surface->pixels, kept.surface->pixels,
                        static_cast<size_t>(kept.surface->pitch) * kept.surface->h);
            std::vector<uint8_t> a = kept.draw(c.frames[i], &kept.memo);
            std::vector<uint8_t> b = fresh.draw(c.frames[i], nullptr);
            EXPECT_EQ(a, b) << "frame " << i;
        }
        EXPECT_EQ(kept.restores, c.restores);
    }
}

// A scene played by the autoplayer, unharmed, on a screen of the given size.
std::unique_ptr<Host> autoplaying(const char* scene, glm::ivec2 screen) {
    Options o;
    o.scene = scene;
    o.autoplay = true;
    o.invincible = true;
    int code = 0;
    return Host::load(o, screen, false, code);
}

// The game's own screens, drawn frame after frame into one picture and afresh into another:
// a run whose world moves under a still backdrop, and the home screen that stands still, then
// consents and starts a run when autoplay presses its buttons.
TEST(FrameMemo, TheGamesScreensShowWhatAFreshDrawShows) {
    for (const char* scene : {"endlessMode", "Home"}) {
        SCOPED_TRACE(scene);
        std::unique_ptr<Host> host = autoplaying(scene, {270, 480});
        ASSERT_TRUE(host);
        OffscreenFrame frame({270, 480});
        std::string err;
        ASSERT_TRUE(frame.ready(&err)) << err;
        std::vector<InputEvent> none;
        int differing = 0;
        for (int i = 0; i < 150; ++i) {
            none.clear();
            host->frame(test::kFrame, none);
            frame.draw(host->app());
            Image kept, fresh;
            frame.read(kept);
            ASSERT_TRUE(renderToImage(host->app(), fresh, &err)) << err;
            ASSERT_EQ(kept.width(), fresh.width());
            if (std::memcmp(kept.data(), fresh.data(),
                            static_cast<size_t>(kept.width()) * kept.height() * 4) != 0)
                ++differing;
        }
        EXPECT_EQ(differing, 0);
    }
}

// Drawing is looking: a state drawn afresh twice shows the same both times, whether by a
// picture that keeps its textures from frame to frame or by one made for it, at a phone's
// size, over the frames a run and the home screen start with (their panels popping in).
TEST(FrameMemo, AStateDrawnTwiceShowsTheSame) {
    for (const char* scene : {"endlessMode", "Home"}) {
        SCOPED_TRACE(scene);
        std::unique_ptr<Host> host = autoplaying(scene, {540, 960});
        ASSERT_TRUE(host);
        std::vector<InputEvent> none;
        std::string err;
        OffscreenFrame kept({540, 960}, false);
        ASSERT_TRUE(kept.ready(&err)) << err;
        auto differing = [](const Image& a, const Image& b) {
            size_t n = 0;
            for (size_t i = 0; i < static_cast<size_t>(a.width()) * a.height() * 4; ++i)
                n += a.data()[i] != b.data()[i];
            return n;
        };
        for (int i = 0; i < 40; ++i) {
            none.clear();
            host->frame(test::kFrame, none);
            Image fresh, first, second;
            ASSERT_TRUE(renderToImage(host->app(), fresh, &err)) << err;
            kept.draw(host->app());
            kept.read(first);
            kept.draw(host->app());
            kept.read(second);
            ASSERT_EQ(differing(fresh, first), 0u) << "frame " << i;
            ASSERT_EQ(differing(first, second), 0u) << "frame " << i;
        }
    }
}

// A tinted blended copy the draw list mixes in itself lays down the bytes the renderer's copy
// would, wherever the copy lands and however the renderer cuts it.
TEST(DrawList, ATintedCopyMixedByTheListMatchesTheRenderers) {
    constexpr int kW = 12, kH = 6;
    // Every alpha from clear to opaque, over colours that round differently.
    std::vector<uint8_t> picture(kW * kH * 4);
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint8_t>(seed >> 16);
    };
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = next();
    for (int i = 0; i < kW * kH; i += 5)
        picture[i * 4 + 3] = i % 2 ? 0 : 255;
    std::vector<uint8_t> under(16 * 10 * 4);
    for (uint8_t& b : under)
        b = next();

    struct Case {
        const char* name;
        SDL_Color tint;
        SDL_Rect src;
        SDL_FRect dst;
        const SDL_Rect* viewport;
        const SDL_Rect* clip;
    };
    const SDL_Rect offset{3, 2, 11, 7}, cut{1, 1, 5, 3};
    const Case cases[] = {
        {"tinted and faded", {200, 90, 17, 128}, {0, 0, kW, kH}, {2, 1, kW, kH}, nullptr, nullptr},
        {"tinted, opaque", {10, 250, 128, 255}, {0, 0, kW, kH}, {2, 1, kW, kH}, nullptr, nullptr},
        {"faded alone", {255, 255, 255, 77}, {0, 0, kW, kH}, {2, 1, kW, kH}, nullptr, nullptr},
        {"white, left to the renderer",
         {255, 255, 255, 255},
         {0, 0, kW, kH},
         {2, 1, kW, kH},
         nullptr,
         nullptr},
        {"a part of the picture",
         {90, 180, 240, 200},
         {3, 2, 5, 3},
         {7, 4, 5, 3},
         nullptr,
         nullptr},
        {"off the screen's edges",
         {90, 180, 240, 200},
         {0, 0, kW, kH},
         {-4, 7, kW, kH},
         nullptr,
         nullptr},
        {"cut by the clip", {90, 180, 240, 200}, {0, 0, kW, kH}, {0, 0, kW, kH}, nullptr, &cut},
        {"inside a viewport, clipped",
         {90, 180, 240, 200},
         {0, 0, kW, kH},
         {-1, 1, kW, kH},
         &offset,
         &cut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> shown[2];
        for (int mixedByList = 0; mixedByList < 2; ++mixedByList) {
            SDL_Surface* screen =
                SDL_CreateRGBSurfaceWithFormat(0, 16, 10, 32, SDL_PIXELFORMAT_RGBA32);
            ASSERT_NE(screen, nullptr);
            ASSERT_EQ(screen->pitch, 16 * 4);
            std::memcpy(screen->pixels, under.data(), under.size());
            SDL_Renderer* r = SDL_CreateSoftwareRenderer(screen);
            SDL_Texture* t =
                SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kW, kH);
            SDL_UpdateTexture(t, nullptr, picture.data(), kW * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            if (c.viewport) SDL_RenderSetViewport(r, c.viewport);
            {
                DrawList list(r);
                if (mixedByList) list.target(screen);
                list.clip(c.clip);
                list.copy(t, c.src, c.dst, 0, 0, c.tint, false, picture.data(), kW * 4);
            }
            SDL_RenderFlush(r);
            auto* p = static_cast<uint8_t*>(screen->pixels);
            shown[mixedByList].assign(p, p + under.size());
            SDL_DestroyTexture(t);
            SDL_DestroyRenderer(r);
            SDL_FreeSurface(screen);
        }
        EXPECT_NE(shown[0], under);
        EXPECT_EQ(shown[1], shown[0]);
    }
}

} // namespace
} // namespace hd
