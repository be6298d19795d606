#pragma once
// The behaviours of the run flow: run controller, scene switching, loading, by their scene names.
#include "platform/app.h"

namespace hd {

void registerFlowBehaviours(BehaviourRegistry& r);

} // namespace hd
