#pragma once
// The death burst: sparks from the first dead frame, stopped on the 51st (frames, not
// seconds). It also shows an object of the scene only while the ball lives.
#include "core/game_behaviour.h"
#include "media/particles.h"

namespace hd {

class ballPSControl : public GameBehaviour {
public:
    ParticleSystem* ballPSPlayer = nullptr;
    Ref<GameObject> psPlayer; // set in the scene
    Ref<GameObject> playerTransform;
    Ref<GameObject> playerObj;
    bool playerdeath = false;
    int burstExecuted = 0; // dead frames seen since this behaviour's first frame

    void fields(FieldBinder& f) override { f("psPlayer", psPlayer); }
    void handlers(HandlerBinder& h) override {
        h("PSBurst", [this] { PSBurst(); });
    }
    void onFirstFrame() override;
    void onFrame() override;
    void PSBurst();
};

} // namespace hd
