#pragma once
// The behaviours of the persistent hub and its services, by their scene names.
#include "platform/app.h"

namespace hd {

void registerServiceBehaviours(BehaviourRegistry& r);

} // namespace hd
