/*
 * Ties the names used in scenes to the classes that run them. The string is what a scene is
 * matched by, so renaming a class must leave its string as it is, or scenes using it lose the
 * behaviour.
 */
#include "pickups/register.h"

#include "pickups/coin_code.h"
#include "pickups/coin_collision.h"
#include "pickups/double_coin_power.h"
#include "pickups/gem_collision.h"
#include "pickups/left_untaken.h"
#include "pickups/magnet_attract_coin.h"
#include "pickups/magnet_power.h"
#include "pickups/power_up_magnet.h"

namespace hd {

void registerPickupBehaviours(BehaviourRegistry& r) {
    r.add<coinCollision>("coinCollision");
    r.add<coinCode>("coinCode");
    r.add<gemCollision>("gemCollision");
    r.add<leftUntaken>("leftUntaken");
    r.add<powerUpMagnet>("powerUpMagnet");
    r.add<magnetPower>("magnetPower");
    r.add<magnetAttractCoin>("magnetAttractCoin");
    r.add<doubleCoinPower>("doubleCoinPower");
}

} // namespace hd
