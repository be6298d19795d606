/*
 * Works out the glow's place each frame from its parent's position and home_, not from the last
 * result, so the glow returns home once that fits the band.
 */
#include "flow/stay_in_zone.h"

#include <algorithm>

namespace hd {

void stayInZone::onFrame() {
    GameObject* view = app().mainCamera();
    const SpriteRenderer* glow = gameObject().sprite();
    Transform* parent = transform().parent();
    if (!view || !view->camera() || !glow || !parent) return;
    float halfHeight = view->camera()->orthoSize;
    float viewBottom = view->transform().position().y - halfHeight;
    float half = 0.5f * glow->size.y;
    // With a view from -5 to 5, bottom 0.25 and a glow 2 high: -5 + 2.5 + 1 = -1.5.
    float lo = viewBottom + 2 * halfHeight * bottom + half;
    float hi = viewBottom + 2 * halfHeight * top - half;
    vec3 at = parent->position() + home_;
    // A band too short for the glow holds it at its middle.
    at.y = lo > hi ? 0.5f * (lo + hi) : std::clamp(at.y, lo, hi);
    transform().setPosition(at);
}

} // namespace hd
