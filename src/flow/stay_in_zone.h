#pragma once
// The first run's lit touch zone: its glow is placed in the shaft, which scrolls, but the zone
// it points at is fixed on the screen. The glow keeps to its zone's band of the view, so it
// never reaches into the zone next to it, whatever the ball and the view are doing.
#include "core/game_behaviour.h"

namespace hd {

class stayInZone : public GameBehaviour {
public:
    // The zone's band, as fractions of the view's height from its bottom edge.
    float bottom = 0, top = 1;

    void fields(FieldBinder& f) override {
        f("bottom", bottom);
        f("top", top);
    }
    // Kept in its band from the frame it comes in, as well as every frame after.
    void onCreate() override {
        home_ = transform().localPosition();
        onFrame();
    }
    void onFrame() override;

private:
    vec3 home_{0, 0, 0}; // where the scene puts it under its parent
};

} // namespace hd
