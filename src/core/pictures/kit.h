#pragma once
// What the game's pictures share: how they are lit, and the painters the recipe list names.
#include "core/colour_symbols.h"
#include "media/painter.h"

#include <array>
#include <cmath>

namespace hd::pictures {

using namespace painter;

inline vec2 lerp(vec2 a, vec2 b, float t) {
    return a + (b - a) * t;
}

// Light from the upper left and a little in front, as every picture of the game is lit.
inline const vec3 kLight = glm::normalize(vec3(-0.5f, -0.65f, 0.75f));

// The fill light keeps shaded sides well above black: tinted pictures must stay light all over.
inline constexpr float kFill = 0.62f;
inline constexpr float kKey = 0.34f;

// Brightness of a sphere's surface with normal n: a soft key light over the fill, and a faint
// bounce on the lower right so the shadow side still reads as round.
inline float sphereLight(vec3 n) {
    float diffuse = std::max(0.0f, glm::dot(n, kLight));
    float rim = std::pow(1 - n.z, 2.0f) * std::max(0.0f, 0.6f * n.x + 0.8f * n.y);
    return std::min(1.0f, kFill + kKey * diffuse + 0.12f * rim);
}

// The key light's share alone, 0..1: for surfaces painted in their own colour ramp.
inline float sphereKey(vec3 n) {
    return clamp01((sphereLight(n) - kFill) / kKey);
}

inline vec3 cylinderNormal(float t) {
    float x = 2 * t - 1;
    return {x, 0, std::sqrt(std::max(0.0f, 1 - x * x))};
}

// Brightness across a bar lit from the upper left: t runs 0..1 across its width.
inline float cylinderLight(float t) {
    return sphereLight(cylinderNormal(t));
}
inline float cylinderKey(float t) {
    return sphereKey(cylinderNormal(t));
}

// The glossy spot and gleam of a round, polished thing.
void paintGloss(Image& img, vec2 centre, float radius, float strength);

// Neutral grey: it also edges pictures that are tinted at run time.
inline const Color kOutline = {0.12f, 0.12f, 0.12f, 0.45f};

// Ball skins: a design gives the shade of the ball's surface at normal n (uv is the point on
// the picture's disc, -1..1), which paintBall lights.
using Albedo = float (*)(vec3 n, vec2 uv);
Image paintBall(Albedo albedo);
const std::array<Albedo, 9>& ballDesigns(); // ball_0 … ball_8, in order

// Bricks and walls
Image paintBrick();
Image paintStairBlock();
Image paintBackground();
Image paintWall();
Image paintBorder();

// Hazards
Image paintSaw();
Image paintSwingSaw();
Image paintBladeArm();
Image paintSpikeMan();
Image paintHammerHead();
Image paintHammerHandle();
Image paintShip();
Image paintMissile();

// Pickups. A power-up's icon is drawn into a box of side `size` around `c`, in a bubble or alone.
Image paintCoin();
Image paintGem();
void paintMagnetIcon(Image& img, vec2 c, float size);
void paintMultiplierIcon(Image& img, vec2 c, float size);
Image paintBubble(void (*icon)(Image&, vec2, float));
Image paintIcon(void (*icon)(Image&, vec2, float));

// Pieces for effects and the interface
Image paintParticle();
Image paintSquare();
Image paintBestLine();
Image paintPlate();
Image paintZoneHelper();
Image paintTutorialZone();

// Colour-blind symbols
Image paintBrickSymbol(ColourSymbol s); // a brick tile with the symbol pressed in
Image paintBallSymbol(ColourSymbol s);
Image paintZoneSymbol(ColourSymbol s);

} // namespace hd::pictures
