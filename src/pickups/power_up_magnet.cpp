#include "pickups/power_up_magnet.h"

#include "base/log.h"
#include "pickups/power_up_bubble.h"

#include <string>

namespace hd {

void powerUpMagnet::onFirstFrame() {
    // A new bubble switches off a magnet another bubble is running; picking it up brings the
    // pull back for its own ten seconds.
    shared().powerUpMagnet.magnetPowerOn = false;
    puTimer = 10;
    inGameCanvas = canvasOr(app(), inGameCanvas);
    coroutineStarted = false;
    countTimer = 10;
}

void powerUpMagnet::onTriggerEnter(GameObject& /*other*/) {
    // Anything sets it off, a missile as well as the ball.
    shared().powerUpSsc.alreadyPlayedMagnet = false;
    startRoutine(MagnetPickUp());
    coroutineStarted = true;
    PowerStart();
}

void powerUpMagnet::PowerStart() {
    newPickUpEffect = burstEffect(app(), pickUpEffect, transform());
    newMagnetSprite = showIcon(app(), magnetSprite, inGameCanvas);
    shared().powerUpMagnet.magnetPowerOn = true;
    destroyIfPresent(app(), bubbleBG);
    destroyIfPresent(app(), magnetOBJ);
    shared().powerUpMagnet.soundHelper += 1;
    switchOffCollider(gameObject());
}

Routine powerUpMagnet::MagnetPickUp() {
    countTimer = 10;
    while (countTimer > 0) {
        co_await wait(1);
        countTimer -= 1;
        log::write("magnet: " + std::to_string(countTimer) + " s left");
    }
}

void powerUpMagnet::onFrame() {
    if (countTimer == 0) PowerOff();
}

void powerUpMagnet::PowerOff() {
    // This ends the pull even while a later bubble is still counting: its icon stays.
    shared().powerUpMagnet.soundHelper = 0;
    shared().powerUpMagnet.magnetPowerOn = false;
    destroyIfPresent(app(), newMagnetSprite);
    destroyIfPresent(app(), newPickUpEffect);
    app().destroy(gameObject());
}

} // namespace hd
