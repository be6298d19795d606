#include "home/ui_pictures/kit.h"

namespace hd::ui_pictures {

// The glyph over its two-step shadow, worked out pixel by pixel in one pass: every icon pays it.
Image finishIcon(const Cover& glyph) {
    Image img(kIcon, kIcon);
    for (int y = 0; y < kIcon; ++y) {
        for (int x = 0; x < kIcon; ++x) {
            float far = 0.14f * glyph.at(x, y - 5), near = 0.18f * glyph.at(x, y - 3);
            float shadow = near + far * (1 - near);
            float cover = glyph.at(x, y);
            float alpha = cover + shadow * (1 - cover);
            if (alpha <= 0) continue;
            float lit = (1 - 0.13f * (y + 0.5f) / kIcon) * cover / alpha;
            img.set(x, y, grey(lit, alpha));
        }
    }
    return img;
}

Cover blankGlyph() {
    return Cover(kIcon, kIcon);
}

// The play triangle, pointing right, centred on `c` with its tip `size` right of the centre.
Poly playTriangle(vec2 c, float size, float round) {
    return {
        {c + size * vec2(-0.62f, -0.95f), c + size * vec2(1.0f, 0), c + size * vec2(-0.62f, 0.95f)},
        round};
}

// A teardrop whose point is up: a circle of radius r at `c` with a tip `tip` above its centre.
Poly dropShape(vec2 c, float r, float tip) {
    std::vector<vec2> pts;
    float side = std::acos(r / tip); // where the tangents from the tip touch the circle
    pts.push_back(c - vec2(0, tip));
    for (int i = 0; i <= 24; ++i)
        pts.push_back(polar(c, r, -kPi / 2 + side + (2 * kPi - 2 * side) * i / 24.0f));
    return {pts, 0};
}

} // namespace hd::ui_pictures
