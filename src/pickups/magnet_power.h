#pragma once
// The magnet pickup a chunk can hold: the ball takes it, and it keeps its own flag raised for
// half a minute before a scene-chosen object goes. Coins do not read that flag.
#include "core/game_behaviour.h"

namespace hd {

class magnetPower : public GameBehaviour {
public:
    static constexpr float kSeconds = 30;

    SpriteRenderer* magnetObjSR = nullptr;
    SpriteRenderer* magnetSR = nullptr;
    Collider* magnetCCollider = nullptr;
    Ref<GameObject> magnetPowerOBJ; // removed when the half minute is over
    Ref<GameObject> magnet;         // a second picture of the pickup

    void fields(FieldBinder& f) override {
        f("magnetPowerOBJ", magnetPowerOBJ);
        f("magnet", magnet);
    }
    void onFirstFrame() override;
    void onTriggerEnter(GameObject& other) override;

private:
    Routine WaitTime();
};

} // namespace hd
