/*
 * Keeps each picture as a shared, perhaps unfinished painting with an optional size, and hands out
 * table ids that the lookups turn back into pixels or dimensions.
 */
#include "media/picture_library.h"

namespace hd {

PictureRef PictureLibrary::add(const std::string& name, Image image) {
    // Read before the image is moved from below.
    glm::ivec2 size{image.width(), image.height()};
    return add(name, Later<Image>::ready(std::move(image)), size);
}

PictureRef PictureLibrary::add(const std::string& name, std::shared_ptr<Later<Image>> painting,
                               std::optional<glm::ivec2> size) {
    return {pictures_.add(name, Entry{std::move(painting), size})};
}

PictureRef PictureLibrary::find(const std::string& name) const {
    return {pictures_.find(name)};
}

const Image* PictureLibrary::image(PictureRef ref) const {
    const Entry* e = pictures_.at(ref.id);
    return e && e->painting ? &e->painting->get() : nullptr;
}

std::optional<glm::ivec2> PictureLibrary::dimensions(PictureRef ref) const {
    const Entry* e = pictures_.at(ref.id);
    if (e && e->size) return e->size;
    // With no stored size this may wait for the painting; null means no entry or no painting.
    const Image* img = image(ref);
    if (!img) return std::nullopt;
    return glm::ivec2{img->width(), img->height()};
}

} // namespace hd
