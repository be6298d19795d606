/*
 * Keeps the effect on the living ball and, once the shared death flag is set, asks for the burst
 * on each frame while counting those frames.
 */
#include "fx/ball_ps_control.h"

#include "fx/follow_ball.h"

namespace hd {

void ballPSControl::onFirstFrame() {
    playerdeath = false;
    GameObject* ball = app().findWithTag(tags::Player);
    playerObj = ball ? ball->ref() : Ref<GameObject>();
    playerTransform = playerObj;
    ballPSPlayer = gameObject().particles();
    burstExecuted = 0;
}

void ballPSControl::onFrame() {
    bool dead = shared().player.death;
    playerdeath = dead;
    if (dead) {
        PSBurst();
        burstExecuted += 1;
    }
    if (!dead) {
        if (GameObject* o = psPlayer.get()) o->setActive(true);
    } else if (burstExecuted > 50) {
        // The count has already gone up this frame, so 50 fails the test and 51 passes.
        if (ballPSPlayer) ballPSPlayer->stop();
        if (GameObject* o = psPlayer.get()) o->setActive(false);
    }
    if (!dead) moveToBall(transform(), playerTransform);
}

void ballPSControl::PSBurst() {
    if (ballPSPlayer) ballPSPlayer->play();
}

} // namespace hd
