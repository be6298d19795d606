/*
 * Counts a gem for the player's object alone; destroy() switches its body off at once, so one gem
 * adds one.
 */
#include "pickups/gem_collision.h"

#include "physics/physics.h"

namespace hd {

void gemCollision::onFirstFrame() {
    RigidBody* body = gameObject().body();
    ccGem2D = body ? body->collider() : nullptr;
    srGem2D = gameObject().sprite();
}

void gemCollision::onTriggerEnter(GameObject& other) {
    if (!other.compareTag(tags::Player)) return;
    shared().gemCollision.newGemsCollected += 1;
    app().destroy(gameObject());
}

} // namespace hd
