// The icons of the shop, the prizes, the achievements and the leaderboard.
#include "home/ui_pictures/kit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace hd::ui_pictures {

Image paintShopIcon() {
    Cover g = blankGlyph();
    g.add(Arc{{64, 42}, 20, 8, kPi, 2 * kPi});
    g.add(Poly{{{26, 42}, {102, 42}, {108, 108}, {20, 108}}, 6});
    g.cut(Capsule{{30, 56}, {98, 56}, 2}); // the hem along the bag's mouth
    return finishIcon(g);
}

Image paintVideoIcon() {
    Cover g = blankGlyph();
    g.add(Box{{10, 24}, {118, 102}, 14});
    // The film strip's perforations.
    for (float x = 25; x < 110; x += 16) {
        g.cut(Box{{x - 4, 30}, {x + 4, 38}, 2});
        g.cut(Box{{x - 4, 88}, {x + 4, 96}, 2});
    }
    g.cut(playTriangle({60, 63}, 21, 4));
    return finishIcon(g);
}

Image paintGiftIcon() {
    Cover g = blankGlyph();
    g.add(Box{{16, 44}, {112, 66}, 5});  // lid
    g.add(Box{{24, 66}, {104, 112}, 5}); // box
    g.cut(Box{{14, 65}, {114, 70}, 0});  // the lid's edge
    g.cut(Box{{52, 40}, {56, 114}, 0});  // the ribbon between two slits
    g.cut(Box{{72, 40}, {76, 114}, 0});
    g.add(Box{{56, 40}, {72, 114}, 0});
    // The bow: two loops and a knot.
    for (float side : {-1.f, 1.f}) {
        vec2 loop(64 + side * 17, 30);
        g.add(Ellipse{loop, {18, 11}, side * 0.45f});
        g.cut(Ellipse{loop + vec2(side * 2, 0), {9, 4.5f}, side * 0.45f});
    }
    g.cut(Circle{{64, 38}, 12});
    g.add(Circle{{64, 38}, 9});
    return finishIcon(g);
}

Image paintWheelIcon() {
    const vec2 c(64, 66);
    Cover g = blankGlyph();
    g.add(Outline{Circle{c, 44}, 10});
    for (int i = 0; i < 8; ++i)
        g.add(Capsule{c, polar(c, 42, i * kPi / 4 + kPi / 8), 4});
    g.add(Circle{c, 13});
    g.cut(Circle{c, 5});
    // The pointer that picks the prize, clear of the rim.
    g.cut(Poly{{{64, 30}, {50, 4}, {78, 4}}, 5});
    g.add(Poly{{{64, 26}, {55, 9}, {73, 9}}, 4});
    return finishIcon(g);
}

Image paintSkinIcon() {
    Cover g = blankGlyph();
    const vec2 ball(54, 72);
    g.add(Circle{ball, 40});
    g.cut(Arc{ball, 28, 7, kPi * 1.08f, kPi * 1.42f}); // the ball's gleam
    g.cut(Circle{polar(ball, 28, kPi * 1.56f), 3.5f});
    g.cut(Grown{dropShape({98, 44}, 14, 32), 6});
    g.add(dropShape({98, 44}, 14, 32));
    return finishIcon(g);
}

Image paintTrophyIcon() {
    Cover g = blankGlyph();
    g.add(Box{{34, 16}, {94, 48}, 3});
    g.add(Circle{{64, 46}, 30});
    g.cut(Box{{20, 76}, {108, 128}, 0});
    g.add(Arc{{34, 40}, 15, 8, kPi * 0.5f, kPi * 1.5f});
    g.add(Arc{{94, 40}, 15, 8, -kPi * 0.5f, kPi * 0.5f});
    g.add(Box{{57, 70}, {71, 94}, 2});
    g.add(Box{{40, 92}, {88, 110}, 5});
    g.cut(Poly{starOutline({64, 44}, 13, 5.5f, 5), 0});
    return finishIcon(g);
}

Image paintStarIcon() {
    return finishIcon(blankGlyph().add(Poly{starOutline({64, 68}, 50, 22, 5), 6}));
}

// Three steps of a podium with a star over the top one: the leaderboard.
Image paintPodiumIcon() {
    Cover g = blankGlyph();
    g.add(Box{{45, 52}, {83, 112}, 4});
    g.add(Box{{10, 72}, {43, 112}, 4});
    g.add(Box{{85, 86}, {118, 112}, 4});
    g.cut(Poly{starOutline({64, 76}, 11, 4.5f, 5), 0});
    g.add(Poly{starOutline({64, 28}, 19, 8, 5), 2});
    return finishIcon(g);
}

// A medal on a ribbon, a star struck in it: an achievement.
Image paintMedalIcon() {
    Cover g = blankGlyph();
    g.add(TurnedBox{{48, 30}, {11, 26}, 3, -0.42f});
    g.add(TurnedBox{{80, 30}, {11, 26}, 3, 0.42f});
    const vec2 c(64, 82);
    g.cut(Circle{c, 40});
    g.add(Circle{c, 34});
    g.cut(Outline{Circle{c, 26}, 3});
    g.cut(Poly{starOutline(c, 15, 6.5f, 5), 1});
    return finishIcon(g);
}

// A padlock: what a locked achievement still waits for.
Image paintLockIcon() {
    Cover g = blankGlyph();
    g.add(Arc{{64, 54}, 24, 11, kPi, 2 * kPi});
    g.add(Box{{34, 52}, {46, 66}, 0});
    g.add(Box{{82, 52}, {94, 66}, 0});
    g.add(Box{{24, 60}, {104, 116}, 12});
    g.cut(Circle{{64, 82}, 9});
    g.cut(Box{{60, 84}, {68, 102}, 3});
    return finishIcon(g);
}

// A skin still to be bought: a dark glass ball with a question mark on it, painted in greys so
// the shop's card colours it like the balls beside it.
Image paintSkinLocked() {
    Canvas img(128, 128);
    const vec2 c(64, 64);
    const float r = 60;
    paint(img, Circle{c, r}, vertical(grey(0.5f), grey(0.24f), c.y - r, c.y + r));
    paint(img, Circle{c + vec2(3, 4), r - 8}, grey(0.18f, 0.5f));
    Cover mark(128, 128);
    mark.add(Arc{{64, 50}, 17, 13, kPi * 0.95f, kPi * 2.3f});
    mark.add(Capsule{polar({64, 50}, 17, kPi * 2.3f), {64, 76}, 6.5f});
    mark.add(Circle{{64, 97}, 8});
    paintCover(img, mark, 3, [](vec2) { return grey(0.08f, 0.55f); });
    paintCover(img, mark, 0, vertical(grey(1), grey(0.86f), 30, 106));
    paint(img, Ellipse{c + r * vec2(-0.32f, -0.48f), {r * 0.42f, r * 0.22f}, -0.5f},
          vertical(grey(1, 0.4f), grey(1, 0.02f), c.y - r * 0.72f, c.y - r * 0.26f));
    paint(img, Ellipse{c + r * vec2(-0.45f, -0.55f), {r * 0.12f, r * 0.055f}, -0.75f},
          grey(1, 0.85f));
    paint(img, Outline{Circle{c, r - 0.5f}, 2}, grey(0.85f, 0.5f));
    return img.image();
}

Image paintShieldIcon() {
    Cover g = blankGlyph();
    const std::vector<vec2> shield{{64, 12}, {108, 28}, {102, 74}, {64, 116}, {26, 74}, {20, 28}};
    g.add(Poly{shield, 6});
    g.cut(Poly{starOutline({64, 60}, 26, 11, 5), 1.5f});
    return finishIcon(g);
}

} // namespace hd::ui_pictures
