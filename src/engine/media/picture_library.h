#pragma once
// The app's pictures by name. Every name is known from the start, so scenes resolve their
// references at once; the pixels may still be being painted (on a worker, shared by every app
// in the process) and are waited for only where they are read, which is mostly the renderer.
#include "base/named_table.h"
#include "media/background.h"
#include "media/image.h"
#include "media/sprite.h"

#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hd {

class PictureLibrary {
public:
    // A picture already painted. A second picture under a name replaces the first.
    PictureRef add(const std::string& name, Image image);
    // A picture that may still be being painted. Its `size`, when given, answers
    // dimensions() without waiting, and must be the size it is painted at.
    PictureRef add(const std::string& name, std::shared_ptr<Later<Image>> painting,
                   std::optional<glm::ivec2> size = std::nullopt);
    PictureRef find(const std::string& name) const;
    // The pixels: waits for the painting, or paints it on this thread if no worker has begun.
    const Image* image(PictureRef ref) const;
    // Width and height, waiting for the pixels only when the size was not given up front.
    std::optional<glm::ivec2> dimensions(PictureRef ref) const;
    size_t size() const { return pictures_.size(); }

private:
    struct Entry {
        std::shared_ptr<Later<Image>> painting;
        std::optional<glm::ivec2> size;
    };
    NamedTable<Entry> pictures_;
};

} // namespace hd
