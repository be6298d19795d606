#pragma once
// Every sprite of the game, painted by code at start-up: the repository holds no image files.
#include "media/image.h"

#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <vector>

namespace hd {

struct NamedPicture {
    std::string name;
    Image image;
};

// How to paint one picture, so it can be painted wherever and whenever it is first needed. The
// size, where given, is the size it paints at, known before it is painted.
struct PictureRecipe {
    std::string name;
    std::function<Image()> paint;
    std::optional<glm::ivec2> size;
};

// Ball skins (ball_0 … ball_8), bricks, stair blocks, saws, touch-zone boxes, particles and the
// white square are painted in light greys, because the game tints them by multiplying with a
// colour; everything else carries its own colours. Row 0 is the top of each picture.
std::vector<PictureRecipe> gamePictureRecipes();
std::vector<NamedPicture> paintGamePictures(); // every one of them, here and now

// Paints every recipe on this thread, in order.
std::vector<NamedPicture> paintAll(const std::vector<PictureRecipe>& recipes);

} // namespace hd
