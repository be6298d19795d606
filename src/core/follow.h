#pragma once
// Small followers of the ball: `follow` and `movement_camera` only ever go down with it,
// `followPlayer` copies its position outright.
#include "core/game_behaviour.h"

namespace hd {

class follow : public GameBehaviour {
public:
    Ref<GameObject> Player;

    void fields(FieldBinder& f) override { f("Player", Player); }
    void onFrame() override { MovementCamera(); }
    void MovementCamera();
};

class followPlayer : public GameBehaviour {
public:
    Ref<GameObject> ballPlayer;

    void fields(FieldBinder& f) override { f("ballPlayer", ballPlayer); }
    void onFrame() override;
};

// Moves `self` down to the ball's height when the ball is below it; never up.
void followDownOnly(Transform& self, const Transform& ball);

} // namespace hd
