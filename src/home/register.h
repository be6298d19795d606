#pragma once
// The behaviours of the home screen and settings, by their scene names.
#include "world/app.h"

namespace hd {

void registerHomeBehaviours(BehaviourRegistry& r);

} // namespace hd
