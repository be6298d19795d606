#pragma once
// Base of the game's behaviours: the engine's hooks plus the app's shared fields.
#include "core/shared_state.h"
#include "platform/app.h"

namespace hd {

// The audio source of an object set in the scene; null when the object or its source is gone.
inline AudioSource* audioOf(const Ref<GameObject>& object) {
    GameObject* o = object.get();
    return o ? o->audio() : nullptr;
}

class GameBehaviour : public Behaviour {
public:
    SharedState& shared() const { return app().context<SharedState>(); }
};

} // namespace hd
