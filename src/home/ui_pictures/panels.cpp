// Buttons, panels, bars and the vignette: the stretchable pieces of the screens.
#include "home/ui_pictures/kit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace hd::ui_pictures {

// ---------------------------------------------------------------------------------------------
// Buttons, panels and bars: flat colour with a soft top gloss and a darker lip under them, the
// look of a piece of plastic one can press. Within the slice margins of ui_pictures.h every
// row is the same from column to column.

Image paintButton(Color base) {
    Canvas img(256, 96);
    const float r = 30;
    const Color lip = shadeOf(base, 0.58f), rim = shadeOf(base, 0.5f);
    paint(img, Box{{1, 2}, {255, 95}, r}, rim);
    paint(img, Box{{2, 4}, {254, 94}, r - 1}, vertical(lip, shadeOf(base, 0.45f), 60, 94));
    paint(img, Box{{3, 3}, {253, 84}, r - 2},
          vertical(tintTowardsWhite(base, 0.32f), shadeOf(base, 0.93f), 3, 84));
    // The gloss on the upper part, and the bright edge where the top catches the light.
    paint(img, Box{{10, 7}, {246, 40}, 14}, vertical(grey(1, 0.34f), grey(1, 0.1f), 7, 40));
    paint(img, Box{{20, 4}, {236, 8}, 2}, grey(1, 0.3f));
    paint(img, Ellipse{{22, 18}, {7, 3.5f}, -0.6f}, grey(1, 0.85f));
    return img.image();
}

Image paintRoundButton() {
    Canvas img(128, 128);
    const vec2 c(64, 60);
    paint(img, Circle{c + vec2(0, 7), 59}, grey(0.5f));
    paint(img, Circle{c + vec2(0, 6), 57.5f}, vertical(grey(0.66f), grey(0.56f), 60, 124));
    paint(img, Circle{c, 58}, vertical(grey(1), grey(0.86f), 2, 118));
    paint(img, Ellipse{c - vec2(0, 24), {42, 26}}, vertical(grey(1, 0.55f), grey(1, 0.05f), 8, 58));
    paint(img, Ellipse{{30, 28}, {8, 4}, -0.75f}, grey(1, 0.95f));
    return img.image();
}

Image paintPanel() {
    Canvas img(192, 192);
    const float r = 34;
    paint(img, Box{{1, 1}, {191, 191}, r},
          vertical({0.11f, 0.12f, 0.3f, 1}, {0.06f, 0.065f, 0.17f, 1}, 0, 192));
    // A faint sheen over the upper rows, as on tinted glass.
    paint(img, Box{{4, 4}, {188, 60}, r - 3},
          vertical({0.6f, 0.7f, 1, 0.09f}, {0.6f, 0.7f, 1, 0}, 4, 60));
    paint(img, Outline{Box{{2.5f, 2.5f}, {189.5f, 189.5f}, r - 1.5f}, 2.5f},
          {0.62f, 0.7f, 1, 0.5f});
    return img.image();
}

Image paintLightPanel() {
    Canvas img(192, 192);
    const float r = 28;
    paint(img, Box{{1, 3}, {191, 191}, r}, {0.58f, 0.63f, 0.8f, 1});
    paint(img, Box{{1, 1}, {191, 184}, r},
          vertical({0.99f, 0.99f, 1, 1}, {0.87f, 0.9f, 0.97f, 1}, 1, 184));
    paint(img, Outline{Box{{2, 2}, {190, 183}, r - 1}, 1.5f}, grey(1, 0.9f));
    return img.image();
}

Image paintPlate() {
    Canvas img(192, 72);
    paint(img, Box{{1, 2}, {191, 71}, 30}, grey(1, 0.1f));
    paint(img, Box{{1, 1}, {191, 69}, 30},
          vertical({0.02f, 0.03f, 0.1f, 0.7f}, {0.07f, 0.08f, 0.2f, 0.7f}, 1, 69));
    paint(img, Outline{Box{{2, 2}, {190, 68}, 29}, 2}, {0.7f, 0.76f, 1, 0.22f});
    return img.image();
}

Image paintBarBack() {
    Canvas img(256, 52);
    const Box track{{2, 2}, {254, 50}, 21};
    paint(img, track, {0.03f, 0.035f, 0.1f, 0.9f});
    // Sunk into the panel: shaded under the top edge, lit along the bottom one.
    paint(img, Both{Grown{track, -1}, Box{{0, 0}, {256, 22}}},
          vertical(grey(0, 0.35f), grey(0, 0), 3, 22));
    paint(img, Outline{track, 1.5f}, {0.55f, 0.6f, 0.95f, 0.16f});
    paint(img, Both{Outline{track, 1.5f}, Box{{0, 36}, {256, 52}}}, {0.6f, 0.66f, 1, 0.3f});
    return img.image();
}

Image paintBarFill() {
    Canvas img(256, 44);
    const Box fill{{2, 2}, {254, 42}, 17};
    paint(img, fill, vertical(grey(1), grey(0.72f), 1, 43));
    paint(img, Box{{10, 5}, {246, 16}, 5}, vertical(grey(1, 0.75f), grey(1, 0.15f), 5, 16));
    paint(img, Outline{fill, 1.5f}, grey(0.55f, 0.6f));
    return img.image();
}

Image paintWhite() {
    Canvas img(16, 16);
    img.fill(Color::white());
    return img.image();
}

Image paintVignette() {
    Canvas img(128, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            float d = glm::length((vec2(x + 0.5f, y + 0.5f) - vec2(64)) / 64.0f);
            float t = std::clamp((d - 0.25f) / 1.05f, 0.0f, 1.0f);
            img.set(x, y, {0.01f, 0.01f, 0.04f, 0.82f * t * t * (3 - 2 * t) + 0.12f});
        }
    }
    return img.image();
}

} // namespace hd::ui_pictures
