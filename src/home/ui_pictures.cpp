/*
 * Lists the interface pictures as recipes, each a name, a paint function and, for stretchable
 * ones, a size. Building the list paints nothing; the functions are stored for whoever runs them,
 * as paintUiPictures does through paintAll. The slice table is the shared source for sizes and
 * margins, and it is matched by picture name. A name therefore has to be spelled the same in both
 * places.
 */
#include "home/ui_pictures.h"

#include "home/ui_pictures/kit.h"

namespace hd {

using namespace ui_pictures;

std::vector<PictureRecipe> uiPictureRecipes() {
    std::vector<PictureRecipe> recipes;
    // The stretchable ones carry their size: scenes check their slices against it while the
    // pixels may still be being painted.
    auto add = [&](const char* name, std::function<Image()> paint) {
        // Stays empty for a picture with no row in the slice table. The loop does not stop at a
        // match, so with two rows of one name the last would give the size.
        std::optional<glm::ivec2> size;
        for (const UiSlice& slice : kUiSlices)
            if (slice.picture == name) size = glm::ivec2(slice.width, slice.height);
        recipes.push_back({name, std::move(paint), size});
    };
    // The coloured buttons share one painter and differ only in the colour passed. These lambdas
    // capture nothing, so a recipe can be run long after this function has returned.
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
    // A painter that needs no arguments is handed over by name, without a call: writing
    // parentheses here would paint at once and pass an image where a function is expected.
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

// Builds a fresh recipe list on each call and paints from it; nothing is cached here, so a caller
// should keep the result.
std::vector<NamedPicture> paintUiPictures() {
    return paintAll(uiPictureRecipes());
}

std::optional<SliceMargins> uiSliceMargins(std::string_view picture) {
    // The first matching row answers, and a picture without one gives nullopt, which tells the
    // caller that it has no margins for stretching.
    for (const auto& slice : kUiSlices)
        if (slice.picture == picture) return slice.margins;
    return std::nullopt;
}

} // namespace hd
