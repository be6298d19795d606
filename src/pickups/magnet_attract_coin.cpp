/*
 * Without a living target the object stays where it last was.
 */
#include "pickups/magnet_attract_coin.h"

namespace hd {

void magnetAttractCoin::onFrame() {
    GameObject* target = playerT.get();
    if (target && magnetOn) transform().setPosition(target->transform().position());
}

} // namespace hd
