#pragma once
// The effects stand where the ball is, on the screen's plane.
#include "world/game_object.h"

namespace hd {

inline void moveToBall(Transform& t, const Ref<GameObject>& ball) {
    if (GameObject* b = ball.get()) {
        vec3 p = b->transform().position();
        t.setPosition({p.x, p.y, 0});
    }
}

} // namespace hd
