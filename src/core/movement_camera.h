#pragma once
// Keeps the view on the ball on its way down; the view never rises.
#include "core/game_behaviour.h"

namespace hd {

class movement_camera : public GameBehaviour {
public:
    Ref<GameObject> playerOBJ;
    Transform* playerT = nullptr;

    void onFirstFrame() override;
    void onFrame() override;

private:
    void lookUpBall();
};

} // namespace hd
