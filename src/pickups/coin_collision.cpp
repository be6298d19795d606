#include "pickups/coin_collision.h"

#include "media/audio.h"
#include "physics/physics.h"

namespace hd {

AudioSource* coinCollision::source() const {
    return audioOf(coinSourceA);
}

void coinCollision::onFirstFrame() {
    if (AudioSource* s = source()) s->clip = coinClipA;
    coinSRenderer = gameObject().sprite();
    RigidBody* body = gameObject().body();
    ccCoin2D = body ? body->collider() : nullptr;
    attractForce = 5;
    // A hidden ball is not found: a coin born during the revive offer never feels the magnet.
    GameObject* ball = app().findWithTag(tags::Player);
    playerOBJ = ball ? ball->ref() : Ref<GameObject>();
}

void coinCollision::onFrame() {
    if (shared().switchPauseMenu.gameIsRestarted) {
        auto& coins = shared().coinCollision;
        coins.goldCoinCounting = 0;
        coins.silverCoinCounting = 0;
        coins.bronzeCoinCounting = 0;
    }
    if (AudioSource* s = source()) s->enabled = true;
    pullTowardsBall();
}

// A hidden ball still draws coins to where it vanished; a destroyed one reads as absent.
void coinCollision::pullTowardsBall() {
    if (!shared().powerUpMagnet.magnetPowerOn) return; // most frames: asked before the ball
    GameObject* ball = playerOBJ.get();
    if (!ball) return;
    vec2 here(transform().position());
    vec2 target(ball->transform().position());
    vec2 offset = target - here;
    float distance = glm::length(offset);
    if (distance >= kPullRadius) return;
    float step = static_cast<float>(attractForce) * time().deltaTime();
    vec2 next = distance <= step ? target : here + offset * (step / distance);
    transform().setPosition({next.x, next.y, 0});
}

void coinCollision::onTriggerEnter(GameObject& other) {
    if (!other.compareTag(tags::Player)) return;
    if (shared().universalData.audioOff == 0)
        if (AudioSource* s = source()) s->play();
    shared().coinCollision.goldCoinCounting += shared().doubleCoinPower.coinMultiplier ? 2 : 1;
    // Off and hidden at once, so it cannot count again; gone once the sound has had its time.
    if (ccCoin2D) ccCoin2D->setEnabled(false);
    if (coinSRenderer) coinSRenderer->setVisible(false);
    app().destroy(gameObject(), 1);
}

} // namespace hd
