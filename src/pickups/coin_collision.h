#pragma once
// A coin: counted when the ball enters it (twice while the coin multiplier runs), with its
// sound, and pulled towards the ball while the magnet runs.
#include "core/game_behaviour.h"

namespace hd {

class coinCollision : public GameBehaviour {
public:
    // Coins closer to the ball than this (in x and y) fly to it while the magnet runs.
    static constexpr float kPullRadius = 2.75f;

    Ref<GameObject> coinSourceA; // the object whose audio source plays the coin sound
    ClipRef coinClipA;
    SpriteRenderer* coinSRenderer = nullptr;
    Collider* ccCoin2D = nullptr;
    Ref<GameObject> playerOBJ;
    int attractForce = 0; // world units per second

    void fields(FieldBinder& f) override {
        f("coinSourceA", coinSourceA);
        f("coinClipA", coinClipA);
    }
    void onFirstFrame() override;
    void onFrame() override;
    void onTriggerEnter(GameObject& other) override;

private:
    AudioSource* source() const;
    void pullTowardsBall();
};

} // namespace hd
