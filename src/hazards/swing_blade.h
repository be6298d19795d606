#pragma once
// The swinging blade: an arm that turns about its pivot at a constant rate. Its killing parts
// carry the tag "swingSaw"; the ball hides itself on touching one.
#include "core/game_behaviour.h"
#include "hazards/steady_turn.h"

namespace hd {

class swingBlade : public GameBehaviour {
public:
    int speed = 800; // degrees per second, counter-clockwise

    void fields(FieldBinder& f) override { f("speed", speed); }
    void onPhysicsStep() override {
        Transform& t = transform();
        t.setLocalRotation(t.localRotation() *
                           turn_.by(static_cast<float>(speed) * time().deltaTime()));
    }

private:
    SteadyTurn turn_;
};

} // namespace hd
