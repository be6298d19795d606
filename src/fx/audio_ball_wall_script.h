#pragma once
// The click of the ball against a side wall, silenced after a blade has killed it.
#include "core/game_behaviour.h"

namespace hd {

class audioBallWallScript : public GameBehaviour {
public:
    ClipRef ballStairClip;
    Ref<GameObject> ballStairSource; // the object whose audio source plays it

    void fields(FieldBinder& f) override {
        f("ballStairClip", ballStairClip);
        f("ballStairSource", ballStairSource);
    }
    void onFirstFrame() override;
    void onFrame() override;
};

} // namespace hd
