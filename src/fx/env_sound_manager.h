#pragma once
// The shaft's music: its pitch climbs and falls with the depth in bands of a hundred metres,
// and it stops for good at game over.
#include "core/game_behaviour.h"

namespace hd {

class envSoundManager : public GameBehaviour {
public:
    Ref<GameObject> envSource; // the object whose audio source plays the music
    ClipRef envClip;

    void fields(FieldBinder& f) override {
        f("envSource", envSource);
        f("envClip", envClip);
    }
    void onFirstFrame() override;
    void onFrame() override;

    // The music's pitch at a depth in metres.
    static float pitchAt(int depth);
};

} // namespace hd
