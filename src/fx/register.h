#pragma once
// The behaviours of particle effects and sound, by their scene names.
#include "world/app.h"

namespace hd {

void registerFxBehaviours(BehaviourRegistry& r);

} // namespace hd
