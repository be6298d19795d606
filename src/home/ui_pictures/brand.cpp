// The game's emblem and the tiles of the studio's other games.
#include "home/ui_pictures/kit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace hd::ui_pictures {

namespace {

// The four zone colours, in the order the zones sit on screen.
constexpr Color kZoneGreen{0.24f, 0.88f, 0.42f};
constexpr Color kZoneBlue{0.24f, 0.55f, 1.0f};
constexpr Color kZoneYellow{1.0f, 0.9f, 0.1f};
constexpr Color kZonePink{1.0f, 0.37f, 0.71f};

constexpr int kPromo = 160;

// The rounded-square shape of an app icon.
const Box kAppTile{{3, 3}, {kPromo - 3.0f, kPromo - 3.0f}, 36};

void paintAppTile(Canvas& img, Color top, Color bottom) {
    paint(img, kAppTile, vertical(top, bottom, 3, kPromo - 3));
}

// A soft light rim, laid last so it edges whatever reaches the tile's border.
void paintAppTileEdge(Canvas& img) {
    paint(img, Grown{Outline{kAppTile, 3}, -0.5f}, grey(1, 0.18f));
}

} // namespace

// The emblem: a glossy ball split into the four zone colours by two great circles, tilted
// so the split curves over the ball and shows it is round.
void paintEmblem(Canvas& img, vec2 c, float r) {
    const quat tilt = glm::angleAxis(-0.12f, vec3(1, 0, 0)) * glm::angleAxis(0.2f, vec3(0, 1, 0));
    const vec3 light = glm::normalize(vec3(-0.5f, -0.65f, 0.75f));
    const Color zones[4] = {kZoneGreen, kZoneBlue, kZoneYellow, kZonePink};
    paint(img, Circle{c, r + 1.5f}, {0.04f, 0.04f, 0.12f, 0.9f});
    paint(img, Circle{c, r}, [&](vec2 p) {
        vec2 uv = (p - c) / r;
        vec3 n(uv.x, uv.y, std::sqrt(std::max(0.0f, 1 - glm::dot(uv, uv))));
        vec3 m = tilt * n;
        // Which quarter, and how far (in pixels) to the nearest seam.
        float u = (m.x + m.y) * 0.7071f, v = (m.x - m.y) * 0.7071f;
        Color base = zones[(u > 0 ? 0 : 2) + (v > 0 ? 0 : 1)];
        float seam = std::min(std::abs(u), std::abs(v)) * r;
        float white = std::clamp(2.6f - seam, 0.0f, 1.0f) * 0.9f;
        float diffuse = std::max(0.0f, glm::dot(n, light));
        float rim = std::pow(1 - n.z, 3.0f);
        Color lit = shadeOf(base, 0.58f + 0.5f * diffuse - 0.25f * rim);
        lit = lerpColor(lit, grey(0.97f), white);
        return Color(std::min(lit.r, 1.f), std::min(lit.g, 1.f), std::min(lit.b, 1.f), 1);
    });
    paint(img, Ellipse{c + r * vec2(-0.3f, -0.45f), {r * 0.52f, r * 0.3f}, -0.5f},
          vertical(grey(1, 0.55f), grey(1, 0.02f), c.y - r * 0.78f, c.y - r * 0.12f));
    paint(img, Ellipse{c + r * vec2(-0.45f, -0.55f), {r * 0.13f, r * 0.06f}, -0.75f},
          grey(1, 0.95f));
    paint(img, Outline{Circle{c, r * 0.96f}, 1.5f}, grey(1, 0.12f));
}

Image paintLogoBall() {
    const int size = 192;
    Canvas img(size, size);
    paintEmblem(img, vec2(size / 2.0f), size / 2.0f - 3);
    return img.image();
}

// Brasswick: a brass cogwheel with a candle flame burning in its heart.
Image paintBrasswickPromo() {
    Canvas img(kPromo, kPromo);
    paintAppTile(img, {0.45f, 0.12f, 0.16f, 1}, {0.18f, 0.04f, 0.1f, 1});
    const vec2 c(80, 84);
    paint(img, Circle{c, 64}, [&](vec2 p) {
        float t = glm::length(p - c) / 64;
        return Color(1, 0.55f, 0.15f, 0.35f * (1 - t) * (1 - t));
    });
    Cover cog(kPromo, kPromo);
    cog.add(Circle{c, 46});
    for (int i = 0; i < 10; ++i) {
        float a = i * kPi / 5;
        cog.add(TurnedBox{polar(c, 50, a), {9, 9}, 3, a});
    }
    cog.cut(Circle{c, 30});
    auto light = diagonalLight(c, 56);
    paintCover(img, cog, 3, [](vec2) { return grey(0, 0.35f); });
    paintCover(img, cog, 0, [&](vec2 p) {
        return lerpColor(Color(0.62f, 0.36f, 0.08f), Color(1, 0.84f, 0.42f), light(p));
    });
    paint(img, Outline{Circle{c, 38}, 2}, {0.5f, 0.28f, 0.05f, 0.8f});
    for (int i = 0; i < 5; ++i) {
        vec2 b = polar(c, 38, i * 2 * kPi / 5 - kPi / 2);
        paint(img, Circle{b, 3}, {0.45f, 0.24f, 0.04f, 1});
    }
    // The flame.
    paint(img, dropShape(c + vec2(0, 8), 15, 40), [&](vec2 p) {
        return lerpColor(Color(1, 0.9f, 0.3f), Color(1, 0.35f, 0.1f), (p.y - 50) / 50);
    });
    paint(img, dropShape(c + vec2(0, 12), 8, 24), {1, 0.98f, 0.8f, 1});
    paintAppTileEdge(img);
    return img.image();
}

// Quenta: a night sky over hills, with a pink moon and stars.
Image paintQuentaPromo() {
    Canvas img(kPromo, kPromo);
    paintAppTile(img, {0.2f, 0.1f, 0.5f, 1}, {0.1f, 0.5f, 0.75f, 1});
    paint(img, Circle{{98, 56}, 42}, [](vec2 p) {
        float t = glm::length(p - vec2(98, 56)) / 42;
        return Color(1, 0.6f, 0.85f, 0.4f * (1 - t));
    });
    Cover moon(kPromo, kPromo);
    moon.add(Circle{{98, 56}, 28}).cut(Circle{{112, 46}, 24});
    paintCover(img, moon, 0, vertical({1, 0.85f, 0.95f, 1}, {1, 0.5f, 0.75f, 1}, 28, 84));
    for (vec2 s : {vec2(36, 36), vec2(60, 62), vec2(130, 104), vec2(28, 78)})
        paint(img, Poly{starOutline(s, 7, 2.2f, 4), 0.5f}, grey(1, 0.95f));
    for (vec2 s : {vec2(50, 24), vec2(124, 22), vec2(76, 38)})
        paint(img, Circle{s, 1.8f}, grey(1, 0.8f));
    // Two hills, the far one bluer, cut off by the tile's corners.
    auto far = vertical({0.3f, 0.5f, 0.9f, 1}, {0.15f, 0.3f, 0.7f, 1}, 110, 160);
    paint(img, Both{kAppTile, Circle{{40, 190}, 80}}, far);
    paint(img, Both{kAppTile, Circle{{150, 200}, 80}}, far);
    paint(img, Both{kAppTile, Circle{{100, 230}, 96}},
          vertical({0.2f, 0.85f, 0.6f, 1}, {0.05f, 0.45f, 0.4f, 1}, 134, 160));
    paintAppTileEdge(img);
    return img.image();
}

} // namespace hd::ui_pictures
