// The icons of the link buttons and of a checked box.
#include "home/ui_pictures/kit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace hd::ui_pictures {

// The link buttons' glyphs: the studio's site, its video channel, its photo profile, its
// supporters' page and its merchandise; and the tick of a checked box.
Image paintGlobeIcon() {
    const vec2 c(64, 64);
    Cover g = blankGlyph();
    g.add(Outline{Circle{c, 48}, 8});
    g.add(Outline{Ellipse{c, {20, 48}, 0}, 7});
    g.add(Capsule{{18, 64}, {110, 64}, 4});
    g.add(Capsule{{26, 40}, {102, 40}, 3.5f});
    g.add(Capsule{{26, 88}, {102, 88}, 3.5f});
    return finishIcon(g);
}

Image paintChannelIcon() {
    return finishIcon(
        blankGlyph().add(Box{{10, 26}, {118, 102}, 24}).cut(playTriangle({60, 64}, 24, 4)));
}

Image paintCameraIcon() {
    Cover g = blankGlyph();
    g.add(Outline{Box{{16, 16}, {112, 112}, 30}, 10});
    g.add(Outline{Circle{{64, 64}, 23}, 10});
    g.add(Circle{{92, 36}, 7});
    return finishIcon(g);
}

Image paintHeartIcon() {
    Cover g = blankGlyph();
    g.add(Circle{{42, 48}, 28});
    g.add(Circle{{86, 48}, 28});
    g.add(Poly{{{17, 60}, {111, 60}, {64, 112}}, 6});
    return finishIcon(g);
}

Image paintShirtIcon() {
    Cover g = blankGlyph();
    g.add(Poly{{{44, 18},
                {84, 18},
                {118, 40},
                {104, 66},
                {92, 60},
                {92, 112},
                {36, 112},
                {36, 60},
                {24, 66},
                {10, 40}},
               6});
    g.cut(Ellipse{{64, 18}, {14, 10}, 0});
    return finishIcon(g);
}

Image paintCheckIcon() {
    return finishIcon(
        blankGlyph().add(Capsule{{24, 66}, {52, 94}, 12}).add(Capsule{{52, 94}, {104, 34}, 12}));
}

} // namespace hd::ui_pictures
