/*
 * Pairs each recipe's name with its freshly painted image; an empty paint function throws.
 */
#include "media/picture_recipe.h"

namespace hd {

std::vector<NamedPicture> paintAll(const std::vector<PictureRecipe>& recipes) {
    std::vector<NamedPicture> pictures;
    for (const PictureRecipe& r : recipes)
        pictures.push_back({r.name, r.paint()});
    return pictures;
}

} // namespace hd
