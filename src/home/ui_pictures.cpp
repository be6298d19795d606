#include "home/ui_pictures.h"

#include "platform/painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace hd {
namespace {

using namespace painter;

// The four zone colours, in the order the zones sit on screen.
constexpr Color kZoneGreen{0.24f, 0.88f, 0.42f};
constexpr Color kZoneBlue{0.24f, 0.55f, 1.0f};
constexpr Color kZoneYellow{1.0f, 0.9f, 0.1f};
constexpr Color kZonePink{1.0f, 0.37f, 0.71f};

// ---------------------------------------------------------------------------------------------
// Icons: white glyphs in a 128 box, lit from the top, with a faint shadow under them so they
// read on a light card as well as on the dark shaft.

constexpr int kIcon = 128;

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

// An arrowhead: two strokes meeting at `tip`, pointing along `dir`.
std::array<Capsule, 2> chevron(vec2 tip, vec2 dir, float length, float halfWidth) {
    vec2 back = -glm::normalize(dir), side(-back.y, back.x);
    float k = length * 0.7071f;
    return {Capsule{tip, tip + k * (back + side), halfWidth},
            Capsule{tip, tip + k * (back - side), halfWidth}};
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

// A loudspeaker facing right: a box with a cone opening out of it.
void addSpeaker(Cover& g) {
    g.add(Box{{14, 44}, {42, 80}, 6});
    g.add(Poly{{{36, 46}, {64, 22}, {64, 102}, {36, 78}}, 5});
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

// Two beamed quavers.
void addNote(Cover& g) {
    g.add(Ellipse{{36, 94}, {17, 12.5f}, -0.4f});
    g.add(Ellipse{{86, 84}, {17, 12.5f}, -0.4f});
    g.add(Box{{44, 30}, {53, 94}, 2});
    g.add(Box{{94, 20}, {103, 84}, 2});
    g.add(Poly{{{44, 26}, {103, 14}, {103, 34}, {44, 46}}, 2});
}

Image paintMusicOnIcon() {
    Cover g = blankGlyph();
    addNote(g);
    return finishIcon(g);
}

// A slash across an icon, with a clear gap either side so it reads as crossing out.
void addSlash(Cover& g, vec2 from, vec2 to) {
    g.cut(Capsule{from, to, 14});
    g.add(Capsule{from, to, 7});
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

// A circular arrow that runs clockwise from `from` to `to` with its head at `to`.
void addCircularArrow(Cover& g, vec2 c, float r, float from, float to, float width) {
    g.add(Arc{c, r, width, from, to});
    vec2 end = polar(c, r, to);
    vec2 along(-std::sin(to), std::cos(to)), out(std::cos(to), std::sin(to));
    float head = width * 1.3f;
    g.add(Poly{{end + along * head * 1.2f, end + out * head, end - out * head}, 3});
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

// A teardrop whose point is up: a circle of radius r at `c` with a tip `tip` above its centre.
Poly dropShape(vec2 c, float r, float tip) {
    std::vector<vec2> pts;
    float side = std::acos(r / tip); // where the tangents from the tip touch the circle
    pts.push_back(c - vec2(0, tip));
    for (int i = 0; i <= 24; ++i)
        pts.push_back(polar(c, r, -kPi / 2 + side + (2 * kPi - 2 * side) * i / 24.0f));
    return {pts, 0};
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

// ---------------------------------------------------------------------------------------------
// Coloured pictures

const Color kGoldDark{0.55f, 0.31f, 0.03f, 1};
const Color kGoldLight{1.0f, 0.93f, 0.5f, 1};
const Color kGold{0.98f, 0.72f, 0.13f, 1};

// Light from the upper left across a round thing: 0 at the far lower right, 1 at the upper left.
auto diagonalLight(vec2 c, float r) {
    return [=](vec2 p) {
        return std::clamp(0.5f - glm::dot(p - c, glm::normalize(vec2(1, 1))) / (2 * r), 0.f, 1.f);
    };
}

// A gold coin with a raised rim and an embossed star.
void paintCoinAt(Canvas& img, vec2 c, float r) {
    auto light = diagonalLight(c, r);
    paint(img, Circle{c, r}, kGoldDark);
    paint(img, Circle{c, r * 0.95f},
          [&](vec2 p) { return lerpColor(kGold, kGoldLight, light(p)); });
    paint(img, Circle{c, r * 0.76f}, shadeOf(kGold, 0.78f));
    paint(img, Circle{c, r * 0.72f}, [&](vec2 p) {
        return lerpColor(Color(1, 0.84f, 0.32f), Color(0.88f, 0.58f, 0.08f), light(p));
    });
    auto star = starOutline(c, r * 0.45f, r * 0.2f, 5);
    Poly shadow{star, r * 0.03f};
    for (vec2& p : shadow.pts)
        p += vec2(r * 0.03f, r * 0.04f);
    paint(img, shadow, withAlpha(kGoldDark, 0.8f));
    paint(img, Poly{star, r * 0.03f},
          [&](vec2 p) { return lerpColor(Color(1, 0.8f, 0.25f), kGoldLight, light(p)); });
    // A band of sheen across the face and a glint on the rim.
    paint(img,
          Both{Circle{c, r * 0.95f},
               TurnedBox{c + r * vec2(-0.22f, -0.22f), {r * 0.1f, r * 1.2f}, r * 0.1f, kPi / 4}},
          grey(1, 0.22f));
    paint(img, Outline{Circle{c, r - 1}, 2}, {0.35f, 0.18f, 0.02f, 0.7f});
    paint(img, Ellipse{c + r * vec2(-0.47f, -0.55f), {r * 0.14f, r * 0.055f}, -0.7f},
          grey(1, 0.9f));
}

// The game's coin at the size of the counters and the shop, where it is seen up close.
Image paintUiCoin() {
    Canvas img(128, 128);
    paintCoinAt(img, {64, 64}, 62);
    return img.image();
}

Image paintUiGem() {
    Canvas img(128, 128);
    // A brilliant seen from the side: a crown of facets over a long pavilion.
    const vec2 t0(36, 24), t1(64, 24), t2(92, 24);
    const vec2 g0(6, 50), g1(34, 50), g2(64, 50), g3(94, 50), g4(122, 50), tip(64, 120);
    const Color outline{0.03f, 0.14f, 0.36f, 1};
    paint(img, Grown{Poly{{t0, t2, g4, tip, g0}, 0}, 2.5f}, outline);
    struct Facet {
        std::vector<vec2> pts;
        Color color;
    };
    const Facet facets[] = {
        {{g0, t0, g1}, {0.6f, 0.93f, 1, 1}},       {{t0, t1, g1}, {0.85f, 0.99f, 1, 1}},
        {{t1, g2, g1}, {0.5f, 0.86f, 1, 1}},       {{t1, g3, g2}, {0.42f, 0.8f, 1, 1}},
        {{t1, t2, g3}, {0.66f, 0.93f, 1, 1}},      {{t2, g4, g3}, {0.32f, 0.72f, 0.98f, 1}},
        {{g0, g1, tip}, {0.3f, 0.74f, 1, 1}},      {{g1, g2, tip}, {0.18f, 0.56f, 0.94f, 1}},
        {{g2, g3, tip}, {0.12f, 0.46f, 0.88f, 1}}, {{g3, g4, tip}, {0.06f, 0.32f, 0.76f, 1}},
    };
    for (const Facet& f : facets)
        paint(img, Poly{f.pts, 0.3f}, f.color);
    for (const Facet& f : facets)
        for (size_t i = 0; i < f.pts.size(); ++i)
            paint(img, Capsule{f.pts[i], f.pts[(i + 1) % f.pts.size()], 0.6f}, grey(1, 0.3f));
    paint(img, Poly{starOutline({40, 36}, 11, 2, 4), 0}, grey(1, 0.95f));
    paint(img, Circle{{40, 36}, 3}, grey(1));
    return img.image();
}

// Rays round a centre, every other one lighter: the burst behind a prize.
void paintStarburst(Canvas& img, vec2 c, float outer, float inner, int rays, Color a, Color b) {
    paint(img, Poly{starOutline(c, outer, inner, rays), 2}, a);
    for (int i = 0; i < rays; i += 2) {
        float at = -kPi / 2 + 2 * kPi * i / rays;
        paint(img,
              Poly{{c, polar(c, inner, at - kPi / rays), polar(c, outer, at),
                    polar(c, inner, at + kPi / rays)},
                   0},
              b);
    }
}

Image paintNewBestBadge() {
    Canvas img(192, 192);
    const vec2 c(96, 90);
    // Ribbon tails under the medal, folded at their cut ends.
    for (float side : {-1.f, 1.f}) {
        Poly tail{{c + vec2(side * 22, 20), c + vec2(side * 56, 20), c + vec2(side * 64, 94),
                   c + vec2(side * 48, 82), c + vec2(side * 34, 94)},
                  2};
        paint(img, tail, side < 0 ? Color(0.9f, 0.16f, 0.3f) : Color(0.74f, 0.08f, 0.22f));
    }
    paintStarburst(img, c, 84, 66, 24, {1, 0.62f, 0.08f, 1}, {1, 0.8f, 0.2f, 1});
    paint(img, Circle{c, 64}, {0.62f, 0.27f, 0.02f, 1});
    auto light = diagonalLight(c, 62);
    paint(img, Circle{c, 62}, [&](vec2 p) { return lerpColor(kGold, kGoldLight, light(p)); });
    paint(img, Circle{c, 52}, {0.8f, 0.45f, 0.04f, 1});
    // The plain middle, where the UI writes its text.
    paint(img, Circle{c, 50}, vertical({1, 0.86f, 0.3f, 1}, {0.98f, 0.66f, 0.1f, 1}, 38, 138));
    paint(img, Ellipse{c - vec2(0, 22), {38, 22}}, vertical(grey(1, 0.35f), grey(1, 0), 66, 110));
    for (float a : {-0.55f, 0.55f})
        paint(img, Poly{starOutline(c + vec2(a * 60, -44), 9, 3.5f, 4), 0}, grey(1, 0.95f));
    return img.image();
}

Image paint2xBadge() {
    Canvas img(128, 128);
    const vec2 c(64, 64);
    paintStarburst(img, c, 59, 45, 16, {0.93f, 0.2f, 0.32f, 1}, {1, 0.4f, 0.45f, 1});
    paint(img, Circle{c, 45}, {0.72f, 0.08f, 0.2f, 1});
    paint(img, Circle{c, 42}, vertical({1, 0.42f, 0.45f, 1}, {0.86f, 0.14f, 0.3f, 1}, 22, 106));
    // Two coins, the second laid over the first: twice the coins.
    paintCoinAt(img, {52, 54}, 28);
    paintCoinAt(img, {77, 76}, 28);
    return img.image();
}

// The emblem: a glossy ball split into the four zone colours by two great circles, tilted
// so the split curves over the ball and shows it is round.
Image paintLogoBall() {
    const int size = 192;
    Canvas img(size, size);
    const vec2 c(size / 2.0f);
    const float r = size / 2.0f - 3;
    const quat tilt = glm::angleAxis(-0.12f, vec3(1, 0, 0)) * glm::angleAxis(0.2f, vec3(0, 1, 0));
    const vec3 light = glm::normalize(vec3(-0.5f, -0.65f, 0.75f));
    const Color zones[4] = {kZoneGreen, kZoneBlue, kZoneYellow, kZonePink};
    paint(img, Circle{c, r + 1.5f}, {0.04f, 0.04f, 0.12f, 0.9f});
    paint(img, Circle{c, r}, [&](vec2 p) {
        vec2 uv = (p - c) / r;
        vec3 n(uv.x, uv.y, std::sqrt(std::max(0.0f, 1 - glm::dot(uv, uv))));
        vec3 m = tilt * n;
        // Which quarter, and how far (in pixels) to the nearest seam.
        float u = (m.x + m.y) * 0.7071f, v = (m.x - m.y) * 0.7071f;
        Color base = zones[(u > 0 ? 0 : 2) + (v > 0 ? 0 : 1)];
        float seam = std::min(std::abs(u), std::abs(v)) * r;
        float white = std::clamp(2.6f - seam, 0.0f, 1.0f) * 0.9f;
        float diffuse = std::max(0.0f, glm::dot(n, light));
        float rim = std::pow(1 - n.z, 3.0f);
        Color lit = shadeOf(base, 0.58f + 0.5f * diffuse - 0.25f * rim);
        lit = lerpColor(lit, grey(0.97f), white);
        return Color(std::min(lit.r, 1.f), std::min(lit.g, 1.f), std::min(lit.b, 1.f), 1);
    });
    paint(img, Ellipse{c + r * vec2(-0.3f, -0.45f), {r * 0.52f, r * 0.3f}, -0.5f},
          vertical(grey(1, 0.55f), grey(1, 0.02f), c.y - r * 0.78f, c.y - r * 0.12f));
    paint(img, Ellipse{c + r * vec2(-0.45f, -0.55f), {r * 0.13f, r * 0.06f}, -0.75f},
          grey(1, 0.95f));
    paint(img, Outline{Circle{c, r * 0.96f}, 1.5f}, grey(1, 0.12f));
    return img.image();
}

// ---------------------------------------------------------------------------------------------
// The prize wheel: eight sectors in the game's four colours, sector i centred i eighths of a
// turn clockwise from the top, in a gold rim with lights. The prizes are written on it by the
// scene, so they turn with it.

constexpr int kWheel = 512;

Image paintPrizeWheel() {
    Canvas img(kWheel, kWheel);
    const vec2 c(kWheel / 2.0f, kWheel / 2.0f);
    const float rim = 246, face = 208;
    // Rings rather than discs laid one over another: the face covers the middle anyway.
    auto ring = [&](float inner, float outer, vec2 at) {
        return Outline{Circle{at, (inner + outer) / 2}, outer - inner};
    };
    paint(img, ring(rim - 14, rim, c + vec2(0, 5)), grey(0, 0.35f));
    auto light = diagonalLight(c, rim);
    paint(img, ring(face + 6, rim, c), kGoldDark);
    paint(img, ring(face + 9, rim - 5, c),
          [&](vec2 p) { return lerpColor(kGold, kGoldLight, light(p)); });
    paint(img, ring(face - 1, face + 9, c), shadeOf(kGold, 0.6f));
    const Color sectors[4] = {{1.0f, 0.82f, 0.22f, 1},
                              {0.2f, 0.8f, 0.38f, 1},
                              {0.2f, 0.52f, 1.0f, 1},
                              {1.0f, 0.33f, 0.62f, 1}};
    Color inner[4], outer[4];
    for (int i = 0; i < 4; ++i) {
        inner[i] = tintTowardsWhite(sectors[i], 0.35f);
        outer[i] = shadeOf(sectors[i], 0.82f);
    }
    // The face in one pass: each pixel takes its sector's colour by its angle from the top.
    // Turned a sixteenth of a turn, the sector edges lie on the axes and the diagonals, so
    // the octant of a point is its sector: three comparisons, no angle.
    const float cs = std::cos(kPi / 8), sn = std::sin(kPi / 8);
    paint(img, Circle{c, face}, [&](vec2 p) {
        vec2 d = p - c;
        // Clockwise from the top on the picture (y down): right is +x, up is -y.
        vec2 q{d.x * cs - d.y * sn, d.x * sn + d.y * cs};
        float right = q.x, up = -q.y;
        int octant = up >= 0 ? (right >= 0 ? (up >= right ? 0 : 1) : (up >= -right ? 7 : 6))
                             : (right >= 0 ? (-up >= right ? 3 : 2) : (-up >= -right ? 4 : 5));
        float t2 = glm::dot(d, d) / (face * face);
        return lerpColor(inner[octant % 4], outer[octant % 4], t2);
    });
    // A soft shade towards the rim gives the face some depth.
    paint(img, Outline{Circle{c, face - 10}, 20}, grey(0, 0.08f));
    for (int i = 0; i < 8; ++i) {
        float edge = -kPi / 2 + i * kPi / 4 - kPi / 8;
        paint(img, Capsule{c, polar(c, face, edge), 3.5f}, {1, 0.95f, 0.75f, 1});
    }
    paint(img, Outline{Circle{c, face + 2}, 6}, kGoldDark);
    for (int i = 0; i < 16; ++i) {
        vec2 b = polar(c, (rim + face) / 2 + 3, i * kPi / 8);
        Color bulb = i % 2 ? Color(1, 0.97f, 0.8f, 1) : Color(1, 0.85f, 0.35f, 1);
        paint(img, Circle{b, 13}, withAlpha(bulb, 0.25f));
        paint(img, Circle{b, 8}, bulb);
        paint(img, Circle{b + vec2(-2.5f, -2.5f), 3}, grey(1, 0.9f));
    }
    // The hub.
    paint(img, Circle{c + vec2(0, 3), 44}, grey(0, 0.3f));
    paint(img, Circle{c, 42}, kGoldDark);
    paint(img, Circle{c, 38}, [&](vec2 p) { return lerpColor(kGold, kGoldLight, light(p)); });
    paint(img, Poly{starOutline(c, 24, 11, 5), 1.5f}, shadeOf(kGold, 0.75f));
    return img.image();
}

// The wheel's pointer: a red drop pointing down at the winning sector.
Image paintWheelPointer() {
    Canvas img(96, 128);
    const vec2 c(48, 40);
    Poly drop{{{48, 114}, {20, 52}, {76, 52}}, 4};
    paint(img, Grown{drop, 5}, grey(0, 0.3f));
    paint(img, Circle{c + vec2(0, 3), 34}, grey(0, 0.3f));
    paint(img, Grown{drop, 4}, kGoldDark);
    paint(img, Circle{c, 34}, kGoldDark);
    auto red = vertical({1, 0.42f, 0.4f, 1}, {0.75f, 0.08f, 0.14f, 1}, 8, 120);
    paint(img, drop, red);
    paint(img, Circle{c, 30}, red);
    paint(img, Circle{c, 12}, [&](vec2 p) {
        return lerpColor(kGoldLight, kGold, std::clamp((p.y - 28) / 24, 0.f, 1.f));
    });
    paint(img, Ellipse{c + vec2(-12, -14), {9, 4}, -0.6f}, grey(1, 0.7f));
    return img.image();
}

Image paintShieldIcon() {
    Cover g = blankGlyph();
    const std::vector<vec2> shield{{64, 12}, {108, 28}, {102, 74}, {64, 116}, {26, 74}, {20, 28}};
    g.add(Poly{shield, 6});
    g.cut(Poly{starOutline({64, 60}, 26, 11, 5), 1.5f});
    return finishIcon(g);
}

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

constexpr int kPromo = 160;

// The rounded-square shape of an app icon.
const Box kAppTile{{3, 3}, {kPromo - 3.0f, kPromo - 3.0f}, 36};

void paintAppTile(Canvas& img, Color top, Color bottom) {
    paint(img, kAppTile, vertical(top, bottom, 3, kPromo - 3));
}

// A soft light rim, laid last so it edges whatever reaches the tile's border.
void paintAppTileEdge(Canvas& img) {
    paint(img, Grown{Outline{kAppTile, 3}, -0.5f}, grey(1, 0.18f));
}

// Brasswick: a brass cogwheel with a candle flame burning in its heart.
Image paintBrasswickPromo() {
    Canvas img(kPromo, kPromo);
    paintAppTile(img, {0.45f, 0.12f, 0.16f, 1}, {0.18f, 0.04f, 0.1f, 1});
    const vec2 c(80, 84);
    paint(img, Circle{c, 64}, [&](vec2 p) {
        float t = glm::length(p - c) / 64;
        return Color(1, 0.55f, 0.15f, 0.35f * (1 - t) * (1 - t));
    });
    Cover cog(kPromo, kPromo);
    cog.add(Circle{c, 46});
    for (int i = 0; i < 10; ++i) {
        float a = i * kPi / 5;
        cog.add(TurnedBox{polar(c, 50, a), {9, 9}, 3, a});
    }
    cog.cut(Circle{c, 30});
    auto light = diagonalLight(c, 56);
    paintCover(img, cog, 3, [](vec2) { return grey(0, 0.35f); });
    paintCover(img, cog, 0, [&](vec2 p) {
        return lerpColor(Color(0.62f, 0.36f, 0.08f), Color(1, 0.84f, 0.42f), light(p));
    });
    paint(img, Outline{Circle{c, 38}, 2}, {0.5f, 0.28f, 0.05f, 0.8f});
    for (int i = 0; i < 5; ++i) {
        vec2 b = polar(c, 38, i * 2 * kPi / 5 - kPi / 2);
        paint(img, Circle{b, 3}, {0.45f, 0.24f, 0.04f, 1});
    }
    // The flame.
    paint(img, dropShape(c + vec2(0, 8), 15, 40), [&](vec2 p) {
        return lerpColor(Color(1, 0.9f, 0.3f), Color(1, 0.35f, 0.1f), (p.y - 50) / 50);
    });
    paint(img, dropShape(c + vec2(0, 12), 8, 24), {1, 0.98f, 0.8f, 1});
    paintAppTileEdge(img);
    return img.image();
}

// Quenta: a night sky over hills, with a pink moon and stars.
Image paintQuentaPromo() {
    Canvas img(kPromo, kPromo);
    paintAppTile(img, {0.2f, 0.1f, 0.5f, 1}, {0.1f, 0.5f, 0.75f, 1});
    paint(img, Circle{{98, 56}, 42}, [](vec2 p) {
        float t = glm::length(p - vec2(98, 56)) / 42;
        return Color(1, 0.6f, 0.85f, 0.4f * (1 - t));
    });
    Cover moon(kPromo, kPromo);
    moon.add(Circle{{98, 56}, 28}).cut(Circle{{112, 46}, 24});
    paintCover(img, moon, 0, vertical({1, 0.85f, 0.95f, 1}, {1, 0.5f, 0.75f, 1}, 28, 84));
    for (vec2 s : {vec2(36, 36), vec2(60, 62), vec2(130, 104), vec2(28, 78)})
        paint(img, Poly{starOutline(s, 7, 2.2f, 4), 0.5f}, grey(1, 0.95f));
    for (vec2 s : {vec2(50, 24), vec2(124, 22), vec2(76, 38)})
        paint(img, Circle{s, 1.8f}, grey(1, 0.8f));
    // Two hills, the far one bluer, cut off by the tile's corners.
    auto far = vertical({0.3f, 0.5f, 0.9f, 1}, {0.15f, 0.3f, 0.7f, 1}, 110, 160);
    paint(img, Both{kAppTile, Circle{{40, 190}, 80}}, far);
    paint(img, Both{kAppTile, Circle{{150, 200}, 80}}, far);
    paint(img, Both{kAppTile, Circle{{100, 230}, 96}},
          vertical({0.2f, 0.85f, 0.6f, 1}, {0.05f, 0.45f, 0.4f, 1}, 134, 160));
    paintAppTileEdge(img);
    return img.image();
}

} // namespace

std::vector<PictureRecipe> uiPictureRecipes() {
    std::vector<PictureRecipe> recipes;
    // The stretchable ones carry their size: scenes check their slices against it while the
    // pixels may still be being painted.
    auto add = [&](const char* name, std::function<Image()> paint) {
        std::optional<glm::ivec2> size;
        for (const UiSlice& slice : kUiSlices)
            if (slice.picture == name) size = glm::ivec2(slice.width, slice.height);
        recipes.push_back({name, std::move(paint), size});
    };
    add("ui_button_green", [] { return paintButton({0.3f, 0.82f, 0.32f}); });
    add("ui_button_blue", [] { return paintButton({0.2f, 0.56f, 1.0f}); });
    add("ui_button_orange", [] { return paintButton({1.0f, 0.58f, 0.12f}); });
    add("ui_button_pink", [] { return paintButton({1.0f, 0.36f, 0.64f}); });
    add("ui_button_grey", [] { return paintButton({0.6f, 0.63f, 0.72f}); });
    add("ui_button_white", [] { return paintButton(grey(0.97f)); });
    add("ui_button_round", paintRoundButton);
    add("ui_panel", paintPanel);
    add("ui_panel_light", paintLightPanel);
    add("ui_plate", paintPlate);
    add("ui_white", paintWhite);
    add("ui_bar_back", paintBarBack);
    add("ui_bar_fill", paintBarFill);
    add("icon_play", paintPlayIcon);
    add("icon_pause", paintPauseIcon);
    add("icon_settings", paintSettingsIcon);
    add("icon_back", paintBackIcon);
    add("icon_close", paintCloseIcon);
    add("icon_info", paintInfoIcon);
    add("icon_sound_on", paintSoundOnIcon);
    add("icon_sound_off", paintSoundOffIcon);
    add("icon_music_on", paintMusicOnIcon);
    add("icon_music_off", paintMusicOffIcon);
    add("icon_hand", paintHandIcon);
    add("icon_reset", paintResetIcon);
    add("icon_restart", paintRestartIcon);
    add("icon_home", paintHomeIcon);
    add("icon_shop", paintShopIcon);
    add("icon_video", paintVideoIcon);
    add("icon_gift", paintGiftIcon);
    add("icon_wheel", paintWheelIcon);
    add("icon_skin", paintSkinIcon);
    add("skin_locked", paintSkinLocked);
    add("icon_trophy", paintTrophyIcon);
    add("icon_star", paintStarIcon);
    add("icon_podium", paintPodiumIcon);
    add("icon_medal", paintMedalIcon);
    add("icon_lock", paintLockIcon);
    add("icon_no_internet", paintNoInternetIcon);
    add("icon_exit", paintExitIcon);
    add("icon_shield", paintShieldIcon);
    add("icon_globe", paintGlobeIcon);
    add("icon_channel", paintChannelIcon);
    add("icon_camera", paintCameraIcon);
    add("icon_heart", paintHeartIcon);
    add("icon_shirt", paintShirtIcon);
    add("icon_check", paintCheckIcon);
    add("prize_wheel", paintPrizeWheel);
    add("wheel_pointer", paintWheelPointer);
    add("ui_coin", paintUiCoin);
    add("ui_gem", paintUiGem);
    add("badge_new_best", paintNewBestBadge);
    add("badge_2x", paint2xBadge);
    add("logo_ball", paintLogoBall);
    add("promo_brasswick", paintBrasswickPromo);
    add("promo_quenta", paintQuentaPromo);
    add("ui_vignette", paintVignette);
    return recipes;
}

std::vector<NamedPicture> paintUiPictures() {
    return paintAll(uiPictureRecipes());
}

std::optional<SliceMargins> uiSliceMargins(std::string_view picture) {
    for (const auto& slice : kUiSlices)
        if (slice.picture == picture) return slice.margins;
    return std::nullopt;
}

} // namespace hd
