#include "hazards/register.h"

namespace hd {

void registerHazardBehaviours(BehaviourRegistry& /*r*/) {}

} // namespace hd
