/*
 * Helpers that put up with absent things: a missing template, canvas or object gives an empty
 * reference or does nothing, so the bubbles call them without checks of their own.
 */
#include "pickups/power_up_bubble.h"

#include "core/shared_state.h"
#include "physics/physics.h"

namespace hd {

namespace {

Ref<GameObject> refTo(GameObject* o) {
    return o ? o->ref() : Ref<GameObject>();
}

} // namespace

Ref<GameObject> canvasOr(App& app, const Ref<GameObject>& named) {
    // The search by tag runs only when the scene names no canvas, and may itself find none.
    return named ? named : refTo(app.findWithTag(tags::Canvas));
}

Ref<GameObject> showIcon(App& app, TemplateRef icon, const Ref<GameObject>& canvas) {
    GameObject* parent = canvas.get();
    if (!parent || !icon) return {};
    return refTo(app.instantiateUnder(icon, *parent));
}

Ref<GameObject> burstEffect(App& app, TemplateRef effect, const Transform& bubble) {
    if (!effect) return {};
    return refTo(app.instantiate(effect, bubble.position(), bubble.rotation()));
}

void destroyIfPresent(App& app, const Ref<GameObject>& obj) {
    if (GameObject* o = obj.get()) app.destroy(*o);
}

void switchOffCollider(GameObject& bubble) {
    // Only the collider goes off; the bubble stays to count its power down.
    if (RigidBody* body = bubble.body())
        if (Collider* c = body->collider()) c->setEnabled(false);
}

} // namespace hd
