#pragma once
// Keeps its object on a point (the ball) every frame, for a picture that travels with it. It
// moves no coins.
#include "core/game_behaviour.h"

namespace hd {

class magnetAttractCoin : public GameBehaviour {
public:
    bool magnetOn = false;
    Ref<GameObject> playerT;

    void fields(FieldBinder& f) override { f("playerT", playerT); }
    void onFirstFrame() override { magnetOn = true; }
    void onFrame() override;
};

} // namespace hd
