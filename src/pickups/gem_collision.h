#pragma once
// A gem: one more for the run when the ball enters it, never doubled, and gone at once.
#include "core/game_behaviour.h"

namespace hd {

class gemCollision : public GameBehaviour {
public:
    Collider* ccGem2D = nullptr;
    SpriteRenderer* srGem2D = nullptr;

    void onFirstFrame() override;
    void onTriggerEnter(GameObject& other) override;
};

} // namespace hd
