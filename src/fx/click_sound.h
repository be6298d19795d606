#pragma once
// A button's click: controls name "Click.Play" among their handlers. The sound switch mutes
// it on every screen, also those that do not hide their sounds.
#include "core/game_behaviour.h"

namespace hd {

class clickSound : public GameBehaviour {
public:
    void handlers(HandlerBinder& h) override {
        h("Play", [this] {
            if (shared().universalData.audioOff == 1) return;
            if (AudioSource* a = gameObject().audio()) a->play();
        });
    }
};

} // namespace hd
