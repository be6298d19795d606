#pragma once
// A control's way to another scene by name ("Back.Load"): the screens that lead home.
#include "core/game_behaviour.h"

#include <string>

namespace hd {

class sceneLink : public GameBehaviour {
public:
    std::string scene = "Home";
    void fields(FieldBinder& f) override { f("scene", scene); }
    void handlers(HandlerBinder& h) override {
        h("Load", [this] { app().loadScene(scene); });
    }
};

} // namespace hd
