#include "home/register.h"

#include "home/display_data.h"
#include "home/partner_icon.h"
#include "home/services_screens.h"

namespace hd {

void registerHomeBehaviours(BehaviourRegistry& r) {
    r.add<displayData>("displayData");
    r.add<partnerIcon>("partnerIcon");
    r.add<servicesScreens>("servicesScreens");
}

} // namespace hd
