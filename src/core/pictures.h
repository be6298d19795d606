#pragma once
// Every sprite of the game, painted by code at start-up: the repository holds no image files.
#include "media/picture_recipe.h"

#include <vector>

namespace hd {

// Ball skins (ball_0 … ball_8), bricks, stair blocks, saws, touch-zone boxes, particles and the
// white square are painted in light greys, because the game tints them by multiplying with a
// colour; everything else carries its own colours. Row 0 is the top of each picture.
std::vector<PictureRecipe> gamePictureRecipes();
std::vector<NamedPicture> paintGamePictures(); // every one of them, here and now

} // namespace hd
