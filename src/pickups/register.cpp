#include "pickups/register.h"

namespace hd {

void registerPickupBehaviours(BehaviourRegistry& /*r*/) {}

} // namespace hd
