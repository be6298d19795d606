#pragma once
// The saw blade: a spinning disc at the right or the left side of the shaft, in one of four
// looks, that hides the ball on touching it.
#include "core/game_behaviour.h"
#include "hazards/steady_turn.h"

#include <vector>

namespace hd {

class blade : public GameBehaviour {
public:
    std::vector<float> positionX{2.5f, -2.5f}; // index 0 the right side, 1 the left
    vec2 newPositionSaw{0, 0};
    int speed = 600; // degrees per second, counter-clockwise
    int randomInt = 0;
    Ref<GameObject> playerObject;
    bool playerDied = false;
    SpriteRenderer* sawSprtRend = nullptr;
    std::vector<PictureRef> sawSprite; // set in the scene: at least 4
    std::vector<Color> colorSprite;    // set in the scene: one per look
    int randSpriteNo = 0;

    static constexpr int kLooks = 4;

    void fields(FieldBinder& f) override;
    void onCreate() override { playerDied = false; }
    void onFirstFrame() override;
    void onPhysicsStep() override;
    void onContactBegin(GameObject& other) override;

private:
    SteadyTurn turn_;
};

} // namespace hd
