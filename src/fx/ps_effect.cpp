/*
 * Turns the shared death flag, read on each frame, into single play and stop calls, with
 * burstExecuted remembering which came last.
 */
#include "fx/ps_effect.h"

#include "base/log.h"
#include "fx/follow_ball.h"

namespace hd {

void PSeffect::onFirstFrame() {
    psBall = gameObject().particles();
    GameObject* ball = app().findWithTag(tags::Player);
    playerObj = ball ? ball->ref() : Ref<GameObject>();
    playerT = playerObj;
    burstExecuted = false;
}

void PSeffect::onFrame() {
    if (!shared().player.death) {
        moveToBall(transform(), playerT);
        // Still set from the death, so this is the first living frame after it.
        if (burstExecuted) {
            if (psBall) psBall->stop();
            burstExecuted = false;
            log::write("Phuss!");
        }
    } else if (!burstExecuted) {
        if (psBall) psBall->play();
        burstExecuted = true;
    }
}

} // namespace hd
