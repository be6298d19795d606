#pragma once
// A coin's tumble about its own diagonal, and its removal once it has been seen and has left
// the view.
#include "core/game_behaviour.h"

namespace hd {

class coinCode : public GameBehaviour {
public:
    float speed = 50; // degrees per second
    vec3 rotationVector{0, 0, 0};
    bool visibilityTest = false;

    void fields(FieldBinder& f) override { f("speed", speed); }
    void onFirstFrame() override {
        rotationVector = {1, 1, 1};
        visibilityTest = false;
    }
    // About the diagonal, so the flat picture tumbles instead of turning in the screen's plane.
    void onFrame() override { transform().rotate(rotationVector, speed * time().deltaTime()); }
    void onBecameVisible() override { visibilityTest = true; }
    void onBecameInvisible() override {
        if (visibilityTest) app().destroy(gameObject());
    }
};

} // namespace hd
