#pragma once
// Tweens of a panel's anchored position: one per object at a time (a new one replaces the
// one running), eased out, in scaled time.
#include "base/math.h"
#include "base/ref.h"

#include <vector>

namespace hd {

class GameObject;

class Tweens {
public:
    // Moves obj's anchored position (its RectTransform) to target over seconds; snapping
    // rounds every step to whole reference pixels. An object without a box is ignored.
    void moveAnchored(GameObject& obj, vec2 target, float seconds, bool snapping = false);
    void update(float dt); // scaled seconds
    bool running(const GameObject& obj) const;
    size_t count() const { return tweens_.size(); }

private:
    struct Tween {
        Ref<GameObject> obj;
        vec2 from, to;
        float seconds, elapsed;
        bool snapping;
    };
    std::vector<Tween> tweens_;
};

} // namespace hd
