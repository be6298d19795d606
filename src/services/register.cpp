/*
 * Ties the name "universalData" to its class in the given registry.
 */
#include "services/register.h"

#include "services/universal_data.h"

namespace hd {

void registerServiceBehaviours(BehaviourRegistry& r) {
    r.add<universalData>("universalData");
}

} // namespace hd
