#pragma once
// The ball's slide: its sound starts again from the top on every frame.
#include "core/game_behaviour.h"

namespace hd {

class ballSlideAudio : public GameBehaviour {
public:
    ClipRef ballSlideClip;
    Ref<GameObject> ballSlideSource; // the object whose audio source plays it

    void fields(FieldBinder& f) override {
        f("ballSlideClip", ballSlideClip);
        f("ballSlideSource", ballSlideSource);
    }
    void onFirstFrame() override;
    void onFrame() override;
};

} // namespace hd
