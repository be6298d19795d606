#pragma once
// Removes an object once the view has gone below it. Side borders fall behind the chunks
// on long runs and are then placed above the view: never seen, the off-screen clean-up
// would keep them for ever.
#include "core/game_behaviour.h"

namespace hd {

class leftBehind : public GameBehaviour {
public:
    float halfHeight = 0; // how far the object reaches above its placement

    void fields(FieldBinder& f) override { f("halfHeight", halfHeight); }
    void onFrame() override;
};

// Removes a falling object that has gone further below the built shaft than one burst of
// chunks reaches: a missile fired over an open side never meets anything again. It falls
// faster than the ball, so the shaft built after it never catches it up. Measured from the
// shaft, not the view: the shaft is built far below the view, and a missile there may still
// meet a brick. With no generator there is no shaft to leave, and nothing is removed.
class fellOutOfShaft : public GameBehaviour {
public:
    float depth = 60; // units below the bottom of the last chunk placed: one burst of 30

    void fields(FieldBinder& f) override { f("depth", depth); }
    void onFrame() override;
};

} // namespace hd
