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

// Removes a falling object that has gone further below the view than the shaft is ever built
// ahead of it: a missile fired over an open side never meets anything again.
class fellOutOfShaft : public GameBehaviour {
public:
    float depth = 70; // units below the view's bottom edge

    void fields(FieldBinder& f) override { f("depth", depth); }
    void onFrame() override;
};

} // namespace hd
