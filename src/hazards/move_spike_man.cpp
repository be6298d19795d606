#include "hazards/move_spike_man.h"

#include "core/ball_death.h"
#include "hazards/ball_contact.h"

namespace hd {

namespace {
// Facing left is a half turn about the screen's vertical axis: the picture mirrors and the
// own x axis points to world -x. Written out exactly, so the walk never leaves z = 0.
const quat kFacingLeft(0, 0, 1, 0);
const quat kFacingRight(1, 0, 0, 0);
} // namespace

void moveSpikeMan::onFirstFrame() {
    speed = kWalkSpeed;
    GameObject* ball = app().findWithTag(tags::Player);
    playerObj = ball ? ball->ref() : Ref<GameObject>();
}

void moveSpikeMan::onFrame() {
    transform().translate({speed * time().deltaTime(), 0, 0}, Space::Self);
    float x = transform().position().x;
    if (x > kBound)
        transform().setRotation(kFacingLeft);
    else if (x < -kBound)
        transform().setRotation(kFacingRight);
}

void moveSpikeMan::onTriggerEnter(GameObject& other) {
    GameObject* ball = ballInContact(playerObj, other);
    if (ball && killBall(app(), *ball, "spikeMan")) shared().player.death = true;
}

} // namespace hd
