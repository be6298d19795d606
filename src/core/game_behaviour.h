#pragma once
// Base of the game's behaviours: the engine's hooks plus the app's shared fields.
#include "core/shared_state.h"
#include "platform/app.h"

namespace hd {

class GameBehaviour : public Behaviour {
public:
    SharedState& shared() const { return app().context<SharedState>(); }
};

} // namespace hd
