#pragma once
// The behaviours of the home screen and settings, by their scene names.
#include "platform/app.h"

namespace hd {

void registerHomeBehaviours(BehaviourRegistry& r);

} // namespace hd
