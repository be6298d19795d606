/*
 * Ties scene names to behaviour classes; a scene finds its behaviour by this string, so renaming
 * one breaks the match.
 */
#include "home/register.h"

#include "home/display_data.h"
#include "home/link_website.h"
#include "home/services_screens.h"

namespace hd {

void registerHomeBehaviours(BehaviourRegistry& r) {
    r.add<displayData>("displayData");
    r.add<linkWebsite>("linkWebsite");
    r.add<GameLinkrand>("GameLinkrand");
    r.add<servicesScreens>("servicesScreens");
}

} // namespace hd
