#include "core/pictures.h"

#include "platform/painter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace hd {
namespace {

using namespace painter;

// ---------------------------------------------------------------------------------------------
// Painting helpers shared by the pictures

vec2 lerp(vec2 a, vec2 b, float t) {
    return a + (b - a) * t;
}

// Light from the upper left and a little in front, as every picture of the game is lit.
const vec3 kLight = glm::normalize(vec3(-0.5f, -0.65f, 0.75f));

// The fill light keeps shaded sides well above black: tinted pictures must stay light all over.
constexpr float kFill = 0.62f;
constexpr float kKey = 0.34f;

// Brightness of a sphere's surface with normal n: a soft key light over the fill, and a faint
// bounce on the lower right so the shadow side still reads as round.
float sphereLight(vec3 n) {
    float diffuse = std::max(0.0f, glm::dot(n, kLight));
    float rim = std::pow(1 - n.z, 2.0f) * std::max(0.0f, 0.6f * n.x + 0.8f * n.y);
    return std::min(1.0f, kFill + kKey * diffuse + 0.12f * rim);
}

// The key light's share alone, 0..1: for surfaces painted in their own colour ramp.
float sphereKey(vec3 n) {
    return clamp01((sphereLight(n) - kFill) / kKey);
}

vec3 cylinderNormal(float t) {
    float x = 2 * t - 1;
    return {x, 0, std::sqrt(std::max(0.0f, 1 - x * x))};
}

// Brightness across a bar lit from the upper left: t runs 0..1 across its width.
float cylinderLight(float t) {
    return sphereLight(cylinderNormal(t));
}
float cylinderKey(float t) {
    return sphereKey(cylinderNormal(t));
}

// The glossy spot and gleam of a round, polished thing.
void paintGloss(Image& img, vec2 centre, float radius, float strength) {
    vec2 spot = centre + radius * vec2(-0.36f, -0.42f);
    fillRadialGradient(img, spot.x, spot.y, radius * 0.46f, grey(1, 0.7f * strength), grey(1, 0));
    fillPolygon(img,
                ellipsePoints(centre + radius * vec2(-0.42f, -0.52f), radius * 0.13f,
                              radius * 0.065f, -0.7f),
                grey(1, 0.85f * strength));
}

// Neutral grey: it also edges pictures that are tinted at run time.
const Color kOutline = {0.12f, 0.12f, 0.12f, 0.45f};

// ---------------------------------------------------------------------------------------------
// Ball skins: a lit white sphere with a pattern in grey "ink", so the run-time tint colours the
// whole ball and the pattern shows as a deeper shade of the same colour.

constexpr float kInk = 0.6f;

using Albedo = float (*)(vec3 n, vec2 uv);

quat tilt(float aboutX, float aboutZ) {
    return glm::angleAxis(aboutZ, vec3(0, 0, 1)) * glm::angleAxis(aboutX, vec3(1, 0, 0));
}

float plainAlbedo(vec3, vec2) {
    return 1;
}

float stripesAlbedo(vec3 n, vec2) {
    static const quat q = tilt(0.35f, -0.5f);
    vec3 m = q * n;
    float band = std::fmod(m.y + 2.125f, 0.5f);
    return band < 0.2f ? kInk : 1;
}

// Points spread evenly over the sphere along a golden-angle spiral, turned by `turn` about it.
std::vector<vec3> spiralPoints(int count, float turn) {
    std::vector<vec3> pts;
    for (int i = 0; i < count; ++i) {
        float y = 1 - 2 * (i + 0.5f) / count;
        float r = std::sqrt(1 - y * y);
        float a = i * 2.39996323f + turn;
        pts.push_back(vec3(r * std::cos(a), y, r * std::sin(a)));
    }
    return pts;
}

float dotsAlbedo(vec3 n, vec2) {
    // Never destroyed: a worker may still be painting a ball while the process exits.
    static const std::vector<vec3>& dots = *new std::vector<vec3>(spiralPoints(22, 0));
    static const quat q = tilt(0.3f, 0.2f);
    vec3 m = q * n;
    for (vec3 p : dots)
        if (glm::dot(m, p) > 0.955f) return kInk;
    return 1;
}

float ringsAlbedo(vec3 n, vec2) {
    float t = std::acos(std::clamp(glm::dot(n, glm::normalize(vec3(0.12f, -0.1f, 1))), -1.f, 1.f));
    if (t < 0.2f) return kInk;
    return std::fmod(t - 0.2f, 0.46f) > 0.24f ? kInk : 1;
}

// Stars strewn over the whole ball, each drawn on the surface, so the ones near the edge lean
// away as the ball turns from us.
float starAlbedo(vec3 n, vec2) {
    // Never destroyed, as the dots above.
    static const std::vector<vec3>& centres = *new std::vector<vec3>(spiralPoints(14, 0.6f));
    static const std::vector<vec2>& star =
        *new std::vector<vec2>(starOutline(vec2(0), 0.36f, 0.15f, 5, 0));
    static const quat q = tilt(0.15f, -0.2f);
    vec3 m = q * n;
    for (vec3 c : centres) {
        if (glm::dot(m, c) < 0.6f) continue;
        vec3 across = glm::normalize(glm::cross(vec3(0, 1, 0), c) + vec3(0, 0, 1e-4f));
        vec3 down = glm::cross(c, across);
        if (insidePolygon(star, vec2(glm::dot(m, across), glm::dot(m, down)))) return kInk;
    }
    return 1;
}

float swirlAlbedo(vec3 n, vec2) {
    static const quat q = tilt(-0.25f, 0.3f);
    vec3 m = q * n;
    float theta = std::atan2(m.y, m.x);
    float rho = std::acos(std::clamp(m.z, -1.f, 1.f));
    if (rho < 0.12f) return kInk;
    return std::sin(3 * theta + 7 * rho) > 0.2f ? kInk : 1;
}

float checkerAlbedo(vec3 n, vec2) {
    static const quat q = tilt(0.4f, 0.35f);
    vec3 m = q * n;
    float lon = std::atan2(m.x, m.z);
    float lat = std::asin(std::clamp(m.y, -1.f, 1.f));
    int cell = static_cast<int>(std::floor(lon / (kPi / 4))) +
               static_cast<int>(std::floor(lat / (kPi / 5)));
    return (cell & 1) ? kInk : 1;
}

float faceAlbedo(vec3, vec2 uv) {
    for (float side : {-1.f, 1.f}) {
        vec2 eye(side * 0.3f, -0.14f);
        vec2 d = (uv - eye) / vec2(0.13f, 0.19f);
        if (glm::length(uv - eye - vec2(0.04f, -0.07f)) < 0.05f) return 1;
        if (glm::dot(d, d) < 1) return 0.22f;
        if (glm::length(uv - vec2(side * 0.5f, 0.2f)) < 0.13f) return 0.86f; // cheeks
    }
    vec2 m = uv - vec2(0, 0.02f);
    float angle = std::atan2(m.y, m.x);
    if (angle > 0.45f && angle < kPi - 0.45f && std::abs(glm::length(m) - 0.38f) < 0.05f)
        return 0.3f;
    return 1;
}

// A big heart on the ball's face.
float heartAlbedo(vec3, vec2 uv) {
    vec2 p = uv / 0.52f;
    p.y = 0.1f - p.y; // the curve's own y grows upwards
    float a = p.x * p.x + p.y * p.y - 1;
    return a * a * a - p.x * p.x * p.y * p.y * p.y < 0 ? kInk : 1;
}

Image paintBall(Albedo albedo) {
    Image img(128, 128);
    const vec2 centre(64, 64);
    const float radius = 63;
    shade(img, [&](vec2 p) {
        vec2 uv = (p - centre) / radius;
        float d2 = glm::dot(uv, uv);
        if (d2 >= 1) return Color(0, 0, 0, 0);
        vec3 n(uv.x, uv.y, std::sqrt(1 - d2));
        return grey(albedo(n, uv) * sphereLight(n));
    });
    paintGloss(img, centre, radius, 1);
    strokeCircle(img, centre.x, centre.y, radius - 0.8f, 1.6f, kOutline);
    return img;
}

// ---------------------------------------------------------------------------------------------
// Blocks: a light bevelled slab shared by bricks and stair blocks

// A light slab with a bevelled rim: the rim faces the light on its upper left and turns away on
// its lower right, the face carries a glossy upper half.
void paintBlock(Image& img, float x, float y, float w, float h, float radius) {
    const Box slab{{x, y}, {x + w, y + h}, radius};
    const float bevel = std::min(5.0f, h * 0.14f);
    fillRoundedRect(img, x, y, w, h, radius, grey(0.36f));
    Image body = maskOf(img, [&](Image& m) {
        fillRoundedRect(m, x + 1.2f, y + 1.2f, w - 2.4f, h - 2.4f, radius - 1.2f, Color::white());
    });
    const vec2 light2d = glm::normalize(vec2(-0.35f, -1));
    paintThrough(img, body, [&](vec2 p) {
        float t = (p.y - y) / h;
        float face = 0.9f - 0.16f * t;
        float d = slab(p);
        float edge = smoothstep(-bevel - 1.7f, -bevel - 0.7f, d);
        if (edge <= 0) return grey(face);
        // The outward direction of the rim, from the distance field's slope.
        vec2 slope(slab(p + vec2(0.5f, 0)) - slab(p - vec2(0.5f, 0)),
                   slab(p + vec2(0, 0.5f)) - slab(p - vec2(0, 0.5f)));
        float facing = glm::dot(glm::normalize(slope + vec2(1e-5f)), light2d);
        float rim = std::clamp(0.8f + 0.28f * facing - 0.08f * t, 0.45f, 1.0f);
        return grey(face + (rim - face) * edge);
    });
    // The gloss on the upper half of the face, with a crisp lower edge as on a lacquered block.
    float inset = bevel + 2.5f;
    fillRoundedRect(img, x + inset, y + inset, w - 2 * inset, (h - 2 * inset) * 0.45f,
                    std::max(1.5f, radius - inset), grey(1, 0.3f));
    fillPolygon(img, ellipsePoints(vec2(x + inset + 10, y + inset + 2.5f), 7, 1.8f, -0.08f),
                grey(1, 0.9f));
}

Image paintBrick() {
    Image img(128, 64);
    paintBlock(img, 1, 1, 126, 62, 13);
    return img;
}

Image paintStairBlock() {
    Image img(128, 32);
    paintBlock(img, 1, 1, 126, 30, 6);
    // Tread grooves, so the step reads as something to stand on.
    for (float gx = 20; gx < 110; gx += 18) {
        fillRoundedRect(img, gx, 20, 10, 3, 1.5f, grey(0.3f, 0.22f));
        fillRoundedRect(img, gx, 23, 10, 1, 0.5f, grey(1, 0.35f));
    }
    return img;
}

// ---------------------------------------------------------------------------------------------
// The shaft: background, walls and side borders. These tile vertically, so every feature that
// crosses the top edge continues at the bottom.

Image paintBackground() {
    Image img(64, 64);
    img.fill({0.045f, 0.04f, 0.095f, 1});
    for (int ty = 0; ty < 2; ++ty) {
        for (int tx = 0; tx < 2; ++tx) {
            float x = tx * 32.f, y = ty * 32.f;
            fillRoundedRect(img, x + 1, y + 1, 30, 30, 5, {0.07f, 0.06f, 0.135f, 1});
            strokeRoundedRect(img, x + 1, y + 1, 30, 30, 5, 1, {0.11f, 0.1f, 0.2f, 0.6f});
            fillCircle(img, x + 16, y + 16, 1.6f, {0.14f, 0.12f, 0.26f, 1});
        }
    }
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            img.blend(x, y, {0.2f, 0.18f, 0.35f, 1}, 0.03f * hashNoise(x, y, 7));
    return img;
}

Image paintWall() {
    Image img(64, 128);
    img.fill({0.07f, 0.075f, 0.1f, 1});
    for (int plate = 0; plate < 2; ++plate) {
        float y = plate * 64.f;
        Image mask =
            maskOf(img, [&](Image& m) { fillRoundedRect(m, 2, y + 2, 60, 60, 3, Color::white()); });
        paintThrough(img, mask, [&](vec2 p) {
            // Brushed steel: faint vertical streaks that vary by column.
            float streak = 0.012f * (hashNoise(static_cast<int>(p.x), 0, 3) - 0.5f);
            float v =
                0.16f + streak + 0.02f * hashNoise(static_cast<int>(p.x), static_cast<int>(p.y), 5);
            return Color(v, v * 1.04f, v * 1.25f, 1);
        });
        fillRoundedRect(img, 3, y + 2.5f, 58, 1.5f, 0.7f, {0.42f, 0.44f, 0.55f, 0.55f});
        fillRoundedRect(img, 3, y + 60, 58, 1.5f, 0.7f, {0, 0, 0, 0.45f});
        // A shallow pressed panel in the middle of the plate.
        strokeRoundedRect(img, 12, y + 14, 40, 36, 4, 1.2f, {0, 0, 0, 0.35f});
        strokeRoundedRect(img, 13, y + 15, 40, 36, 4, 1, {0.5f, 0.52f, 0.65f, 0.18f});
        for (vec2 at : {vec2(7, 7), vec2(57, 7), vec2(7, 57), vec2(57, 57)}) {
            fillCircle(img, at.x + 0.6f, at.y + y + 0.8f, 2.8f, {0, 0, 0, 0.5f});
            fillCircle(img, at.x, at.y + y, 2.5f, {0.36f, 0.38f, 0.46f, 1});
            fillCircle(img, at.x - 0.7f, at.y + y - 0.7f, 1, {0.75f, 0.78f, 0.88f, 0.8f});
        }
    }
    return img;
}

Image paintBorder() {
    Image img(64, 256);
    // Dark casing, lighter towards the shaft side.
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 64; ++x) {
            float t = x / 63.f;
            float v = 0.06f + 0.05f * t + 0.012f * hashNoise(x, y, 11);
            img.set(x, y, {v, v * 0.95f, v * 1.45f, 1});
        }
    }
    // Ribs every 16 pixels along the casing.
    for (int y = 0; y < 256; y += 16) {
        fillRoundedRect(img, 4, y + 6.f, 24, 4, 2, {0.02f, 0.02f, 0.05f, 0.6f});
        fillRoundedRect(img, 4, y + 6.f, 24, 1.2f, 0.6f, {0.4f, 0.38f, 0.6f, 0.35f});
    }
    // The rail, a steel tube running the length of the shaft.
    Image rail =
        maskOf(img, [](Image& m) { fillRoundedRect(m, 36, -4, 14, 264, 0, Color::white()); });
    paintThrough(img, rail, [](vec2 p) {
        float v = 0.1f + 0.5f * cylinderKey((p.x - 36) / 14);
        return Color(v, v, v * 1.15f, 1);
    });
    // Brackets holding the rail, one per 64 pixels.
    for (int k = 0; k < 4; ++k) {
        float y = k * 64.f + 24;
        fillRoundedRect(img, 31, y + 1, 26, 16, 3, {0, 0, 0, 0.5f});
        Image bracket =
            maskOf(img, [&](Image& m) { fillRoundedRect(m, 30, y, 26, 16, 3, Color::white()); });
        paintThrough(img, bracket, [&](vec2 p) {
            float v = 0.22f + 0.22f * (1 - (p.y - y) / 16);
            return Color(v, v, v * 1.12f, 1);
        });
        fillCircle(img, 43, y + 8, 3, {0.08f, 0.08f, 0.12f, 1});
        fillCircle(img, 42.4f, y + 7.4f, 1.4f, {0.7f, 0.72f, 0.85f, 0.7f});
    }
    // A glowing seam on the shaft side: the one bright accent of the shaft.
    const Color glow = {0.6f, 0.4f, 1.0f, 1};
    for (int y = 0; y < 256; ++y) {
        for (int x = 52; x < 64; ++x) {
            float d = std::abs(x + 0.5f - 60.f);
            float a = std::exp(-d * d / 6.f) * 0.75f + (d < 0.8f ? 0.25f : 0.f);
            img.blend(x, y, d < 0.8f ? Color(0.85f, 0.78f, 1, 1) : glow, a);
        }
    }
    return img;
}

// ---------------------------------------------------------------------------------------------
// Saws and the arm that swings one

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

Image paintSaw() {
    Image img(128, 128);
    const vec2 c(64, 64);
    constexpr int kTeeth = 18;
    const float outer = 62.5f, base = 50;
    std::vector<vec2> outline;
    for (int i = 0; i < kTeeth; ++i) {
        float a = 2 * kPi * i / kTeeth, step = 2 * kPi / kTeeth;
        // A hooked tooth: a long climb to the tip, then a steep fall into the next gullet.
        outline.push_back(polar(c, base, a));
        outline.push_back(polar(c, base + 6, a + 0.45f * step));
        outline.push_back(polar(c, outer, a + 0.78f * step));
        outline.push_back(polar(c, base + 4, a + 0.86f * step));
        outline.push_back(polar(c, base - 1, a + 0.94f * step));
    }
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
    constexpr int kTeeth = 12;
    const float outer = 62.5f, base = 47;
    std::vector<vec2> outline;
    for (int i = 0; i < kTeeth; ++i) {
        float a = 2 * kPi * i / kTeeth, step = 2 * kPi / kTeeth;
        // Broad double-edged teeth: this one cuts on the swing both ways.
        outline.push_back(polar(c, base, a));
        outline.push_back(polar(c, base + 3, a + 0.18f * step));
        outline.push_back(polar(c, outer, a + 0.5f * step));
        outline.push_back(polar(c, base + 3, a + 0.82f * step));
    }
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

// ---------------------------------------------------------------------------------------------
// Pickups

Image paintCoin() {
    Image img(64, 64);
    const vec2 c(32, 32);
    const Color dark = {0.55f, 0.33f, 0.04f, 1};
    const Color light = {1.0f, 0.9f, 0.42f, 1};
    const Color mid = {0.96f, 0.7f, 0.14f, 1};
    fillCircle(img, c.x, c.y, 30.5f, dark);
    // The rim is lit from the upper left and the sunken face from the lower right: that swap
    // is what makes the rim read as raised.
    auto diagonal = [&](vec2 p, float radius) {
        return clamp01(0.5f + glm::dot(p - c, glm::normalize(vec2(1, 1))) / (2 * radius));
    };
    Image rim = maskOf(img, [&](Image& m) { fillCircle(m, c.x, c.y, 29, Color::white()); });
    paintThrough(img, rim, [&](vec2 p) { return lerpColor(light, mid, diagonal(p, 29)); });
    fillCircle(img, c.x, c.y, 22.5f, shadeOf(mid, 0.8f));
    Image face = maskOf(img, [&](Image& m) { fillCircle(m, c.x, c.y, 21.5f, Color::white()); });
    paintThrough(img, face, [&](vec2 p) {
        return lerpColor(Color(0.88f, 0.6f, 0.1f), Color(1, 0.82f, 0.3f), diagonal(p, 21.5f));
    });
    // An embossed star: shadow to the lower right, the star itself lit.
    auto star = starOutline(c, 13, 5.8f, 5, 0);
    fillPolygon(img, star, withAlpha(dark, 0.8f));
    auto lit = star;
    for (vec2& p : lit)
        p -= vec2(0.9f, 1.1f);
    fillPolygon(img, lit, light);
    // A soft sheen across the coin.
    Image disc = maskOf(img, [&](Image& m) { fillCircle(m, c.x, c.y, 29, Color::white()); });
    paintThrough(img, disc, [&](vec2 p) {
        float d = std::abs(glm::dot(p - c, glm::normalize(vec2(1, -1))) + 9);
        return grey(1, 0.28f * (1 - smoothstep(2, 7, d)));
    });
    strokeCircle(img, c.x, c.y, 30.5f, 1.3f, {0.35f, 0.2f, 0.02f, 0.7f});
    fillPolygon(img, ellipsePoints(c + vec2(-14, -17), 4, 1.6f, -0.65f), grey(1, 0.9f));
    return img;
}

Image paintGem() {
    Image img(64, 64);
    const vec2 t1(18, 11), tm(32, 11), t2(46, 11);
    const vec2 g0(3, 25), ga(24, 25), gb(40, 25), g4(61, 25), tip(32, 60);
    std::vector<vec2> silhouette = {t1, t2, g4, tip, g0};
    const Color outline = {0.04f, 0.16f, 0.38f, 0.9f};
    drawPolyline(img, silhouette, 2.4f, outline, true);
    fillPolygon(img, silhouette, {0.2f, 0.6f, 0.95f, 1});
    struct Facet {
        std::vector<vec2> pts;
        Color color;
    };
    const std::vector<Facet> facets = {
        {{g0, t1, ga}, {0.55f, 0.92f, 1.0f, 1}},  {{t1, tm, ga}, {0.8f, 0.98f, 1.0f, 1}},
        {{tm, gb, ga}, {0.45f, 0.85f, 1.0f, 1}},  {{tm, t2, gb}, {0.62f, 0.93f, 1.0f, 1}},
        {{t2, g4, gb}, {0.3f, 0.72f, 0.98f, 1}},  {{g0, ga, tip}, {0.25f, 0.7f, 0.98f, 1}},
        {{ga, gb, tip}, {0.15f, 0.52f, 0.9f, 1}}, {{gb, g4, tip}, {0.08f, 0.36f, 0.78f, 1}},
    };
    for (const Facet& f : facets)
        fillPolygon(img, f.pts, f.color);
    for (const Facet& f : facets)
        drawPolyline(img, f.pts, 0.8f, grey(1, 0.35f), true);
    // A sparkle on the brightest facet.
    vec2 s(22, 17);
    fillPolygon(img, starOutline(s, 5.5f, 1.1f, 4, 0), grey(1, 0.95f));
    fillCircle(img, s.x, s.y, 1.6f, grey(1));
    return img;
}

// Power-up icons, drawn into a box of side `size` around `c`.
void paintMagnetIcon(Image& img, vec2 c, float size) {
    const float outer = 0.34f * size, inner = 0.14f * size;
    const float top = c.y - 0.32f * size, bend = c.y + 0.04f * size, tipLength = 0.17f * size;
    const float angle = -0.5f;
    std::vector<vec2> body = {{c.x - outer, top}};
    for (vec2 p : arcPoints(vec2(c.x, bend), outer, kPi, 0, 36))
        body.push_back(p);
    body.push_back({c.x + outer, top});
    body.push_back({c.x + inner, top});
    for (vec2 p : arcPoints(vec2(c.x, bend), inner, 0, kPi, 24))
        body.push_back(p);
    body.push_back({c.x - inner, top});
    body = rotated(body, c, angle);
    auto tip = [&](float x0) {
        return rotated({{x0, top},
                        {x0 + outer - inner, top},
                        {x0 + outer - inner, top + tipLength},
                        {x0, top + tipLength}},
                       c, angle);
    };
    auto leftTip = tip(c.x - outer), rightTip = tip(c.x + inner);
    const float line = std::max(1.5f, size * 0.045f);
    const Color outline = {0.22f, 0.04f, 0.08f, 1};
    drawPolyline(img, body, line * 2, outline, true);
    fillPolygon(img, body, {0.9f, 0.16f, 0.24f, 1});
    // A highlight running along the outer curve.
    auto shine = rotated(arcPoints(vec2(c.x, bend), (outer + inner) * 0.5f + size * 0.05f,
                                   kPi * 0.98f, kPi * 0.6f, 16),
                         c, angle);
    drawPolyline(img, shine, size * 0.05f, {1, 0.6f, 0.62f, 0.8f});
    for (const auto& t : {leftTip, rightTip}) {
        drawPolyline(img, t, line * 2, outline, true);
        fillPolygon(img, t, {0.9f, 0.92f, 0.96f, 1});
        std::vector<vec2> lower = {lerp(t[3], t[0], 0.35f), lerp(t[2], t[1], 0.35f), t[2], t[3]};
        fillPolygon(img, lower, {0.62f, 0.66f, 0.75f, 1});
    }
}

void paintMultiplierIcon(Image& img, vec2 c, float size) {
    auto at = [&](float x, float y) { return c + size * vec2(x, y); };
    std::vector<std::vector<vec2>> strokes = {
        {at(-0.4f, -0.06f), at(-0.1f, 0.26f)},
        {at(-0.4f, 0.26f), at(-0.1f, -0.06f)},
    };
    std::vector<vec2> two = arcPoints(at(0.2f, -0.1f), 0.15f * size, kPi * 1.1f, kPi * 2.2f, 24);
    two.push_back(at(0.04f, 0.3f));
    two.push_back(at(0.38f, 0.3f));
    strokes.push_back(two);
    const float width = 0.13f * size, edge = std::max(1.5f, 0.045f * size);
    for (const auto& s : strokes)
        drawPolyline(img, s, width + 2 * edge, {0.35f, 0.17f, 0.02f, 1});
    Image mask = maskOf(img, [&](Image& m) {
        for (const auto& s : strokes)
            drawPolyline(m, s, width, Color::white());
    });
    float y0 = c.y - 0.3f * size, y1 = c.y + 0.38f * size;
    paintThrough(img, mask, [&](vec2 p) {
        return lerpColor(Color(1, 0.95f, 0.55f), Color(1, 0.6f, 0.08f), (p.y - y0) / (y1 - y0));
    });
}

Image paintBubble(void (*icon)(Image&, vec2, float)) {
    Image img(128, 128);
    const vec2 c(64, 64);
    const float radius = 61;
    // Thin in the middle and thick at the edge, as a soap film looks.
    fillRadialGradient(img, c.x, c.y, radius, {0.55f, 0.85f, 1, 0.1f}, {0.62f, 0.9f, 1, 0.5f});
    icon(img, c, 70);
    strokeCircle(img, c.x, c.y, radius - 1, 2.2f, grey(1, 0.8f));
    drawPolyline(img, arcPoints(c, radius - 10, kPi * 1.08f, kPi * 1.38f, 20), 6.5f, grey(1, 0.7f));
    vec2 glint = polar(c, radius - 10, kPi * 1.46f);
    fillCircle(img, glint.x, glint.y, 3.4f, grey(1, 0.75f));
    drawPolyline(img, arcPoints(c, radius - 6, kPi * 0.12f, kPi * 0.38f, 16), 3, grey(1, 0.3f));
    return img;
}

Image paintIcon(void (*icon)(Image&, vec2, float)) {
    Image img(64, 64);
    icon(img, vec2(32, 32), 60);
    return img;
}

// ---------------------------------------------------------------------------------------------
// Hazards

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

// Polished steel lit from above, for the hammer's parts: t runs 0..1 from top to bottom.
Color hammerSteel(float t, float polish) {
    float v = 0.35f + (0.55f + polish) * cylinderKey(t);
    return Color(std::min(1.0f, v), std::min(1.0f, v), std::min(1.0f, v * 1.04f), 1);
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

// ---------------------------------------------------------------------------------------------
// Generic pieces for effects and the interface

Image paintParticle() {
    Image img(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            float t = glm::length(vec2(x + 0.5f, y + 0.5f) - vec2(16)) / 16;
            float a = t < 1 ? (1 - t * t) * (1 - t * t) : 0;
            img.set(x, y, grey(1, a));
        }
    }
    return img;
}

Image paintSquare() {
    Image img(8, 8);
    img.fill(Color::white());
    return img;
}

// The best-depth line across the shaft: golden dashes with a star at each end.
Image paintBestLine() {
    Image img(512, 32);
    const Color gold{1, 0.83f, 0.25f, 1}, glow{1, 0.83f, 0.25f, 0.25f};
    fillRoundedRect(img, 24, 12, 464, 8, 4, glow);
    for (float x = 40; x < 470; x += 28)
        fillRoundedRect(img, x, 14, 16, 4, 2, gold);
    for (float cx : {16.0f, 496.0f})
        fillPolygon(img, starOutline(vec2(cx, 16), 14, 6, 5, 0), gold);
    return img;
}

// A soft-cornered plate behind HUD texts; tinted in the scene.
Image paintPlate() {
    Image img(128, 64);
    fillRoundedRect(img, 1, 1, 126, 62, 28, grey(1, 1));
    strokeRoundedRect(img, 1.5f, 1.5f, 125, 61, 27.5f, 2, grey(1, 0.35f));
    return img;
}

Image paintZoneHelper() {
    Image img(64, 64);
    strokeRoundedRect(img, 1, 1, 62, 62, 12, 4, grey(1, 0.95f));
    strokeRoundedRect(img, 5, 5, 54, 54, 8.5f, 3, grey(1, 0.25f));
    return img;
}

// The first run's highlighted touch zone: a bright rim with a glow fading out on both sides
// and a faint fill, so it reads as lit over the shaft. Greys, for the template's colour.
Image paintTutorialZone() {
    Image img(128, 128);
    constexpr float kRim = 14, kRadius = 22;
    constexpr int kGlowRings = 6;
    for (int i = kGlowRings; i >= 1; --i) {
        float a = 0.3f * (1 - static_cast<float>(i) / (kGlowRings + 1));
        float out = kRim - 2.f * i, in = kRim + 2.f * i;
        strokeRoundedRect(img, out, out, 128 - 2 * out, 128 - 2 * out, kRadius + 2.f * i, 2,
                          grey(1, a));
        strokeRoundedRect(img, in, in, 128 - 2 * in, 128 - 2 * in, kRadius - 1.5f * i, 2,
                          grey(1, a * 0.7f));
    }
    fillRoundedRect(img, kRim, kRim, 128 - 2 * kRim, 128 - 2 * kRim, kRadius, grey(1, 0.14f));
    strokeRoundedRect(img, kRim, kRim, 128 - 2 * kRim, 128 - 2 * kRim, kRadius, 5, grey(1, 1));
    return img;
}

} // namespace

std::vector<PictureRecipe> gamePictureRecipes() {
    static const Albedo ballDesigns[] = {plainAlbedo,   stripesAlbedo, dotsAlbedo,
                                         ringsAlbedo,   starAlbedo,    swirlAlbedo,
                                         checkerAlbedo, faceAlbedo,    heartAlbedo};
    std::vector<PictureRecipe> recipes;
    auto add = [&](std::string name, std::function<Image()> paint) {
        recipes.push_back({std::move(name), std::move(paint), std::nullopt});
    };
    for (Albedo design : ballDesigns)
        add("ball_" + std::to_string(recipes.size()), [design] { return paintBall(design); });
    add("brick", paintBrick);
    add("wall", paintWall);
    add("border", paintBorder);
    add("background", paintBackground);
    add("saw", paintSaw);
    add("swing_saw", paintSwingSaw);
    add("blade_arm", paintBladeArm);
    add("coin", paintCoin);
    add("gem", paintGem);
    add("bubble_magnet", [] { return paintBubble(paintMagnetIcon); });
    add("bubble_multiplier", [] { return paintBubble(paintMultiplierIcon); });
    add("icon_magnet", [] { return paintIcon(paintMagnetIcon); });
    add("icon_multiplier", [] { return paintIcon(paintMultiplierIcon); });
    add("spike_man", paintSpikeMan);
    add("hammer_head", paintHammerHead);
    add("hammer_handle", paintHammerHandle);
    add("ship", paintShip);
    add("missile", paintMissile);
    add("stair_block", paintStairBlock);
    add("particle", paintParticle);
    add("square_white", paintSquare);
    add("zone_helper", paintZoneHelper);
    add("tutorial_zone", paintTutorialZone);
    add("plate", paintPlate);
    add("best_line", paintBestLine);
    // The bubble's film alone: the picture inside is its own object, gone when it bursts.
    add("bubble_film", [] { return paintBubble([](Image&, vec2, float) {}); });
    return recipes;
}

std::vector<NamedPicture> paintGamePictures() {
    return paintAll(gamePictureRecipes());
}

} // namespace hd
