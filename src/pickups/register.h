#pragma once
// The behaviours of coins, gems, the magnet and the coin multiplier, by their scene names.
#include "world/app.h"

namespace hd {

void registerPickupBehaviours(BehaviourRegistry& r);

} // namespace hd
