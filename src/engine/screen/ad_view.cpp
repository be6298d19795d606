/*
 * Draws the local ad provider's banner or full-screen card over the game, from plain SDL geometry
 * and cached text textures. drawAdOverlay chooses which one, sets blending and clipping, and
 * passes a Painter to the matching draw function. Those functions lay things out from the area's
 * top-left with y downwards, mostly in dp, and the Painter adds the origin as each shape is
 * emitted. Later shapes cover earlier ones, so the order of calls is the stacking order. The
 * provider is only read: its clock and close state decide what the card shows.
 */
#include "screen/ad_view.h"

#include "providers/ads.h"
#include "screen/ui_render.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace hd {

namespace {

constexpr float kPi = 3.14159265f;

// Takes 0xRRGGBB: each cast keeps the low eight bits of the shifted value, so 0xF2B01E becomes
// 242, 176, 30.
SDL_Color rgb(unsigned hex, Uint8 a = 255) {
    return {static_cast<Uint8>(hex >> 16), static_cast<Uint8>(hex >> 8), static_cast<Uint8>(hex),
            a};
}

// Draws in the screen area with y downwards from its top-left, like the SDK's own views.
struct Painter {
    SDL_Renderer* r;
    TextCache& texts;
    glm::ivec2 screen;
    glm::ivec2 origin;

    float w() const { return static_cast<float>(screen.x); }
    float h() const { return static_cast<float>(screen.y); }
    // A length in "dp": 1/360 of the screen's width, so every phone sees the same card.
    float dp(float v) const { return v * w() / 360.f; }

    // The one place where origin is added. The shape methods take area coordinates and convert
    // them here; fan alone expects points already converted, and converting twice would shift a
    // shape by origin again.
    SDL_FPoint at(float x, float y) const {
        return {static_cast<float>(origin.x) + x, static_cast<float>(origin.y) + y};
    }

    // A convex outline fanned from its middle, one colour at the middle and one at the rim.
    void fan(const std::vector<SDL_FPoint>& rim, SDL_FPoint mid, SDL_Color in, SDL_Color out) {
        // Kept between frames: a banner up during play allocates nothing once warmed.
        static thread_local std::vector<SDL_Vertex> v;
        static thread_local std::vector<int> idx;
        v.clear();
        idx.clear();
        v.push_back({mid, in, {0, 0}});
        for (SDL_FPoint p : rim)
            v.push_back({p, out, {0, 0}});
        int n = static_cast<int>(rim.size());
        for (int i = 0; i < n; ++i) {
            // Vertex 0 is the middle, so rim point i is vertex 1 + i. The modulo closes the ring:
            // with four rim points the last triangle is 0, 4, 1. Callers therefore never repeat
            // the first point at the end.
            idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % n});
        }
        SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                           static_cast<int>(idx.size()));
    }

    void rect(float x, float y, float rw, float rh, SDL_Color c, float radius = 0) {
        roundRect(x, y, rw, rh, c, c, radius);
    }

    // Top colour to bottom colour.
    void gradient(float x, float y, float rw, float rh, SDL_Color top, SDL_Color bottom) {
        SDL_Vertex v[4] = {{at(x, y), top, {0, 0}},
                           {at(x + rw, y), top, {0, 0}},
                           {at(x + rw, y + rh), bottom, {0, 0}},
                           {at(x, y + rh), bottom, {0, 0}}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(r, nullptr, v, 4, idx, 6);
    }

    void roundRect(float x, float y, float rw, float rh, SDL_Color in, SDL_Color out,
                   float radius) {
        // No corner may take more than half the shorter side, or neighbouring arcs would cross.
        // Asking for half the height gives a pill. Neither side may be negative, since std::clamp
        // needs an upper bound that is not below the lower.
        radius = std::clamp(radius, 0.f, std::min(rw, rh) / 2);
        static thread_local std::vector<SDL_FPoint> rim;
        rim.clear();
        // Eight steps put nine points on each corner, 36 in all; a square corner needs only one,
        // which leaves a four-point rim.
        const int steps = radius > 0 ? 8 : 0;
        // Corners clockwise from the top-left, each a quarter circle.
        const float cx[4] = {x + radius, x + rw - radius, x + rw - radius, x + radius};
        const float cy[4] = {y + radius, y + radius, y + rh - radius, y + rh - radius};
        for (int c = 0; c < 4; ++c) {
            for (int s = 0; s <= steps; ++s) {
                // Corner 0 starts at pi, pointing left, and turns towards the top, because a
                // negative sine is up when y grows downwards. Each later corner starts a quarter
                // turn further on. The test on steps avoids dividing by zero for square corners.
                float a = kPi * (1.f + 0.5f * static_cast<float>(c)) +
                          (steps ? 0.5f * kPi * static_cast<float>(s) / steps : 0.f);
                rim.push_back(at(cx[c] + radius * std::cos(a), cy[c] + radius * std::sin(a)));
            }
        }
        fan(rim, at(x + rw / 2, y + rh / 2), in, out);
    }

    void circle(float cx, float cy, float radius, SDL_Color c) {
        static thread_local std::vector<SDL_FPoint> rim;
        rim.clear();
        for (int s = 0; s < 32; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / 32;
            rim.push_back(at(cx + radius * std::cos(a), cy + radius * std::sin(a)));
        }
        fan(rim, at(cx, cy), c, c);
    }

    // The average of the corners lies inside any triangle, so the fan around it covers the shape
    // exactly.
    void triangle(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color col) {
        fan({at(a.x, a.y), at(b.x, b.y), at(c.x, c.y)},
            at((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3), col, col);
    }

    // Text whose anchor point is at (x, y): ax and ay are 0 (left / top), 0.5 or 1.
    glm::ivec2 text(const std::string& s, float px, SDL_Color c, float x, float y, float ax = 0.5f,
                    float ay = 0.5f, bool bold = false) {
        glm::ivec2 size{0, 0};
        SDL_Texture* tex =
            texts.get(s, static_cast<int>(std::lround(px)), bold, TextAlign::Center, size);
        if (!tex) return size;
        // The anchor is a share of the text's own size: with ax = 1 a text 80 pixels wide starts
        // 80 to the left of x, with 0.5 it starts 40 to the left.
        SDL_FPoint p = at(x - ax * static_cast<float>(size.x), y - ay * static_cast<float>(size.y));
        // Whole pixels keep the glyphs crisp.
        SDL_Rect dst{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)), size.x,
                     size.y};
        // The cache is asked for a text without naming a colour, and a texture keeps its
        // modulation until it is changed, so both are set before every copy.
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        SDL_RenderCopy(r, tex, nullptr, &dst);
        return size;
    }

    // The small yellow "Ad" badge every ad carries.
    void adBadge(float x, float y, float height) {
        float bw = height * 1.6f;
        rect(x, y, bw, height, rgb(0xF2B01E), height * 0.2f);
        text("Ad", height * 0.68f, rgb(0x202124), x + bw / 2, y + height / 2, 0.5f, 0.5f, true);
    }

    // The card's close button, from the provider's own hit area so eye and finger agree.
    void closeArea(const LocalAdProvider& ads, float& x, float& y, float& bw, float& bh) const {
        vec2 lo, hi;
        ads.closeButtonRect(screen, lo, hi);
        x = lo.x;
        // The provider measures y upwards from the bottom, so hi.y is the button's top edge. On a
        // screen 800 high, a button from 700 to 740 gets y = 60 and a height of 40.
        y = h() - hi.y;
        bw = hi.x - lo.x;
        bh = hi.y - lo.y;
    }
};

// The height follows the width alone: 720 pixels across gives a strip 112.5 high, resting on the
// bottom edge.
void drawBanner(Painter& p) {
    // The standard 320x50 banner, stretched across the width.
    float bh = p.w() * 50.f / 320.f;
    float y = p.h() - bh;
    p.gradient(0, y, p.w(), bh, rgb(0xFAFAFA), rgb(0xE8EAED));
    // On screens narrower than 360 pixels one dp is less than a pixel; the floor keeps the
    // dividing line visible.
    p.rect(0, y, p.w(), std::max(1.f, p.dp(1)), rgb(0xBDC1C6));
    p.adBadge(p.dp(6), y + p.dp(5), p.dp(11));
    // An advertiser's icon, the line of text and a call to action, as test banners have.
    float icon = bh * 0.62f;
    p.rect(p.dp(30), y + (bh - icon) / 2, icon, icon, rgb(0x5F6368), icon * 0.2f);
    p.text("AD", icon * 0.42f, rgb(0xFFFFFF), p.dp(30) + icon / 2, y + bh / 2, 0.5f, 0.5f, true);
    float textX = p.dp(30) + icon + p.dp(10);
    p.text("Test banner", bh * 0.30f, rgb(0x202124), textX, y + bh * 0.40f, 0, 0.5f, true);
    p.text("Local ad provider", bh * 0.20f, rgb(0x5F6368), textX, y + bh * 0.70f, 0, 0.5f);
    float bw = p.dp(70), bth = bh * 0.5f;
    p.rect(p.w() - bw - p.dp(10), y + (bh - bth) / 2, bw, bth, rgb(0x1A73E8), bth / 2);
    p.text("Open", bth * 0.5f, rgb(0xFFFFFF), p.w() - bw / 2 - p.dp(10), y + bh / 2, 0.5f, 0.5f,
           true);
}

// The badge runs from 20 to 36 dp down, so the title is centred on 28. The factor 1.6 repeats
// adBadge's width ratio; change both together or the gap between badge and title changes.
void drawTopLabel(Painter& p, const std::string& title) {
    p.adBadge(p.dp(16), p.dp(20), p.dp(16));
    p.text(title, p.dp(17), rgb(0xFFFFFF), p.dp(16) + p.dp(16) * 1.6f + p.dp(8), p.dp(28), 0, 0.5f,
           true);
}

void drawInterstitial(Painter& p, const LocalAdProvider& ads) {
    p.gradient(0, 0, p.w(), p.h(), rgb(0x202124), rgb(0x111214));
    drawTopLabel(p, "Test ad");

    // The advertiser's card in the middle.
    float cw = p.dp(300), ch = p.dp(330);
    float cx = (p.w() - cw) / 2, cy = (p.h() - ch) / 2;
    p.rect(cx, cy, cw, ch, rgb(0xFFFFFF), p.dp(14));
    // Only the top half of this strip stays visible: the gradient starts 14 dp down, in the same
    // blue, and hides the lower rounded corners without a seam.
    p.rect(cx, cy, cw, p.dp(28), rgb(0x8AB4F8), p.dp(14));
    p.gradient(cx, cy + p.dp(14), cw, p.dp(130), rgb(0x8AB4F8), rgb(0x4285F4));
    float icon = p.dp(72);
    // The gradient ends at 14 + 130 = 144 dp, and the icon is centred on that edge, half on the
    // picture and half on the white.
    float ix = p.w() / 2 - icon / 2, iy = cy + p.dp(144) - icon / 2;
    p.rect(ix - p.dp(3), iy - p.dp(3), icon + p.dp(6), icon + p.dp(6), rgb(0xFFFFFF), p.dp(18));
    p.rect(ix, iy, icon, icon, rgb(0x34A853), p.dp(16));
    p.text("AD", p.dp(30), rgb(0xFFFFFF), p.w() / 2, iy + icon / 2, 0.5f, 0.5f, true);
    p.text("Sample Advertiser", p.dp(20), rgb(0x202124), p.w() / 2, cy + p.dp(205), 0.5f, 0.5f,
           true);
    p.text("A test ad from the local ad provider.", p.dp(12), rgb(0x5F6368), p.w() / 2,
           cy + p.dp(232));
    p.text("\u2605\u2605\u2605\u2605\u2606  4.0", p.dp(13), rgb(0xF2B01E), p.w() / 2,
           cy + p.dp(254));
    float bw = p.dp(200), bh = p.dp(40);
    p.rect((p.w() - bw) / 2, cy + ch - bh - p.dp(18), bw, bh, rgb(0x1A73E8), bh / 2);
    p.text("Install", p.dp(16), rgb(0xFFFFFF), p.w() / 2, cy + ch - bh / 2 - p.dp(18), 0.5f, 0.5f,
           true);

    // The close button: a countdown first, then the cross.
    float x, y, w, h;
    p.closeArea(ads, x, y, w, h);
    if (ads.canClose()) {
        p.circle(x + w / 2, y + h / 2, w / 2, rgb(0xFFFFFF, 235));
        p.text("\u00D7", h * 0.75f, rgb(0x202124), x + w / 2, y + h / 2, 0.5f, 0.55f, true);
    } else {
        // Rounded up, so 2.3 seconds left reads 3. The floor of 1 below keeps a zero from showing
        // while the provider still refuses to close.
        int left = static_cast<int>(
            std::ceil(LocalAdProvider::kInterstitialCloseAfter - ads.cardSeconds()));
        p.circle(x + w / 2, y + h / 2, w / 2, rgb(0x5F6368, 200));
        p.text(std::to_string(std::max(1, left)), h * 0.45f, rgb(0xE8EAED), x + w / 2, y + h / 2,
               0.5f, 0.5f, true);
    }
    p.text("Local test ad \u00B7 no network used", p.dp(11), rgb(0x9AA0A6), p.w() / 2,
           p.h() - p.dp(24));
}

void drawRewarded(Painter& p, const LocalAdProvider& ads) {
    p.rect(0, 0, p.w(), p.h(), rgb(0x000000));
    drawTopLabel(p, "Test ad");
    p.text("Rewarded video", p.dp(12), rgb(0x9AA0A6), p.dp(16), p.dp(50), 0, 0.5f);

    // The "video": a 16:9 picture with a play mark.
    float vh = p.w() * 9.f / 16.f, vy = (p.h() - vh) / 2 - p.dp(20);
    p.gradient(0, vy, p.w(), vh, rgb(0x3C4A6B), rgb(0x151B2B));
    // Clamped because the card's clock may run past the video's length, which would push the bar
    // beyond the screen's edge.
    float t = std::clamp(ads.cardSeconds() / LocalAdProvider::kVideoSeconds, 0.f, 1.f);
    float cx = p.w() / 2, cy = vy + vh / 2, s = p.dp(30);
    p.circle(cx, cy, s * 1.3f, rgb(0xFFFFFF, 50));
    p.triangle({cx - s * 0.45f, cy - s * 0.6f}, {cx + s * 0.65f, cy},
               {cx - s * 0.45f, cy + s * 0.6f}, rgb(0xFFFFFF, 230));
    p.text("Test video", p.dp(15), rgb(0xE8EAED), cx, vy + vh - p.dp(22), 0.5f, 0.5f, true);

    // Progress under the picture.
    float barY = vy + vh, barH = p.dp(5);
    p.rect(0, barY, p.w(), barH, rgb(0x3C4043));
    p.rect(0, barY, p.w() * t, barH, rgb(0xF2B01E));
    // Rounding up keeps "Reward in 1 s" until the full time has passed. The wording follows the
    // clock alone; nothing here grants the reward.
    int left = static_cast<int>(std::ceil(LocalAdProvider::kVideoSeconds - ads.cardSeconds()));
    std::string reward = "Reward earned";
    if (left > 0) {
        reward = "Reward in ";
        reward += std::to_string(left);
        reward += " s";
    }
    p.text(reward, p.dp(22), rgb(0xFFFFFF), p.w() / 2, barY + p.dp(40), 0.5f, 0.5f, true);
    p.text("Watch to the end to earn your reward", p.dp(12), rgb(0x9AA0A6), p.w() / 2,
           barY + p.dp(68));

    // Skip: allowed at once, at the price of the reward.
    float x, y, w, h;
    p.closeArea(ads, x, y, w, h);
    p.rect(x, y, w, h, rgb(0x3C4043, 230), h / 2);
    p.text("Skip \u00D7", h * 0.48f, rgb(0xFFFFFF), x + w / 2, y + h / 2, 0.5f, 0.5f, true);
    // Anchored at its top-right corner, so the line ends flush with the button and grows
    // leftwards.
    p.text("Close now and you lose the reward", p.dp(11), rgb(0xBDC1C6), x + w, y + h + p.dp(10),
           1.f, 0.f);
}

} // namespace

void drawAdOverlay(SDL_Renderer* r, TextCache& texts, const LocalAdProvider& ads, glm::ivec2 screen,
                   glm::ivec2 origin) {
    // Leaves before any renderer state is touched, so a frame without an ad has nothing to
    // restore.
    if ((!ads.bannerShown() && !ads.cardShown()) || screen.x <= 0 || screen.y <= 0) return;
    SDL_BlendMode before;
    SDL_GetRenderDrawBlendMode(r, &before);
    // Untextured geometry uses the renderer's blend mode; without blending, translucent shapes
    // such as the disc behind the play mark would come out solid.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    // Sizes follow the width, so on a wide, low area the card can be taller than the screen: at
    // 800 by 360 it is about 733 high. The clip keeps it inside the area.
    SDL_Rect clip{origin.x, origin.y, screen.x, screen.y};
    SDL_RenderSetClipRect(r, &clip);
    Painter p{r, texts, screen, origin};
    // The card covers the banner, as the SDK's screen covers the app's.
    if (ads.cardShown()) {
        // Every kind other than Interstitial is drawn as the rewarded video, so a new kind of card
        // needs its own branch.
        if (ads.card() == LocalAdProvider::Card::Interstitial)
            drawInterstitial(p, ads);
        else
            drawRewarded(p, ads);
    } else {
        drawBanner(p);
    }
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, before);
}

} // namespace hd
