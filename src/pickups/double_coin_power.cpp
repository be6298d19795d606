#include "pickups/double_coin_power.h"

#include "base/log.h"
#include "pickups/power_up_bubble.h"

namespace hd {

void doubleCoinPower::onFirstFrame() {
    inGameCanvas = canvasOr(app(), inGameCanvas);
    // Only the sound's counter: a doubling that another bubble runs goes on.
    shared().doubleCoinPower.soundHelper = 0;
    coroutineStarted = false;
    countTimer = 10;
}

void doubleCoinPower::onTriggerEnter(GameObject& /*other*/) {
    // Anything sets it off, a missile as well as the ball.
    shared().powerUpSsc.alreadyPlayedCoin = false;
    countTimer = 10;
    coroutineStarted = false;
    startRoutine(CoinMultiplierPickUp());
    coroutineStarted = true;
    PowerStart();
}

void doubleCoinPower::PowerStart() {
    log::write("start");
    newPickUpEffect = burstEffect(app(), pickUpEffect, transform());
    newCoin2XSprite = showIcon(app(), coin2XSprite, inGameCanvas);
    shared().doubleCoinPower.coinMultiplier = true;
    shared().doubleCoinPower.soundHelper += 1;
    destroyIfPresent(app(), bubbleBG);
    destroyIfPresent(app(), coin2X);
    switchOffCollider(gameObject());
}

Routine doubleCoinPower::CoinMultiplierPickUp() {
    while (countTimer > 0) {
        co_await wait(1);
        countTimer -= 1;
    }
}

void doubleCoinPower::onFrame() {
    if (countTimer == 0) PowerOff();
}

// The burst effect is left to end by itself.
void doubleCoinPower::PowerOff() {
    destroyIfPresent(app(), newCoin2XSprite);
    // This ends the doubling even while a later bubble is still counting: its icon stays.
    shared().doubleCoinPower.coinMultiplier = false;
    shared().doubleCoinPower.soundHelper = 0;
    app().destroy(gameObject());
    log::write("second over");
}

} // namespace hd
