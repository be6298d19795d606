#pragma once
// The death effect: played once where the living ball was last seen, stopped when it lives
// again.
#include "core/game_behaviour.h"
#include "media/particles.h"

namespace hd {

class PSeffect : public GameBehaviour {
public:
    ParticleSystem* psBall = nullptr;
    Ref<GameObject> playerObj;
    Ref<GameObject> playerT;
    bool burstExecuted = false;

    void onFirstFrame() override;
    void onFrame() override;
};

} // namespace hd
