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

} // namespace hd
