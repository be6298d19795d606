#include "pickups/register.h"

#include "pickups/coin_code.h"
#include "pickups/coin_collision.h"
#include "pickups/gem_collision.h"

namespace hd {

void registerPickupBehaviours(BehaviourRegistry& r) {
    r.add<coinCollision>("coinCollision");
    r.add<coinCode>("coinCode");
    r.add<gemCollision>("gemCollision");
}

} // namespace hd
