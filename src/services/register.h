#pragma once
// The behaviours of the persistent hub and its services, by their scene names.
#include "world/app.h"

namespace hd {

void registerServiceBehaviours(BehaviourRegistry& r);

} // namespace hd
