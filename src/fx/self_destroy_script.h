#pragma once
// For short-lived effects that nothing else removes: gone three seconds after they appear.
#include "core/game_behaviour.h"

namespace hd {

class SelfDestroyScript : public GameBehaviour {
public:
    void onFirstFrame() override { app().destroy(gameObject(), 3.0f); }
};

} // namespace hd
