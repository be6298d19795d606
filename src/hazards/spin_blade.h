#pragma once
// A marker some blade parts carry; it does nothing.
#include "core/game_behaviour.h"

namespace hd {

class spinBlade : public GameBehaviour {};

} // namespace hd
