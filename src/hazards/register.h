#pragma once
// The behaviours of saws, swinging blades, hammers, stairs, spike men, ships and missiles, by their
// scene names.
#include "world/app.h"

namespace hd {

void registerHazardBehaviours(BehaviourRegistry& r);

} // namespace hd
