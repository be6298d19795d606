// Saws, the blade arm, the spike man, the hammer, the ship and its missile.
#include "core/pictures/kit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace hd::pictures {

// ---------------------------------------------------------------------------------------------
// Saws and the arm that swings one

namespace {

// Brushed metal on a disc: a broad sheen that turns with the angle, fine concentric grain and a
// bright ground edge on the teeth.
Color sawMetal(vec2 p, vec2 centre, float toothBase) {
    vec2 d = p - centre;
    float r = glm::length(d);
    float theta = std::atan2(d.y, d.x);
    float v = 0.8f + 0.1f * std::cos(2 * theta + 1.1f) + 0.04f * std::cos(6 * theta);
    v += 0.05f * (hashNoise(static_cast<int>(r * 1.5f), 0, 17) - 0.5f);
    if (r > toothBase) v = std::min(1.0f, v + 0.12f);
    return grey(std::min(v, 1.0f));
}

// The outline of a disc with `teeth` teeth, each traced by its points: a radius, and how far
// into the tooth's share of the turn the point lies (0..1).
struct ToothPoint {
    float radius, along;
};
std::vector<vec2> toothedOutline(vec2 c, int teeth, std::initializer_list<ToothPoint> tooth) {
    std::vector<vec2> outline;
    for (int i = 0; i < teeth; ++i) {
        float a = 2 * kPi * i / teeth, step = 2 * kPi / teeth;
        for (ToothPoint p : tooth)
            outline.push_back(polar(c, p.radius, a + p.along * step));
    }
    return outline;
}

void paintHub(Image& img, vec2 c, float radius, int bolts) {
    fillCircle(img, c.x + 1, c.y + 1.5f, radius + 1, grey(0.1f, 0.35f));
    Image hub = maskOf(img, [&](Image& m) { fillCircle(m, c.x, c.y, radius, Color::white()); });
    vec2 lit = c - vec2(radius * 0.3f);
    paintThrough(img, hub, [&](vec2 p) {
        return grey(0.95f - 0.4f * clamp01(glm::length(p - lit) / (radius * 1.6f)));
    });
    strokeCircle(img, c.x, c.y, radius, 1.4f, kOutline);
    auto nut = regularPolygon(c, radius * 0.45f, 6, kPi / 6);
    fillPolygon(img, nut, grey(0.68f));
    drawPolyline(img, nut, 1.2f, kOutline, true);
    fillCircle(img, c.x, c.y, radius * 0.16f, grey(0.25f));
    for (int i = 0; i < bolts; ++i) {
        vec2 b = polar(c, radius * 0.72f, 2 * kPi * i / bolts - kPi / 2);
        fillCircle(img, b.x, b.y, 2.4f, grey(0.35f));
        fillCircle(img, b.x - 0.5f, b.y - 0.5f, 1.1f, grey(1, 0.8f));
    }
}

// Polished steel lit from above, for the hammer's parts: t runs 0..1 from top to bottom.
Color hammerSteel(float t, float polish) {
    float v = 0.35f + (0.55f + polish) * cylinderKey(t);
    return Color(std::min(1.0f, v), std::min(1.0f, v), std::min(1.0f, v * 1.04f), 1);
}

} // namespace

Image paintSaw() {
    Image img(128, 128);
    const vec2 c(64, 64);
    const float outer = 62.5f, base = 50;
    // A hooked tooth: a long climb to the tip, then a steep fall into the next gullet.
    std::vector<vec2> outline = toothedOutline(
        c, 18,
        {{base, 0}, {base + 6, 0.45f}, {outer, 0.78f}, {base + 4, 0.86f}, {base - 1, 0.94f}});
    // Round holes cut through the body: even-odd filling turns each inner outline into a hole.
    const float holeRadius = 6.5f;
    std::vector<vec2> holes;
    std::vector<std::vector<vec2>> shape = {outline};
    for (int i = 0; i < 4; ++i) {
        holes.push_back(polar(c, 33, kPi / 4 + i * kPi / 2));
        shape.push_back(regularPolygon(holes.back(), holeRadius, 40, 0));
    }
    Image mask = maskOf(img, [&](Image& m) { fillPath(m, shape, Color::white()); });
    paintThrough(img, mask, [&](vec2 p) { return sawMetal(p, c, base + 1); });
    drawPolyline(img, outline, 1.3f, kOutline, true);
    for (vec2 h : holes) {
        strokeCircle(img, h.x, h.y, holeRadius, 1.3f, kOutline);
        strokeCircle(img, h.x + 0.6f, h.y + 0.8f, holeRadius + 1.3f, 1, grey(1, 0.35f));
    }
    // An etched ring where the teeth meet the body.
    strokeCircle(img, c.x, c.y, 45, 1.2f, grey(0.2f, 0.35f));
    strokeCircle(img, c.x + 0.5f, c.y + 0.7f, 45.2f, 0.8f, grey(1, 0.45f));
    paintHub(img, c, 17, 0);
    return img;
}

Image paintSwingSaw() {
    Image img(128, 128);
    const vec2 c(64, 64);
    const float outer = 62.5f, base = 47;
    // Broad double-edged teeth: this one cuts on the swing both ways.
    std::vector<vec2> outline =
        toothedOutline(c, 12, {{base, 0}, {base + 3, 0.18f}, {outer, 0.5f}, {base + 3, 0.82f}});
    std::vector<std::vector<vec2>> shape = {outline};
    for (int i = 0; i < 3; ++i) {
        float a = i * 2 * kPi / 3 - kPi / 2;
        shape.push_back(thickArc(c, 26, 33, a, a + 1.1f, 24));
    }
    Image mask = maskOf(img, [&](Image& m) { fillPath(m, shape, Color::white()); });
    paintThrough(img, mask, [&](vec2 p) { return sawMetal(p, c, base + 2); });
    drawPolyline(img, outline, 1.3f, kOutline, true);
    for (size_t i = 1; i < shape.size(); ++i)
        drawPolyline(img, shape[i], 1.2f, kOutline, true);
    strokeCircle(img, c.x, c.y, 42, 2.5f, grey(0.45f, 0.35f));
    strokeCircle(img, c.x, c.y, 40.5f, 0.8f, grey(1, 0.5f));
    paintHub(img, c, 18, 3);
    return img;
}

Image paintBladeArm() {
    Image img(32, 128);
    fillRoundedRect(img, 6, 1, 20, 126, 10, grey(0.35f));
    Image bar = maskOf(img, [](Image& m) { fillRoundedRect(m, 7, 2, 18, 124, 9, Color::white()); });
    paintThrough(img, bar, [](vec2 p) { return grey(cylinderLight((p.x - 7) / 18)); });
    fillRoundedRect(img, 14, 24, 4, 80, 2, grey(0.3f, 0.35f));
    fillRoundedRect(img, 15, 25, 2.5f, 80, 1.2f, grey(1, 0.25f));
    for (float y : {11.f, 117.f}) {
        fillCircle(img, 16, y, 6.5f, grey(0.3f));
        fillRadialGradient(img, 15, y - 1, 6, grey(1), grey(0.6f));
        fillCircle(img, 16, y, 2, grey(0.3f));
    }
    return img;
}

Image paintSpikeMan() {
    Image img(128, 128);
    const vec2 c(64, 66);
    auto spikes = starOutline(c, 61, 38, 14, 0.1f);
    drawPolyline(img, spikes, 2.5f, {0.08f, 0.05f, 0.07f, 1}, true);
    fillPolygon(img, spikes, grey(0.4f));
    // Each spike is a cone: the half facing the light is pale, the other half in shade.
    for (size_t i = 0; i < spikes.size(); i += 2) {
        vec2 tip = spikes[i];
        vec2 left = spikes[(i + spikes.size() - 1) % spikes.size()];
        vec2 right = spikes[i + 1];
        vec2 root = lerp(c, tip, 0.62f);
        vec2 dir = glm::normalize(tip - c);
        float facing = glm::dot(dir, glm::normalize(vec2(kLight)));
        float v = 0.5f + 0.16f * facing;
        fillPolygon(img, {left, tip, root}, grey(v + 0.1f));
        fillPolygon(img, {root, tip, right}, grey(v - 0.14f));
    }

    const float body = 44;
    fillCircle(img, c.x, c.y, body + 1.5f, {0.16f, 0.02f, 0.04f, 1});
    Image bodyMask = maskOf(img, [&](Image& m) { fillCircle(m, c.x, c.y, body, Color::white()); });
    paintThrough(img, bodyMask, [&](vec2 p) {
        vec2 uv = (p - c) / body;
        float d2 = std::min(1.0f, glm::dot(uv, uv));
        vec3 n(uv.x, uv.y, std::sqrt(1 - d2));
        return shadeOf(Color(0.72f, 0.13f, 0.16f, 1), 0.55f + 0.29f * sphereKey(n));
    });
    paintGloss(img, c, body, 0.5f);

    for (float side : {-1.f, 1.f}) {
        vec2 eye = c + vec2(side * 15, -4);
        fillPolygon(img, ellipsePoints(eye, 10.5f, 12.5f, 0, 48), {0.1f, 0.02f, 0.03f, 1});
        fillPolygon(img, ellipsePoints(eye, 9, 11, 0, 48), {0.98f, 0.96f, 0.92f, 1});
        fillCircle(img, eye.x - side * 2.5f, eye.y + 3, 5, {0.08f, 0.05f, 0.06f, 1});
        fillCircle(img, eye.x - side * 2.5f - 1.6f, eye.y + 1.4f, 1.6f, grey(1));
        // Angry brows slanting down towards the middle.
        std::vector<vec2> brow = {eye + vec2(-side * 12, -15), eye + vec2(side * 11, -19),
                                  eye + vec2(side * 11, -14), eye + vec2(-side * 11, -8)};
        fillPolygon(img, brow, {0.18f, 0.02f, 0.04f, 1});
    }
    // A clenched grin with two fangs.
    std::vector<vec2> mouth = {c + vec2(-14, 17), c + vec2(14, 17), c + vec2(10, 25),
                               c + vec2(-10, 25)};
    fillPolygon(img, mouth, {0.12f, 0.01f, 0.03f, 1});
    for (float side : {-1.f, 1.f}) {
        std::vector<vec2> fang = {c + vec2(side * 9, 17), c + vec2(side * 3, 17),
                                  c + vec2(side * 6, 23)};
        fillPolygon(img, fang, {0.98f, 0.95f, 0.9f, 1});
    }
    return img;
}

Image paintHammerHead() {
    Image img(128, 64);
    auto block = [&](float x, float y, float w, float h, float r, float polish) {
        fillRoundedRect(img, x - 1, y - 1, w + 2, h + 2, r + 1, grey(0.2f));
        Image mask =
            maskOf(img, [&](Image& m) { fillRoundedRect(m, x, y, w, h, r, Color::white()); });
        paintThrough(img, mask, [&](vec2 p) { return hammerSteel((p.y - y) / h, polish); });
    };
    block(14, 11, 100, 42, 5, 0);
    // Striking faces, wider than the body and polished bright.
    block(3, 6, 14, 52, 4, 0.15f);
    block(111, 6, 14, 52, 4, 0.15f);
    // The socket the handle passes through.
    block(54, 7, 20, 50, 3, -0.1f);
    for (float y : {15.f, 49.f}) {
        fillCircle(img, 64, y, 2.8f, grey(0.25f));
        fillCircle(img, 63.4f, y - 0.6f, 1.2f, grey(1, 0.8f));
    }
    fillRoundedRect(img, 20, 15, 30, 3, 1.5f, grey(1, 0.35f));
    fillRoundedRect(img, 78, 15, 30, 3, 1.5f, grey(1, 0.35f));
    return img;
}

Image paintHammerHandle() {
    Image img(32, 128);
    fillRoundedRect(img, 9, 0, 14, 128, 6, grey(0.22f));
    Image mask =
        maskOf(img, [](Image& m) { fillRoundedRect(m, 10, 1, 12, 126, 5, Color::white()); });
    paintThrough(img, mask, [](vec2 p) {
        float v = cylinderLight((p.x - 10) / 12);
        return Color(0.62f * v + 0.1f, 0.62f * v + 0.1f, 0.66f * v + 0.1f, 1);
    });
    // A wrapped grip: diagonal bands that wind round the shaft.
    Image grip =
        maskOf(img, [](Image& m) { fillRoundedRect(m, 10, 78, 12, 44, 2, Color::white()); });
    paintThrough(img, grip, [](vec2 p) {
        float band = std::fmod(p.y + (p.x - 10) * 0.6f, 8.0f);
        float v = cylinderLight((p.x - 10) / 12);
        return band < 2.0f ? Color(0.2f * v, 0.19f * v, 0.24f * v, 1)
                           : Color(0.5f * v, 0.47f * v, 0.55f * v, 1);
    });
    for (float y : {4.f, 74.f, 123.f}) {
        fillRoundedRect(img, 8, y, 16, 4, 1.5f, grey(0.25f));
        fillRoundedRect(img, 9, y + 0.5f, 14, 1.3f, 0.6f, grey(1, 0.55f));
    }
    return img;
}

Image paintShip() {
    Image img(128, 64);
    const Color ink = {0.06f, 0.05f, 0.15f, 1};
    auto gradient = [&](const std::vector<vec2>& shape, float y0, float y1, Color top,
                        Color bottom) {
        drawPolyline(img, shape, 2.5f, ink, true);
        Image mask = maskOf(img, [&](Image& m) { fillPolygon(m, shape, Color::white()); });
        paintThrough(img, mask,
                     [&](vec2 p) { return lerpColor(top, bottom, (p.y - y0) / (y1 - y0)); });
    };
    // The tractor glow under the belly.
    fillRadialGradient(img, 64, 54, 22, {0.55f, 0.95f, 1, 0.75f}, {0.3f, 0.6f, 1, 0});
    gradient(ellipsePoints(vec2(64, 44), 31, 10), 34, 54, {0.45f, 0.38f, 0.7f, 1},
             {0.2f, 0.16f, 0.38f, 1});
    drawPolyline(img, ellipsePoints(vec2(64, 49), 14, 3.2f), 2, {0.6f, 0.95f, 1, 0.9f}, true);
    // The glass dome; its lower half hides behind the hull.
    auto dome = arcPoints(vec2(64, 33), 25, kPi, 2 * kPi, 48);
    gradient(dome, 8, 33, {0.62f, 0.96f, 1, 1}, {0.1f, 0.42f, 0.78f, 1});
    drawPolyline(img, arcPoints(vec2(64, 33), 19, kPi * 1.14f, kPi * 1.42f, 12), 4, grey(1, 0.75f));
    fillCircle(img, 78, 15, 2, grey(1, 0.7f));
    // The saucer: a bright upper deck over a shaded skirt, split by a lit accent band.
    auto hull = ellipsePoints(vec2(64, 35), 61, 12.5f);
    drawPolyline(img, hull, 2.5f, ink, true);
    Image hullMask = maskOf(img, [&](Image& m) { fillPolygon(m, hull, Color::white()); });
    paintThrough(img, hullMask, [&](vec2 p) {
        if (p.y < 36)
            return lerpColor({0.97f, 0.97f, 1, 1}, {0.74f, 0.76f, 0.88f, 1}, (p.y - 23) / 13);
        if (p.y < 39.5f) return Color(0.55f, 0.36f, 0.96f, 1);
        return lerpColor({0.46f, 0.45f, 0.62f, 1}, {0.28f, 0.26f, 0.44f, 1}, (p.y - 39.5f) / 8);
    });
    fillPolygon(img, ellipsePoints(vec2(56, 28), 34, 2.4f), grey(1, 0.55f));
    for (int i = -3; i <= 3; ++i) {
        float x = 64 + i * 15.f;
        fillRadialGradient(img, x, 37.7f, 5.5f, {1, 0.95f, 0.55f, 0.85f}, {1, 0.8f, 0.2f, 0});
        fillCircle(img, x, 37.7f, 2.1f, {1, 0.97f, 0.75f, 1});
    }
    return img;
}

Image paintMissile() {
    Image img(32, 64);
    const Color outline = {0.04f, 0.14f, 0.3f, 0.95f};
    // A cold flare at the tail.
    fillRadialGradient(img, 16, 55, 9, {0.6f, 0.92f, 1, 0.9f}, {0.3f, 0.65f, 1, 0});
    std::vector<vec2> flame = {{11.5f, 50}, {20.5f, 50}, {18, 57}, {16, 63}, {14, 57}};
    fillPolygon(img, flame, {0.7f, 0.95f, 1, 0.95f});
    fillPolygon(img, {{13.5f, 50}, {18.5f, 50}, {16, 58}}, grey(1));
    // Fins first, so the body overlaps their roots.
    for (float side : {-1.f, 1.f}) {
        std::vector<vec2> fin = {
            {16 + side * 4, 34}, {16 + side * 13, 48}, {16 + side * 13, 53}, {16 + side * 4, 49}};
        drawPolyline(img, fin, 2, outline, true);
        fillPolygon(img, fin, side < 0 ? Color(0.62f, 0.88f, 1, 1) : Color(0.3f, 0.6f, 0.92f, 1));
    }
    drawPolyline(img, {{16, 2}, {23, 17}, {23, 51}, {9, 51}, {9, 17}}, 2, outline, true);
    Image body =
        maskOf(img, [](Image& m) { fillRoundedRect(m, 9, 14, 14, 37, 1, Color::white()); });
    paintThrough(img, body, [](vec2 p) {
        return lerpColor({0.32f, 0.62f, 0.9f, 1}, {0.9f, 0.98f, 1, 1}, cylinderKey((p.x - 9) / 14));
    });
    // A cut-crystal nose: one face in light, one in shade.
    fillPolygon(img, {{16, 2}, {16, 18}, {9, 17}}, {0.94f, 1, 1, 1});
    fillPolygon(img, {{16, 2}, {23, 17}, {16, 18}}, {0.48f, 0.8f, 0.98f, 1});
    // Frost bands, and the glints of ice crystals on the casing.
    for (float y : {23.f, 41.f}) {
        fillRoundedRect(img, 9, y, 14, 3.5f, 0, {0.2f, 0.5f, 0.85f, 0.6f});
        fillRoundedRect(img, 9, y, 14, 1, 0, grey(1, 0.55f));
    }
    for (vec2 glint : {vec2(13, 31), vec2(19, 36), vec2(12.5f, 46)})
        fillPolygon(img, starOutline(glint, 2.6f, 0.6f, 4, 0), grey(1, 0.9f));
    return img;
}

} // namespace hd::pictures
