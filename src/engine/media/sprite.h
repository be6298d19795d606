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

// What a sprite tells the object it is drawn for.
class SpriteOwner {
public:
    virtual void spriteShownChanged() = 0;

protected:
    ~SpriteOwner() = default;
};

class SpriteRenderer {
public:
    PictureRef picture;
    // World units, before the object's scale. Set before the object's first frame: what the
    // view sees of a sprite is measured again when it moves, turns, shows or hides, not when
    // only its size changes.
    vec2 size{1, 1};
    Color color = Color::white();
    int order = 0; // higher draws later (on top)
    // Shown or hidden through the setter, so the object hears of it.
    bool visible() const { return visible_; }
    void setVisible(bool on) {
        if (on == visible_) return;
        visible_ = on;
        if (owner_) owner_->spriteShownChanged();
    }
    void setOwner(SpriteOwner* owner) { owner_ = owner; }
    // Repeats the picture along the sprite instead of stretching it (walls, borders).
    vec2 tiling{1, 1};
    // World units of depth behind the picture (a coin's rim): a picture turned edge-on shows
    // its rim, a band this wide, rather than a hairline. 0: flat.
    float thickness = 0;

private:
    bool visible_ = true;
    SpriteOwner* owner_ = nullptr;
};

// The orthographic view of the world: centred on its object, orthoSize units above and
// below the centre, as wide as the screen's aspect allows.
class Camera {
public:
    float orthoSize = 5;
    Color background{0.04f, 0.03f, 0.09f, 1};
};

} // namespace hd
