/*
 * Ties the behaviour classes to the strings scene data knows them by, so renaming a class must
 * leave its string alone.
 */
#include "flow/register.h"

#include "flow/loading.h"
#include "flow/scene_switcher.h"
#include "flow/stay_in_zone.h"
#include "flow/switch_pause_menu.h"

namespace hd {

void registerFlowBehaviours(BehaviourRegistry& r) {
    r.add<switchPauseMenu>("switchPauseMenu");
    r.add<sceneSwitcher>("sceneSwitcher");
    r.add<loading>("loading");
    r.add<stayInZone>("stayInZone");
}

} // namespace hd
