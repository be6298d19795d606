/*
 * Binds each hazard class to the text name under which scenes refer to it.
 */
#include "hazards/register.h"

#include "hazards/blade.h"
#include "hazards/freezing_missile_s.h"
#include "hazards/hammer_move.h"
#include "hazards/move_spike_man.h"
#include "hazards/ship_space_control.h"
#include "hazards/spin_blade.h"
#include "hazards/stair_move_block.h"
#include "hazards/swing_blade.h"

namespace hd {

void registerHazardBehaviours(BehaviourRegistry& r) {
    // The string, not the class name, is what a scene matches, so renaming a class must leave its
    // string unchanged.
    r.add<blade>("blade");
    r.add<swingBlade>("swingBlade");
    r.add<spinBlade>("spinBlade");
    r.add<hammerMove>("hammerMove");
    r.add<stairMoveBlock>("stairMoveBlock");
    r.add<moveSpikeMan>("moveSpikeMan");
    r.add<shipSpaceControl>("shipSpaceControl");
    r.add<freezingMissileS>("freezingMissileS");
}

} // namespace hd
