#pragma once
// The hammer: a body that swings under gravity about a hinge (both set up in the scene). It
// starts at a random x with a first swing, and pushes near the lowest point of its arc keep
// the swing going.
#include "core/game_behaviour.h"

namespace hd {

class hammerMove : public GameBehaviour {
public:
    RigidBody* body2D = nullptr;
    float SwingXPos = 0;
    // The push zones compare z = sin(angle / 2) of the hammer's orientation: 0 at rest,
    // positive when turned counter-clockwise. All three are set in the scene.
    float leftPushRange = 0;     // negative
    float rightPushRange = 0;    // positive
    float velocityThreshold = 0; // degrees per second the pushes keep up; positive

    void fields(FieldBinder& f) override;
    void onFirstFrame() override;
    void onFrame() override { Push(); }

private:
    void Push();
};

} // namespace hd
