// Pieces for effects and the interface over the run.
#include "core/pictures/kit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace hd::pictures {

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

} // namespace hd::pictures
