#pragma once
// The behaviours of the shop screens: the strip, power-ups, skins, chest and spin, the wheel
// and the video offers, by their scene names.
#include "world/app.h"

namespace hd {

void registerShopBehaviours(BehaviourRegistry& r);

} // namespace hd
