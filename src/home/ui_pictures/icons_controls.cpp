// The icons on the screens' controls: playing, pausing, settings, sound and leaving.
#include "home/ui_pictures/kit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace hd::ui_pictures {

namespace {

// An arrowhead: two strokes meeting at `tip`, pointing along `dir`.
std::array<Capsule, 2> chevron(vec2 tip, vec2 dir, float length, float halfWidth) {
    vec2 back = -glm::normalize(dir), side(-back.y, back.x);
    float k = length * 0.7071f;
    return {Capsule{tip, tip + k * (back + side), halfWidth},
            Capsule{tip, tip + k * (back - side), halfWidth}};
}

// A loudspeaker facing right: a box with a cone opening out of it.
void addSpeaker(Cover& g) {
    g.add(Box{{14, 44}, {42, 80}, 6});
    g.add(Poly{{{36, 46}, {64, 22}, {64, 102}, {36, 78}}, 5});
}

// Two beamed quavers.
void addNote(Cover& g) {
    g.add(Ellipse{{36, 94}, {17, 12.5f}, -0.4f});
    g.add(Ellipse{{86, 84}, {17, 12.5f}, -0.4f});
    g.add(Box{{44, 30}, {53, 94}, 2});
    g.add(Box{{94, 20}, {103, 84}, 2});
    g.add(Poly{{{44, 26}, {103, 14}, {103, 34}, {44, 46}}, 2});
}

// A slash across an icon, with a clear gap either side so it reads as crossing out.
void addSlash(Cover& g, vec2 from, vec2 to) {
    g.cut(Capsule{from, to, 14});
    g.add(Capsule{from, to, 7});
}

// A circular arrow that runs clockwise from `from` to `to` with its head at `to`.
void addCircularArrow(Cover& g, vec2 c, float r, float from, float to, float width) {
    g.add(Arc{c, r, width, from, to});
    vec2 end = polar(c, r, to);
    vec2 along(-std::sin(to), std::cos(to)), out(std::cos(to), std::sin(to));
    float head = width * 1.3f;
    g.add(Poly{{end + along * head * 1.2f, end + out * head, end - out * head}, 3});
}

} // namespace

Image paintPlayIcon() {
    return finishIcon(blankGlyph().add(playTriangle({58, 62}, 44, 9)));
}

Image paintPauseIcon() {
    return finishIcon(
        blankGlyph().add(Box{{30, 20}, {56, 104}, 8}).add(Box{{72, 20}, {98, 104}, 8}));
}

Image paintSettingsIcon() {
    const vec2 c(64, 62);
    Cover g = blankGlyph();
    g.add(Circle{c, 37});
    for (int i = 0; i < 8; ++i) {
        float a = i * kPi / 4 + kPi / 8;
        g.add(TurnedBox{polar(c, 42, a), {11, 10.5f}, 4.5f, a});
    }
    g.cut(Circle{c, 16});
    return finishIcon(g);
}

Image paintBackIcon() {
    Cover g = blankGlyph();
    g.add(Capsule{{30, 62}, {100, 62}, 10});
    for (const Capsule& stroke : chevron({28, 62}, {-1, 0}, 44, 10))
        g.add(stroke);
    return finishIcon(g);
}

Image paintCloseIcon() {
    return finishIcon(
        blankGlyph().add(Capsule{{30, 28}, {98, 96}, 11}).add(Capsule{{98, 28}, {30, 96}, 11}));
}

Image paintInfoIcon() {
    return finishIcon(blankGlyph()
                          .add(Circle{{64, 62}, 50})
                          .cut(Circle{{64, 35}, 8.5f})
                          .cut(Box{{56, 51}, {72, 90}, 4})
                          .cut(Box{{50, 51}, {64, 58}, 2.5f})
                          .cut(Box{{50, 83}, {78, 90}, 2.5f}));
}

Image paintSoundOnIcon() {
    Cover g = blankGlyph();
    addSpeaker(g);
    g.add(Arc{{66, 62}, 18, 9, -0.9f, 0.9f});
    g.add(Arc{{66, 62}, 35, 9, -0.95f, 0.95f});
    return finishIcon(g);
}

Image paintSoundOffIcon() {
    Cover g = blankGlyph();
    addSpeaker(g);
    g.add(Capsule{{82, 46}, {112, 78}, 7});
    g.add(Capsule{{112, 46}, {82, 78}, 7});
    return finishIcon(g);
}

Image paintMusicOnIcon() {
    Cover g = blankGlyph();
    addNote(g);
    return finishIcon(g);
}

Image paintMusicOffIcon() {
    Cover g = blankGlyph();
    addNote(g);
    addSlash(g, {18, 16}, {110, 106});
    return finishIcon(g);
}

// A hand with the index finger up, tapping: the touch helper's finger. Fingers are laid from
// the back to the front, each cutting a thin gap round itself above `foldY` so the folds show.
Image paintHandIcon() {
    Cover g = blankGlyph();
    auto layOn = [&](auto shape, float foldY) {
        g.cut(Both{Grown{shape, 2.5f}, Box{{0, 0}, {128, foldY}}});
        g.add(shape);
    };
    g.add(Box{{40, 62}, {106, 104}, 18});  // the palm
    g.add(Capsule{{96, 66}, {96, 84}, 9}); // the folded fingers
    layOn(Capsule{{81, 60}, {81, 82}, 9.5f}, 70);
    layOn(Capsule{{65, 57}, {65, 80}, 9.5f}, 70);
    layOn(Capsule{{48, 18}, {48, 76}, 11}, 76);    // the index finger, up
    layOn(Capsule{{47, 94}, {27, 72}, 9.5f}, 128); // the thumb
    g.add(Box{{48, 108}, {100, 120}, 4});          // the cuff
    return finishIcon(g);
}

Image paintResetIcon() {
    Cover g = blankGlyph();
    addCircularArrow(g, {64, 64}, 36, -kPi * 0.4f, kPi * 1.25f, 14);
    return finishIcon(g);
}

Image paintRestartIcon() {
    Cover g = blankGlyph();
    addCircularArrow(g, {64, 62}, 42, -kPi * 0.35f, kPi * 1.3f, 12);
    g.add(playTriangle({62, 62}, 17, 4));
    return finishIcon(g);
}

Image paintHomeIcon() {
    Cover g = blankGlyph();
    g.add(Poly{{{64, 14}, {114, 58}, {14, 58}}, 5});
    g.add(Box{{78, 18}, {92, 48}, 2}); // chimney
    g.add(Box{{26, 50}, {102, 108}, 6});
    g.cut(Box{{53, 74}, {75, 112}, 5}); // door
    return finishIcon(g);
}

Image paintNoInternetIcon() {
    Cover g = blankGlyph();
    const vec2 c(64, 100);
    for (float r : {26.f, 50.f, 74.f})
        g.add(Arc{c, r, 12, -kPi * 0.75f, -kPi * 0.25f});
    g.add(Circle{c, 9});
    addSlash(g, {24, 20}, {104, 104});
    return finishIcon(g);
}

Image paintExitIcon() {
    Cover g = blankGlyph();
    // A door frame, and an arrow leaving it through a gap cut round the arrow.
    g.add(Outline{Box{{18, 18}, {70, 108}, 10}, 12});
    std::vector<Capsule> arrow = {{{44, 64}, {106, 64}, 7}};
    for (const Capsule& stroke : chevron({112, 64}, {1, 0}, 28, 7))
        arrow.push_back(stroke);
    for (const Capsule& stroke : arrow)
        g.cut(Grown{stroke, 5});
    for (const Capsule& stroke : arrow)
        g.add(stroke);
    return finishIcon(g);
}

} // namespace hd::ui_pictures
