/*
 * The ball is reached through a reference that may have gone; `follow` and `followPlayer` then
 * leave their object where it last stood.
 */
#include "core/follow.h"

namespace hd {

void followDownOnly(Transform& self, const Transform& ball) {
    vec3 own = self.position();
    float y = ball.position().y;
    if (y < own.y) self.setPosition({own.x, y, own.z});
}

void follow::MovementCamera() {
    if (GameObject* ball = Player.get()) followDownOnly(transform(), ball->transform());
}

void followPlayer::onFrame() {
    if (GameObject* ball = ballPlayer.get()) transform().setPosition(ball->transform().position());
}

} // namespace hd
