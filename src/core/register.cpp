/*
 * Ties each behaviour type of the descent core to the text name a scene asks for it by. Type and
 * string are given separately, so renaming a class does not rename it for scenes: the string has
 * to stay as the scenes spell it.
 */
#include "core/register.h"

#include "core/block_ind.h"
#include "core/colour_symbols.h"
#include "core/destroy_on_touch.h"
#include "core/follow.h"
#include "core/general_box_s.h"
#include "core/hscore_status.h"
#include "core/instantiate_box.h"
#include "core/led_block_s.h"
#include "core/left_behind.h"
#include "core/movement_camera.h"
#include "core/part_from_chunk.h"
#include "core/player.h"
#include "core/score_manager.h"
#include "core/shaft_wall.h"
#include "core/special_box.h"
#include "core/touch_color_switch.h"

namespace hd {

void registerCoreBehaviours(BehaviourRegistry& r) {
    r.add<player>("player");
    r.add<touchColorSwitch>("touchColorSwitch");
    r.add<destroyOnTouch>("destroyOnTouch");
    r.add<blockIND>("blockIND");
    r.add<ledBlockS>("ledBlockS");
    r.add<InstantiateBox>("InstantiateBox");
    r.add<generalBoxS>("generalBoxS");
    r.add<leftBehind>("leftBehind");
    // This type, followPlayer and bestDepthLine have no header of their own name in the includes
    // above.
    r.add<fellOutOfShaft>("fellOutOfShaft");
    r.add<partFromChunk>("partFromChunk");
    r.add<shaftWall>("shaftWall");
    r.add<movement_camera>("movement_camera");
    r.add<follow>("follow");
    r.add<followPlayer>("followPlayer");
    r.add<scoreManager>("scoreManager");
    r.add<specialBox>("specialBox");
    r.add<hscoreStatus>("hscoreStatus");
    r.add<bestDepthLine>("bestDepthLine");
    r.add<colourSymbols>("colourSymbols");
}

} // namespace hd
