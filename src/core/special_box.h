#pragma once
// A box that vanishes when the ball falls into it.
#include "core/game_behaviour.h"

namespace hd {

class specialBox : public GameBehaviour {
public:
    void onTriggerEnter(GameObject& other) override {
        if (other.compareTag(tags::Player)) app().destroy(gameObject());
    }
};

} // namespace hd
