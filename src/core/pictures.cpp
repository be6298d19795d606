/*
 * Lists the game's pictures as recipes, each a name with a function that paints it, so building
 * the list paints nothing. A caller can run the recipes itself, or have paintGamePictures hand the
 * whole list to paintAll and get the finished pictures back.
 */
#include "core/pictures.h"

#include "core/pictures/kit.h"

#include <string>

namespace hd {

using namespace pictures;

std::vector<PictureRecipe> gamePictureRecipes() {
    std::vector<PictureRecipe> recipes;
    auto add = [&](std::string name, std::function<Image()> paint) {
        recipes.push_back({std::move(name), std::move(paint), std::nullopt});
    };
    // The number in the name is the list's length so far, so the balls must be added first: the
    // first design becomes ball_0, and a recipe put ahead of this loop would shift them all.
    for (Albedo design : ballDesigns())
        add("ball_" + std::to_string(recipes.size()), [design] { return paintBall(design); });
    add("brick", paintBrick);
    add("wall", paintWall);
    add("border", paintBorder);
    add("background", paintBackground);
    add("saw", paintSaw);
    add("swing_saw", paintSwingSaw);
    add("blade_arm", paintBladeArm);
    add("coin", paintCoin);
    add("gem", paintGem);
    add("bubble_magnet", [] { return paintBubble(paintMagnetIcon); });
    add("bubble_multiplier", [] { return paintBubble(paintMultiplierIcon); });
    add("icon_magnet", [] { return paintIcon(paintMagnetIcon); });
    add("icon_multiplier", [] { return paintIcon(paintMultiplierIcon); });
    add("spike_man", paintSpikeMan);
    add("hammer_head", paintHammerHead);
    add("hammer_handle", paintHammerHandle);
    add("ship", paintShip);
    add("missile", paintMissile);
    add("stair_block", paintStairBlock);
    add("particle", paintParticle);
    add("square_white", paintSquare);
    add("zone_helper", paintZoneHelper);
    add("tutorial_zone", paintTutorialZone);
    add("plate", paintPlate);
    add("best_line", paintBestLine);
    // The bubble's film alone: the picture inside is its own object, gone when it bursts.
    add("bubble_film", [] { return paintBubble([](Image&, vec2, float) {}); });
    // Each symbol adds a brick, a ball and a zone picture. The symbol is captured by value because
    // the painters run after this loop variable is gone.
    for (ColourSymbol s : kColourSymbols) {
        add(brickSymbolPicture(s), [s] { return paintBrickSymbol(s); });
        add(ballSymbolPicture(s), [s] { return paintBallSymbol(s); });
        add(zoneSymbolPicture(s), [s] { return paintZoneSymbol(s); });
    }
    return recipes;
}

std::vector<NamedPicture> paintGamePictures() {
    return paintAll(gamePictureRecipes());
}

} // namespace hd
