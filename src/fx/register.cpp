#include "fx/register.h"

namespace hd {

void registerFxBehaviours(BehaviourRegistry& /*r*/) {}

} // namespace hd
