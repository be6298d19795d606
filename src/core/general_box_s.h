#pragma once
// Off-screen clean-up: an object that has been seen and then leaves the view is gone for
// good (the shaft only goes down). One never seen is left alone.
#include "core/game_behaviour.h"

namespace hd {

class generalBoxS : public GameBehaviour {
public:
    bool visibilityTest = false;

    void onFirstFrame() override { visibilityTest = false; }
    void onBecameVisible() override { visibilityTest = true; }
    void onBecameInvisible() override {
        if (visibilityTest) app().destroy(gameObject());
    }
};

} // namespace hd
