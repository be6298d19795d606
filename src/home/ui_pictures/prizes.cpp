// The coin and gem of the counters, the badges and the prize wheel.
#include "home/ui_pictures/kit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace hd::ui_pictures {

namespace {

const Color kGoldDark{0.55f, 0.31f, 0.03f, 1};
const Color kGoldLight{1.0f, 0.93f, 0.5f, 1};
const Color kGold{0.98f, 0.72f, 0.13f, 1};

// A gold coin with a raised rim and an embossed star.
void paintCoinAt(Canvas& img, vec2 c, float r) {
    auto light = diagonalLight(c, r);
    paint(img, Circle{c, r}, kGoldDark);
    paint(img, Circle{c, r * 0.95f},
          [&](vec2 p) { return lerpColor(kGold, kGoldLight, light(p)); });
    paint(img, Circle{c, r * 0.76f}, shadeOf(kGold, 0.78f));
    paint(img, Circle{c, r * 0.72f}, [&](vec2 p) {
        return lerpColor(Color(1, 0.84f, 0.32f), Color(0.88f, 0.58f, 0.08f), light(p));
    });
    auto star = starOutline(c, r * 0.45f, r * 0.2f, 5);
    Poly shadow{star, r * 0.03f};
    for (vec2& p : shadow.pts)
        p += vec2(r * 0.03f, r * 0.04f);
    paint(img, shadow, withAlpha(kGoldDark, 0.8f));
    paint(img, Poly{star, r * 0.03f},
          [&](vec2 p) { return lerpColor(Color(1, 0.8f, 0.25f), kGoldLight, light(p)); });
    // A band of sheen across the face and a glint on the rim.
    paint(img,
          Both{Circle{c, r * 0.95f},
               TurnedBox{c + r * vec2(-0.22f, -0.22f), {r * 0.1f, r * 1.2f}, r * 0.1f, kPi / 4}},
          grey(1, 0.22f));
    paint(img, Outline{Circle{c, r - 1}, 2}, {0.35f, 0.18f, 0.02f, 0.7f});
    paint(img, Ellipse{c + r * vec2(-0.47f, -0.55f), {r * 0.14f, r * 0.055f}, -0.7f},
          grey(1, 0.9f));
}

// Rays round a centre, every other one lighter: the burst behind a prize.
void paintStarburst(Canvas& img, vec2 c, float outer, float inner, int rays, Color a, Color b) {
    paint(img, Poly{starOutline(c, outer, inner, rays), 2}, a);
    for (int i = 0; i < rays; i += 2) {
        float at = -kPi / 2 + 2 * kPi * i / rays;
        paint(img,
              Poly{{c, polar(c, inner, at - kPi / rays), polar(c, outer, at),
                    polar(c, inner, at + kPi / rays)},
                   0},
              b);
    }
}

constexpr int kWheel = 512;

} // namespace

// The game's coin at the size of the counters and the shop, where it is seen up close.
Image paintUiCoin() {
    Canvas img(128, 128);
    paintCoinAt(img, {64, 64}, 62);
    return img.image();
}

Image paintUiGem() {
    Canvas img(128, 128);
    // A brilliant seen from the side: a crown of facets over a long pavilion.
    const vec2 t0(36, 24), t1(64, 24), t2(92, 24);
    const vec2 g0(6, 50), g1(34, 50), g2(64, 50), g3(94, 50), g4(122, 50), tip(64, 120);
    const Color outline{0.03f, 0.14f, 0.36f, 1};
    paint(img, Grown{Poly{{t0, t2, g4, tip, g0}, 0}, 2.5f}, outline);
    struct Facet {
        std::vector<vec2> pts;
        Color color;
    };
    const Facet facets[] = {
        {{g0, t0, g1}, {0.6f, 0.93f, 1, 1}},       {{t0, t1, g1}, {0.85f, 0.99f, 1, 1}},
        {{t1, g2, g1}, {0.5f, 0.86f, 1, 1}},       {{t1, g3, g2}, {0.42f, 0.8f, 1, 1}},
        {{t1, t2, g3}, {0.66f, 0.93f, 1, 1}},      {{t2, g4, g3}, {0.32f, 0.72f, 0.98f, 1}},
        {{g0, g1, tip}, {0.3f, 0.74f, 1, 1}},      {{g1, g2, tip}, {0.18f, 0.56f, 0.94f, 1}},
        {{g2, g3, tip}, {0.12f, 0.46f, 0.88f, 1}}, {{g3, g4, tip}, {0.06f, 0.32f, 0.76f, 1}},
    };
    for (const Facet& f : facets)
        paint(img, Poly{f.pts, 0.3f}, f.color);
    for (const Facet& f : facets)
        for (size_t i = 0; i < f.pts.size(); ++i)
            paint(img, Capsule{f.pts[i], f.pts[(i + 1) % f.pts.size()], 0.6f}, grey(1, 0.3f));
    paint(img, Poly{starOutline({40, 36}, 11, 2, 4), 0}, grey(1, 0.95f));
    paint(img, Circle{{40, 36}, 3}, grey(1));
    return img.image();
}

Image paintNewBestBadge() {
    Canvas img(192, 192);
    const vec2 c(96, 90);
    // Ribbon tails under the medal, folded at their cut ends.
    for (float side : {-1.f, 1.f}) {
        Poly tail{{c + vec2(side * 22, 20), c + vec2(side * 56, 20), c + vec2(side * 64, 94),
                   c + vec2(side * 48, 82), c + vec2(side * 34, 94)},
                  2};
        paint(img, tail, side < 0 ? Color(0.9f, 0.16f, 0.3f) : Color(0.74f, 0.08f, 0.22f));
    }
    paintStarburst(img, c, 84, 66, 24, {1, 0.62f, 0.08f, 1}, {1, 0.8f, 0.2f, 1});
    paint(img, Circle{c, 64}, {0.62f, 0.27f, 0.02f, 1});
    auto light = diagonalLight(c, 62);
    paint(img, Circle{c, 62}, [&](vec2 p) { return lerpColor(kGold, kGoldLight, light(p)); });
    paint(img, Circle{c, 52}, {0.8f, 0.45f, 0.04f, 1});
    // The plain middle, where the UI writes its text.
    paint(img, Circle{c, 50}, vertical({1, 0.86f, 0.3f, 1}, {0.98f, 0.66f, 0.1f, 1}, 38, 138));
    paint(img, Ellipse{c - vec2(0, 22), {38, 22}}, vertical(grey(1, 0.35f), grey(1, 0), 66, 110));
    for (float a : {-0.55f, 0.55f})
        paint(img, Poly{starOutline(c + vec2(a * 60, -44), 9, 3.5f, 4), 0}, grey(1, 0.95f));
    return img.image();
}

Image paint2xBadge() {
    Canvas img(128, 128);
    const vec2 c(64, 64);
    paintStarburst(img, c, 59, 45, 16, {0.93f, 0.2f, 0.32f, 1}, {1, 0.4f, 0.45f, 1});
    paint(img, Circle{c, 45}, {0.72f, 0.08f, 0.2f, 1});
    paint(img, Circle{c, 42}, vertical({1, 0.42f, 0.45f, 1}, {0.86f, 0.14f, 0.3f, 1}, 22, 106));
    // Two coins, the second laid over the first: twice the coins.
    paintCoinAt(img, {52, 54}, 28);
    paintCoinAt(img, {77, 76}, 28);
    return img.image();
}

// ---------------------------------------------------------------------------------------------
// The prize wheel: eight sectors in the game's four colours, sector i centred i eighths of a
// turn clockwise from the top, in a gold rim with lights. The prizes are written on it by the
// scene, so they turn with it.

Image paintPrizeWheel() {
    Canvas img(kWheel, kWheel);
    const vec2 c(kWheel / 2.0f, kWheel / 2.0f);
    const float rim = 246, face = 208;
    // Rings rather than discs laid one over another: the face covers the middle anyway.
    auto ring = [&](float inner, float outer, vec2 at) {
        return Outline{Circle{at, (inner + outer) / 2}, outer - inner};
    };
    paint(img, ring(rim - 14, rim, c + vec2(0, 5)), grey(0, 0.35f));
    auto light = diagonalLight(c, rim);
    paint(img, ring(face + 6, rim, c), kGoldDark);
    paint(img, ring(face + 9, rim - 5, c),
          [&](vec2 p) { return lerpColor(kGold, kGoldLight, light(p)); });
    paint(img, ring(face - 1, face + 9, c), shadeOf(kGold, 0.6f));
    const Color sectors[4] = {{1.0f, 0.82f, 0.22f, 1},
                              {0.2f, 0.8f, 0.38f, 1},
                              {0.2f, 0.52f, 1.0f, 1},
                              {1.0f, 0.33f, 0.62f, 1}};
    Color inner[4], outer[4];
    for (int i = 0; i < 4; ++i) {
        inner[i] = tintTowardsWhite(sectors[i], 0.35f);
        outer[i] = shadeOf(sectors[i], 0.82f);
    }
    // The face in one pass: each pixel takes its sector's colour by its angle from the top.
    // Turned a sixteenth of a turn, the sector edges lie on the axes and the diagonals, so
    // the octant of a point is its sector: three comparisons, no angle.
    const float cs = std::cos(kPi / 8), sn = std::sin(kPi / 8);
    paint(img, Circle{c, face}, [&](vec2 p) {
        vec2 d = p - c;
        // Clockwise from the top on the picture (y down): right is +x, up is -y.
        vec2 q{d.x * cs - d.y * sn, d.x * sn + d.y * cs};
        float right = q.x, up = -q.y;
        int octant = up >= 0 ? (right >= 0 ? (up >= right ? 0 : 1) : (up >= -right ? 7 : 6))
                             : (right >= 0 ? (-up >= right ? 3 : 2) : (-up >= -right ? 4 : 5));
        float t2 = glm::dot(d, d) / (face * face);
        return lerpColor(inner[octant % 4], outer[octant % 4], t2);
    });
    // A soft shade towards the rim gives the face some depth.
    paint(img, Outline{Circle{c, face - 10}, 20}, grey(0, 0.08f));
    for (int i = 0; i < 8; ++i) {
        float edge = -kPi / 2 + i * kPi / 4 - kPi / 8;
        paint(img, Capsule{c, polar(c, face, edge), 3.5f}, {1, 0.95f, 0.75f, 1});
    }
    paint(img, Outline{Circle{c, face + 2}, 6}, kGoldDark);
    for (int i = 0; i < 16; ++i) {
        vec2 b = polar(c, (rim + face) / 2 + 3, i * kPi / 8);
        Color bulb = i % 2 ? Color(1, 0.97f, 0.8f, 1) : Color(1, 0.85f, 0.35f, 1);
        paint(img, Circle{b, 13}, withAlpha(bulb, 0.25f));
        paint(img, Circle{b, 8}, bulb);
        paint(img, Circle{b + vec2(-2.5f, -2.5f), 3}, grey(1, 0.9f));
    }
    // The hub.
    paint(img, Circle{c + vec2(0, 3), 44}, grey(0, 0.3f));
    paint(img, Circle{c, 42}, kGoldDark);
    paint(img, Circle{c, 38}, [&](vec2 p) { return lerpColor(kGold, kGoldLight, light(p)); });
    paint(img, Poly{starOutline(c, 24, 11, 5), 1.5f}, shadeOf(kGold, 0.75f));
    return img.image();
}

// The wheel's pointer: a red drop pointing down at the winning sector.
Image paintWheelPointer() {
    Canvas img(96, 128);
    const vec2 c(48, 40);
    Poly drop{{{48, 114}, {20, 52}, {76, 52}}, 4};
    paint(img, Grown{drop, 5}, grey(0, 0.3f));
    paint(img, Circle{c + vec2(0, 3), 34}, grey(0, 0.3f));
    paint(img, Grown{drop, 4}, kGoldDark);
    paint(img, Circle{c, 34}, kGoldDark);
    auto red = vertical({1, 0.42f, 0.4f, 1}, {0.75f, 0.08f, 0.14f, 1}, 8, 120);
    paint(img, drop, red);
    paint(img, Circle{c, 30}, red);
    paint(img, Circle{c, 12}, [&](vec2 p) {
        return lerpColor(kGoldLight, kGold, std::clamp((p.y - 28) / 24, 0.f, 1.f));
    });
    paint(img, Ellipse{c + vec2(-12, -14), {9, 4}, -0.6f}, grey(1, 0.7f));
    return img.image();
}

} // namespace hd::ui_pictures
