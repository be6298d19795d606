#include "shop/register.h"

namespace hd {

void registerShopBehaviours(BehaviourRegistry& r) {
    (void)r;
}

} // namespace hd
