#include "core/player.h"

#include "core/ball_death.h"

namespace hd {

void player::onCreate() {
    if (shared().switchPauseMenu.gameIsRestarted) {
        shared().player.death = false;
        shared().player.blocksCrossed = 0;
    }
}

void player::onFirstFrame() {
    rb2d = gameObject().body();
    src = gameObject().sprite();
    int skin = shared().universalData.skinPlayerNo;
    // A skin number from a damaged save must not index past the pictures.
    if (src && skin >= 0 && skin < static_cast<int>(playerSkin.size()))
        src->picture = playerSkin[skin];
}

void player::onPhysicsStep() {
    if (rb2d) {
        if (touched_right) rb2d->addForce({-0.5f * speed, 0});
        if (touched_left) rb2d->addForce({0.5f * speed, 0});
    }
    shared().player.ballStairCollision = false;
}

void player::onLateInput() {
    pColorNumber = shared().touchColorSwitch.colorNumber;
    const Color* tints[5] = {&white, &blue, &green, &pink, &yellow};
    if (pColorNumber < 0 || pColorNumber > 4) return;
    shared().player.currentColor = kBallColorNames[pColorNumber];
    if (src) src->color = *tints[pColorNumber];
}

void player::onContactBegin(GameObject& other) {
    auto& p = shared().player;
    p.locPlayer = {0, transform().position().y + 2};
    if (other.compareTag(tags::WallRight)) {
        touched_right = true;
        touched_left = false;
        speed += 0.01f;
        p.ballStairCollision = true;
    }
    if (other.compareTag(tags::WallLeft)) {
        touched_right = false;
        touched_left = true;
        speed += 0.001f;
        p.ballStairCollision = true;
    }
    if (other.compareTag(tags::SwingSaw)) {
        if (killBall(app(), gameObject(), tags::SwingSaw.name().c_str())) {
            shared().blade.playerDeath = true;
            p.death = true;
        }
    }
}

void player::onTriggerEnter(GameObject& other) {
    if (other.compareTag(tags::SquareTrigger)) shared().player.blocksCrossed += 1;
}

void player::onDestroy() {
    // A ball torn down by a restart is not the new run's death: the new ball has already
    // been told it starts alive, or is about to be.
    if (!shared().switchPauseMenu.gameIsRestarted) shared().player.death = true;
}

} // namespace hd
