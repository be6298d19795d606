#pragma once
// The freezing missile: a body that moves only as physics makes it and vanishes on its first
// touch of anything but a ship or another missile. It does nothing else to what it hits.
#include "core/game_behaviour.h"

namespace hd {

class freezingMissileS : public GameBehaviour {
public:
    void onContactBegin(GameObject& other) override {
        if (!other.compareTag(tags::SpaceShip) && !other.compareTag(tags::FreezingMissile))
            app().destroy(gameObject());
    }
};

} // namespace hd
