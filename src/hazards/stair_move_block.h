#pragma once
// The stair chunk: three steps whose x positions come from one of three fixed layouts,
// drawn once when the chunk arrives.
#include "core/game_behaviour.h"

namespace hd {

class stairMoveBlock : public GameBehaviour {
public:
    Ref<GameObject> stair0, stair1, stair2; // set in the scene
    int randPosition = 0;

    // World x of stair0, stair1 and stair2 in each layout (the chunk stands at x = 0).
    static constexpr float kLayouts[3][3] = {
        {-0.5f, -1.8f, 1.8f}, {-1.8f, 0.5f, 1.8f}, {0.8f, -0.5f, -1.8f}};

    void fields(FieldBinder& f) override {
        f("stair0", stair0);
        f("stair1", stair1);
        f("stair2", stair2);
    }
    void onFirstFrame() override;
};

} // namespace hd
