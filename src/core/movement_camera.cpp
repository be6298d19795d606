#include "core/movement_camera.h"

#include "core/follow.h"

namespace hd {

void movement_camera::lookUpBall() {
    GameObject* ball = app().findWithTag(tags::Player);
    playerOBJ = ball ? ball->ref() : Ref<GameObject>();
    playerT = ball ? &ball->transform() : nullptr;
}

void movement_camera::onFirstFrame() {
    lookUpBall();
}

void movement_camera::onFrame() {
    // While the ball is dead the last reference stands: a hidden ball keeps the view still.
    if (!shared().player.death) lookUpBall();
    if (GameObject* ball = playerOBJ.get()) followDownOnly(transform(), ball->transform());
}

} // namespace hd
