#pragma once
// The behaviours of the run flow: run controller, scene switching, loading, by their scene names.
#include "world/app.h"

namespace hd {

void registerFlowBehaviours(BehaviourRegistry& r);

} // namespace hd
