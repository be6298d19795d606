#pragma once
// The swinging blade: an arm that turns about its pivot at a constant rate. Its killing parts
// carry the tag "swingSaw"; the ball hides itself on touching one.
#include "core/game_behaviour.h"

namespace hd {

class swingBlade : public GameBehaviour {
public:
    int speed = 800; // degrees per second, counter-clockwise

    void fields(FieldBinder& f) override { f("speed", speed); }
    void onPhysicsStep() override {
        transform().rotate({0, 0, 1}, static_cast<float>(speed) * time().deltaTime());
    }
};

} // namespace hd
