#pragma once
// The chime of a power-up: once for each magnet or coin multiplier picked up, on the frame
// after the pick-up.
#include "core/game_behaviour.h"

namespace hd {

class powerUpSsc : public GameBehaviour {
public:
    Ref<GameObject> powerUpSource; // the object whose audio source plays it
    ClipRef powerUpClip;

    void fields(FieldBinder& f) override {
        f("powerUpSource", powerUpSource);
        f("powerUpClip", powerUpClip);
    }
    void onFirstFrame() override;
    void onFrame() override;
};

} // namespace hd
