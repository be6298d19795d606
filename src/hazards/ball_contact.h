#pragma once
// The ball a killing hazard hides. A hazard whose first frame fell while the ball was hidden
// (during the revive offer) found no ball then; the ball touching it now is the one to hide.
#include "core/shared_state.h"
#include "world/game_object.h"

namespace hd {

// The stored ball, or, when that reads absent, `other` (which is then stored). Null when
// `other` is not the ball.
inline GameObject* ballInContact(Ref<GameObject>& stored, GameObject& other) {
    if (!other.compareTag(tags::Player)) return nullptr;
    if (!stored) stored = other.ref();
    return stored.get();
}

} // namespace hd
