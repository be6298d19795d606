#pragma once
// What the local ad provider puts on screen: the banner strip at the bottom and the
// full-screen interstitial and rewarded-video cards. They look like a mediation SDK's test
// ads, plainly not the game's own, and are drawn above everything else.
#include <glm/vec2.hpp>

struct SDL_Renderer;

namespace hd {

class LocalAdProvider;
class TextCache;

// Draws the banner (when shown) and the card that is up into the screen area at `origin`
// (renderer pixels, top-left) of `screen` pixels; nothing when neither is there.
void drawAdOverlay(SDL_Renderer* r, TextCache& texts, const LocalAdProvider& ads, glm::ivec2 screen,
                   glm::ivec2 origin = {0, 0});

} // namespace hd
