#pragma once
// A button's click: controls name "Click.Play" among their handlers. The sound settings show
// or hide the object, and a hidden source stays silent.
#include "core/game_behaviour.h"

namespace hd {

class clickSound : public GameBehaviour {
public:
    void handlers(HandlerBinder& h) override {
        h("Play", [this] {
            if (AudioSource* a = gameObject().audio()) a->play();
        });
    }
};

} // namespace hd
