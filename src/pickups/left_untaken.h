#pragma once
// Removes a power-up bubble the ball has passed without taking: once the view has gone below
// it while its trigger is still on. A taken bubble (trigger off) counts down out of sight and
// must be left to end its power itself, or the power would never end.
#include "core/left_behind.h"
#include "physics/physics.h"

namespace hd {

class leftUntaken : public leftBehind {
public:
    void onFrame() override {
        RigidBody* body = gameObject().body();
        Collider* trigger = body ? body->collider() : nullptr;
        if (trigger && trigger->enabled()) leftBehind::onFrame();
    }
};

} // namespace hd
