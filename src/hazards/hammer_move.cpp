/*
 * Gives the hammer one starting spin, then raises its angular velocity during frame updates when
 * an outward swing is too slow; without a body it only gets its random x.
 */
#include "hazards/hammer_move.h"

namespace hd {

void hammerMove::fields(FieldBinder& f) {
    f("leftPushRange", leftPushRange);
    f("rightPushRange", rightPushRange);
    f("velocityThreshold", velocityThreshold);
    // Negated, the test rejects NaN as well as 0.
    if (!(leftPushRange < 0)) f.reject("leftPushRange", "must be below 0");
    if (!(rightPushRange > 0)) f.reject("rightPushRange", "must be above 0");
    if (!(velocityThreshold > 0)) f.reject("velocityThreshold", "must be above 0");
}

void hammerMove::onFirstFrame() {
    body2D = gameObject().body();
    if (body2D) body2D->setAngularVelocity(velocityThreshold);
    SwingXPos = random().range(-2.0f, 2.0f);
    transform().setPosition({SwingXPos, transform().position().y, 0});
}

// Only a hammer moving outwards through a zone, slower than the threshold, is raised to it.
void hammerMove::Push() {
    if (!body2D) return;
    float z = transform().rotation().z;
    float w = body2D->angularVelocity();
    float t = velocityThreshold;
    // With a threshold of 100 and a range of 0.3, z = 0.1 and w = 60 give 100; w = -60, the way
    // back, stays.
    if (z > 0 && z < rightPushRange && w > 0 && w < t)
        body2D->setAngularVelocity(t);
    else if (z < 0 && z > leftPushRange && w < 0 && w > -t)
        body2D->setAngularVelocity(-t);
}

} // namespace hd
