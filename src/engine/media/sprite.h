#pragma once
// A picture drawn at an object's placement, tinted, in a sorting order.
#include "base/math.h"

namespace hd {

// A picture painted at start-up and registered by name in the app's picture library.
struct PictureRef {
    int id = -1;
    bool valid() const { return id >= 0; }
    bool operator==(const PictureRef&) const = default;
};

class SpriteRenderer {
public:
    PictureRef picture;
    vec2 size{1, 1}; // world units, before the object's scale
    Color color = Color::white();
    int order = 0; // higher draws later (on top)
    bool visible = true;
    // Repeats the picture along the sprite instead of stretching it (walls, borders).
    vec2 tiling{1, 1};
    // World units of depth behind the picture (a coin's rim): a picture turned edge-on shows
    // its rim, a band this wide, rather than a hairline. 0: flat.
    float thickness = 0;
};

// The orthographic view of the world: centred on its object, orthoSize units above and
// below the centre, as wide as the screen's aspect allows.
class Camera {
public:
    float orthoSize = 5;
    Color background{0.04f, 0.03f, 0.09f, 1};
};

} // namespace hd
