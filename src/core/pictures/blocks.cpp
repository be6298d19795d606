// Bricks, stair blocks and the shaft they fall through.
#include "core/pictures/kit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace hd::pictures {

// ---------------------------------------------------------------------------------------------
// Blocks: a light bevelled slab shared by bricks and stair blocks

namespace {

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

} // namespace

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

} // namespace hd::pictures
