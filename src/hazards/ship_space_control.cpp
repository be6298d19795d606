#include "hazards/ship_space_control.h"

#include "physics/physics.h"

namespace hd {

void shipSpaceControl::fields(FieldBinder& f) {
    f("speed", speed);
    f("shipSprites", shipSprites);
    f("shipColor", shipColor);
    f("freezingMissile", freezingMissile);
    f("missilePosInst", missilePosInst);
    if (shipSprites.size() < size_t(kLooks)) f.reject("shipSprites", "needs at least 3 pictures");
    if (shipColor.size() < size_t(kLooks)) f.reject("shipColor", "needs at least 3 colours");
    if (!freezingMissile) f.reject("freezingMissile", "needs a template");
}

void shipSpaceControl::onCreate() {
    hitVRight = false;
    hitVleft = true;
    randomShipVal = random().range(0, kLooks - 1);
    // A ship built by code rather than from the scene may lack its looks: it keeps its picture.
    if (SpriteRenderer* s = gameObject().sprite()) {
        if (randomShipVal < static_cast<int>(shipSprites.size()))
            s->picture = shipSprites[randomShipVal];
        if (randomShipVal < static_cast<int>(shipColor.size())) s->color = shipColor[randomShipVal];
    }
    instatiateTimer = kMissileSeconds;
}

void shipSpaceControl::onPhysicsStep() {
    float dt = time().deltaTime();
    float x = transform().position().x;
    if (x > kBound) {
        hitVRight = true;
        hitVleft = false;
        randDirDegree = random().range(0, 5);
    } else if (x < -kBound) {
        hitVRight = false;
        hitVleft = true;
        randDirDegree = random().range(0, 5);
    }
    // The move follows the tilted own axis, so the path climbs or sinks by the tilt.
    if (hitVRight || hitVleft) {
        transform().translate({hitVRight ? -speed * dt : speed * dt, 0, 0}, Space::Self);
        transform().setRotation(rotationZ(static_cast<float>(randomDegreeVal[randDirDegree])));
    }
    CreateMissileFreezing();
}

void shipSpaceControl::CreateMissileFreezing() {
    instatiateTimer -= time().deltaTime();
    if (instatiateTimer > 0) return;
    if (GameObject* at = missilePosInst.get())
        app().instantiate(freezingMissile, at->transform().position(), at->transform().rotation());
    instatiateTimer = kMissileSeconds;
}

void shipSpaceControl::onContactBegin(GameObject& other) {
    if (!other.compareTag(tags::Player)) return;
    // From now on the ball passes through; the ship keeps flying and firing until it goes.
    if (RigidBody* body = gameObject().body())
        for (auto& c : body->colliders())
            c->setTrigger(true);
    app().destroy(gameObject(), kVanishSeconds);
}

} // namespace hd
