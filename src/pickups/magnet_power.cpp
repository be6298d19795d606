/*
 * Taking the pickup hides it and raises a shared flag, but the object has to live on: the routine
 * that lowers the flag belongs to it and would end with it.
 */
#include "pickups/magnet_power.h"

#include "base/log.h"
#include "physics/physics.h"

namespace hd {

namespace {

void logFlag(bool on) {
    log::write(on ? "in-level magnet: on" : "in-level magnet: off");
}

} // namespace

void magnetPower::onFirstFrame() {
    shared().magnetPower.magnetPowerOn = false;
    magnetObjSR = gameObject().sprite();
    RigidBody* body = gameObject().body();
    magnetCCollider = body ? body->collider() : nullptr;
    GameObject* second = magnet.get();
    magnetSR = second ? second->sprite() : nullptr;
}

void magnetPower::onTriggerEnter(GameObject& other) {
    if (!other.compareTag(tags::Player)) return;
    if (magnetObjSR) magnetObjSR->setVisible(false);
    if (magnetSR) magnetSR->setVisible(false);
    // Off at once, so a second entry cannot start another countdown.
    if (magnetCCollider) magnetCCollider->setEnabled(false);
    shared().magnetPower.magnetPowerOn = true;
    logFlag(true);
    startRoutine(WaitTime());
}

Routine magnetPower::WaitTime() {
    // Scaled seconds: while game time stands still, so does this wait.
    co_await wait(kSeconds);
    shared().magnetPower.magnetPowerOn = false;
    logFlag(false);
    if (GameObject* o = magnetPowerOBJ.get()) app().destroy(*o);
}

} // namespace hd
