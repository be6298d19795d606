// The colour-blind symbols: one shape a colour, pressed into a brick tile, worn on the ball and
// outlined on the zone guides. All greys and white, for the tints laid over them.
#include "core/pictures/kit.h"

namespace hd::pictures {

namespace {

template <class Shape> void fillShape(Image& img, const Shape& shape, Color c) {
    forCovered(img.width(), img.height(), shape,
               [&](int x, int y, float cover) { img.blend(x, y, c, cover); });
}

// Hands `visit` the symbol as a shape filling a box of side `size` round `c`. The shapes are
// sized to weigh alike: the square sits inside the box, the diamond and the triangle reach
// its edges.
template <class Visit> void withSymbol(ColourSymbol s, vec2 c, float size, Visit visit) {
    float h = size * 0.5f;
    switch (s) {
    case ColourSymbol::Circle:
        visit(Circle{c, h * 0.92f});
        return;
    case ColourSymbol::Square:
        visit(Box{c - vec2(h * 0.8f), c + vec2(h * 0.8f), size * 0.06f});
        return;
    case ColourSymbol::Diamond: {
        float r = size * 0.04f;
        visit(Poly{
            {c + vec2(0, -h + r), c + vec2(h - r, 0), c + vec2(0, h - r), c + vec2(-h + r, 0)}, r});
        return;
    }
    case ColourSymbol::Triangle: {
        float r = size * 0.04f;
        // Point up, its weight low, as the eye sets a triangle.
        visit(Poly{
            {c + vec2(0, -h + r), c + vec2(h - r, h * 0.78f - r), c + vec2(-h + r, h * 0.78f - r)},
            r});
        return;
    }
    }
}

} // namespace

Image paintBrickSymbol(ColourSymbol s) {
    Image img = paintBrick();
    // Pressed into the face: the recess's lower rim catches the light from the upper left,
    // and its floor is dark under any tint, so the shape reads by brightness alone.
    const vec2 centre(64, 32);
    const float size = 40;
    withSymbol(s, centre + vec2(1, 1.4f), size,
               [&](auto shape) { fillShape(img, shape, grey(1, 0.7f)); });
    withSymbol(s, centre, size, [&](auto shape) { fillShape(img, shape, grey(0.26f)); });
    return img;
}

Image paintBallSymbol(ColourSymbol s) {
    Image img(64, 64);
    const vec2 centre(32, 32);
    const float size = 46;
    // A white rim keeps the dark shape clear of a skin's own dark patterns.
    withSymbol(s, centre, size, [&](auto shape) {
        fillShape(img, Grown{shape, 3.5f}, grey(1, 0.95f));
        fillShape(img, shape, grey(0.1f, 0.92f));
    });
    return img;
}

Image paintZoneSymbol(ColourSymbol s) {
    Image img(192, 192);
    const vec2 centre(96, 96);
    // As the guides are drawn: a bright line and a faint one inside it.
    withSymbol(s, centre, 160, [&](auto shape) {
        fillShape(img, Outline{shape, 9}, grey(1, 0.95f));
        fillShape(img, Outline{Grown{shape, -13}, 5}, grey(1, 0.25f));
    });
    return img;
}

} // namespace hd::pictures
