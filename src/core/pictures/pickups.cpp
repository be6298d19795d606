// Coins, gems and the power-ups in their bubbles.
#include "core/pictures/kit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace hd::pictures {

// ---------------------------------------------------------------------------------------------
// Pickups

Image paintCoin() {
    Image img(64, 64);
    const vec2 c(32, 32);
    const Color dark = {0.55f, 0.33f, 0.04f, 1};
    const Color light = {1.0f, 0.9f, 0.42f, 1};
    const Color mid = {0.96f, 0.7f, 0.14f, 1};
    // The coin is built from discs that shrink as they stack, so each one leaves a ring of the one
    // below. Radius 30.5 under 29 leaves a dark edge 1.5 pixels wide.
    fillCircle(img, c.x, c.y, 30.5f, dark);
    // The rim is lit from the upper left and the sunken face from the lower right: that swap
    // is what makes the rim read as raised.
    auto diagonal = [&](vec2 p, float radius) {
        // Projects p on the line to the lower right and maps it to 0..1: the upper left edge of
        // the disc gives 0, the centre 0.5 and the lower right edge 1. With radius 29, a point 29
        // pixels out along that line gives 0.5 + 29 / 58 = 1.
        return clamp01(0.5f + glm::dot(p - c, glm::normalize(vec2(1, 1))) / (2 * radius));
    };
    Image rim = maskOf(img, [&](Image& m) { fillCircle(m, c.x, c.y, 29, Color::white()); });
    paintThrough(img, rim, [&](vec2 p) { return lerpColor(light, mid, diagonal(p, 29)); });
    // One pixel wider than the face, so a thin shaded step remains between rim and face.
    fillCircle(img, c.x, c.y, 22.5f, shadeOf(mid, 0.8f));
    Image face = maskOf(img, [&](Image& m) { fillCircle(m, c.x, c.y, 21.5f, Color::white()); });
    paintThrough(img, face, [&](vec2 p) {
        return lerpColor(Color(0.88f, 0.6f, 0.1f), Color(1, 0.82f, 0.3f), diagonal(p, 21.5f));
    });
    // An embossed star: shadow to the lower right, the star itself lit.
    auto star = starOutline(c, 13, 5.8f, 5, 0);
    fillPolygon(img, star, withAlpha(dark, 0.8f));
    auto lit = star;
    // The dark star stays put and only this copy moves, so the dark one shows just along its lower
    // right edges.
    for (vec2& p : lit)
        p -= vec2(0.9f, 1.1f);
    fillPolygon(img, lit, light);
    // A soft sheen across the coin.
    Image disc = maskOf(img, [&](Image& m) { fillCircle(m, c.x, c.y, 29, Color::white()); });
    paintThrough(img, disc, [&](vec2 p) {
        // Distance from a line parallel to the main diagonal, 9 pixels to the lower left of the
        // centre. The sheen is full within 2 pixels of it and gone at 7; halfway, at 4.5, its
        // alpha is 0.14.
        float d = std::abs(glm::dot(p - c, glm::normalize(vec2(1, -1))) + 9);
        return grey(1, 0.28f * (1 - smoothstep(2, 7, d)));
    });
    strokeCircle(img, c.x, c.y, 30.5f, 1.3f, {0.35f, 0.2f, 0.02f, 0.7f});
    fillPolygon(img, ellipsePoints(c + vec2(-14, -17), 4, 1.6f, -0.65f), grey(1, 0.9f));
    return img;
}

Image paintGem() {
    Image img(64, 64);
    // The facets are built from these shared corners, so moving one keeps neighbours joined. tm
    // must stay on the line from t1 to t2, because the silhouette leaves it out.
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
    // A second pass, since a later facet's fill would cover half of an edge drawn earlier. Edges
    // between two facets are drawn twice and so come out stronger than the outer ones.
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
    // One closed outline, laid out upright: down the left leg, round the outer bend, up the right
    // leg, then back along the inner bend. Angles from pi down to 0 pass through the bottom, as y
    // grows downwards.
    std::vector<vec2> body = {{c.x - outer, top}};
    for (vec2 p : arcPoints(vec2(c.x, bend), outer, kPi, 0, 36))
        body.push_back(p);
    body.push_back({c.x + outer, top});
    body.push_back({c.x + inner, top});
    for (vec2 p : arcPoints(vec2(c.x, bend), inner, 0, kPi, 24))
        body.push_back(p);
    body.push_back({c.x - inner, top});
    // The tips and the highlight must turn by the same angle about the same c, or they come away
    // from the body.
    body = rotated(body, c, angle);
    // x0 is the left edge of a leg. The corners run top left, top right, bottom right, bottom
    // left, an order the shading below relies on.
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
    // Stroked at double width before the fill, which hides the inner half and leaves `line` pixels
    // outside: 3.15 at size 70. The 1.5 floor takes over below a size of about 33.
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
        // Shades the 35% of the tip nearest the bend; at size 70 that is about 4.2 of its 11.9
        // pixels.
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
    // The 2 is a single stroke: an arc over the top from left to right, a slant to the lower left,
    // then the base.
    std::vector<vec2> two = arcPoints(at(0.2f, -0.1f), 0.15f * size, kPi * 1.1f, kPi * 2.2f, 24);
    two.push_back(at(0.04f, 0.3f));
    two.push_back(at(0.38f, 0.3f));
    strokes.push_back(two);
    const float width = 0.13f * size, edge = std::max(1.5f, 0.045f * size);
    // Every edge goes down before any fill, so no dark line cuts through the crossing of the x. At
    // size 60 the stroke is 7.8 wide and its edge 2.7 on each side, 13.2 in all.
    for (const auto& s : strokes)
        drawPolyline(img, s, width + 2 * edge, {0.35f, 0.17f, 0.02f, 1});
    // Gathering the strokes in one mask gives them a common gradient by height, so the x and the 2
    // match in colour at the same level.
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
    // Drawn over the film but under the rim and glints, which makes the icon look enclosed. The
    // corners of a box of side 70 lie 49.5 pixels from the centre, well within the radius of 61.
    icon(img, c, 70);
    strokeCircle(img, c.x, c.y, radius - 1, 2.2f, grey(1, 0.8f));
    drawPolyline(img, arcPoints(c, radius - 10, kPi * 1.08f, kPi * 1.38f, 20), 6.5f, grey(1, 0.7f));
    // Sits just past the end of the upper left highlight, on the same radius, like a broken-off
    // piece of it.
    vec2 glint = polar(c, radius - 10, kPi * 1.46f);
    fillCircle(img, glint.x, glint.y, 3.4f, grey(1, 0.75f));
    drawPolyline(img, arcPoints(c, radius - 6, kPi * 0.12f, kPi * 0.38f, 16), 3, grey(1, 0.3f));
    return img;
}

Image paintIcon(void (*icon)(Image&, vec2, float)) {
    Image img(64, 64);
    // A box of side 60 leaves a margin of 2 pixels on each side of the picture.
    icon(img, vec2(32, 32), 60);
    return img;
}

} // namespace hd::pictures
