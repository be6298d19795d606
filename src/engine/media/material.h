#pragma once
// What particles are drawn with. Its own header, so scene fields can name one without
// pulling in the particle system.
#include "base/math.h"
#include "media/sprite.h"

namespace hd {

// A picture and a tint multiplied into it; no picture draws a plain square.
struct Material {
    PictureRef picture;
    Color color = Color::white();
    bool operator==(const Material&) const = default;
};

} // namespace hd
