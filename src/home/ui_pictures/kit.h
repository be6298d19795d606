#pragma once
// What the pictures of the screens share, and the painters the recipe list names.
#include "media/painter.h"

namespace hd::ui_pictures {

using namespace painter;

// ---------------------------------------------------------------------------------------------
// Icons: white glyphs in a 128 box, lit from the top, with a faint shadow under them so they
// read on a light card as well as on the dark shaft.

inline constexpr int kIcon = 128;

// The glyph over its two-step shadow, worked out pixel by pixel in one pass: every icon pays it.
Image finishIcon(const Cover& glyph);
Cover blankGlyph();

// The play triangle, pointing right, centred on `c` with its tip `size` right of the centre.
Poly playTriangle(vec2 c, float size, float round);

// A teardrop whose point is up: a circle of radius r at `c` with a tip `tip` above its centre.
Poly dropShape(vec2 c, float r, float tip);

// Light from the upper left across a round thing: 0 at the far lower right, 1 at the upper left.
inline auto diagonalLight(vec2 c, float r) {
    return [=](vec2 p) {
        return std::clamp(0.5f - glm::dot(p - c, glm::normalize(vec2(1, 1))) / (2 * r), 0.f, 1.f);
    };
}

// Icons of the controls
Image paintPlayIcon();
Image paintPauseIcon();
Image paintSettingsIcon();
Image paintBackIcon();
Image paintCloseIcon();
Image paintInfoIcon();
Image paintSoundOnIcon();
Image paintSoundOffIcon();
Image paintMusicOnIcon();
Image paintMusicOffIcon();
Image paintHandIcon();
Image paintResetIcon();
Image paintRestartIcon();
Image paintHomeIcon();
Image paintNoInternetIcon();
Image paintExitIcon();

// Icons of the shop, prizes, achievements and leaderboard
Image paintShopIcon();
Image paintVideoIcon();
Image paintGiftIcon();
Image paintWheelIcon();
Image paintSkinIcon();
Image paintTrophyIcon();
Image paintStarIcon();
Image paintPodiumIcon();
Image paintMedalIcon();
Image paintLockIcon();
Image paintSkinLocked();
Image paintShieldIcon();

// Icons of the links
Image paintGlobeIcon();
Image paintChannelIcon();
Image paintCameraIcon();
Image paintHeartIcon();
Image paintShirtIcon();
Image paintCheckIcon();

// Buttons, panels and bars
Image paintButton(Color base);
Image paintRoundButton();
Image paintPanel();
Image paintLightPanel();
Image paintPlate();
Image paintBarBack();
Image paintBarFill();
Image paintWhite();
Image paintVignette();

// Coins, gems, badges and the prize wheel
Image paintUiCoin();
Image paintUiGem();
Image paintNewBestBadge();
Image paint2xBadge();
Image paintPrizeWheel();
Image paintWheelPointer();

// The emblem and the promotion tiles. The emblem is a ball of radius `r` around `c`, laid on
// whatever the canvas holds: the game's picture of it, and the web app's icons.
void paintEmblem(Canvas& img, vec2 c, float r);
Image paintLogoBall();
Image paintBrasswickPromo();
Image paintQuentaPromo();

} // namespace hd::ui_pictures
