#include "core/register.h"

#include "core/movement_camera.h"
#include "core/player.h"
#include "core/touch_color_switch.h"

namespace hd {

void registerCoreBehaviours(BehaviourRegistry& r) {
    r.add<player>("player");
    r.add<touchColorSwitch>("touchColorSwitch");
    r.add<movement_camera>("movement_camera");
}

} // namespace hd
