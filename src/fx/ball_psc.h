#pragma once
// The ball's colour trail: a particle system that follows the ball and takes the material of
// the ball's colour.
#include "core/game_behaviour.h"
#include "media/particles.h"

namespace hd {

class ballPSC : public GameBehaviour {
public:
    ParticleSystem* ballPS = nullptr;
    Ref<GameObject> playerObjT; // the ball, set in the scene
    int stopTask = 0;           // the trail follows the ball while this is 0
    Material PSmatblue;
    ParticleSystem* ballPSrenderer = nullptr;
    Material PSmatgreen;
    Material PSmatpink;
    Material PSmatyellow;

    void fields(FieldBinder& f) override {
        f("playerObjT", playerObjT);
        f("stopTask", stopTask);
        f("PSmatblue", PSmatblue);
        f("PSmatgreen", PSmatgreen);
        f("PSmatpink", PSmatpink);
        f("PSmatyellow", PSmatyellow);
    }
    void onFirstFrame() override;
    void onFrame() override;
};

} // namespace hd
