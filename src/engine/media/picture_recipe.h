#pragma once
// A picture painted by code, and the recipe that paints it.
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

// Paints every recipe on this thread, in order.
std::vector<NamedPicture> paintAll(const std::vector<PictureRecipe>& recipes);

} // namespace hd
