// Which objects the camera sees: once a frame, after everything moved, each object with
// behaviours hears whether it came into view or went out of it.
#include "world/app.h"

#include <cmath>

namespace hd {

void App::updateVisibility() {
    GameObject* cam = mainCamera();
    if (!cam) return;
    vec3 c = cam->transform().position();
    glm::ivec2 screen = input_.screenSize();
    float halfH = cam->camera_->orthoSize;
    float halfW =
        screen.y > 0 ? halfH * static_cast<float>(screen.x) / static_cast<float>(screen.y) : halfH;
    vec2 viewMin(c.x - halfW, c.y - halfH), viewMax(c.x + halfW, c.y + halfH);

    // A shown sprite makes its object, and every object above it, take up room in the world.
    // Only objects with behaviours hear of it; the others' bounds are kept but never read.
    uint64_t pass = ++visibilityPass_;
    for (GameObject* op : objects_.sprited()) {
        GameObject& o = *op;
        if (!o.sprite_->visible || o.destroyed_ || !o.activeInHierarchy()) continue;
        const Transform& t = o.transform();
        GameObject::SpriteBox& box = o.spriteBox_;
        uint64_t stamp = t.poseStamp();
        if (box.stamp != stamp || box.parent != t.parent() || box.size != o.sprite_->size) {
            vec3 s = t.lossyScale();
            vec2 half = 0.5f * o.sprite_->size * vec2(std::abs(s.x), std::abs(s.y));
            quat q = t.rotation();
            vec3 ax = q * vec3(half.x, 0, 0), ay = q * vec3(0, half.y, 0);
            vec2 ext(std::abs(ax.x) + std::abs(ay.x), std::abs(ax.y) + std::abs(ay.y));
            vec3 p = t.position();
            box = {stamp, t.parent(), o.sprite_->size, vec2(p.x - ext.x, p.y - ext.y),
                   vec2(p.x + ext.x, p.y + ext.y)};
        }
        vec2 lo = box.lo, hi = box.hi;
        for (GameObject* g = &o; g; g = g->parent()) {
            if (g->boundsPass_ != pass) {
                g->boundsPass_ = pass;
                g->boundsMin_ = lo;
                g->boundsMax_ = hi;
            } else {
                g->boundsMin_ = glm::min(g->boundsMin_, lo);
                g->boundsMax_ = glm::max(g->boundsMax_, hi);
            }
        }
    }
    objects_.admitNewListeners();
    const std::vector<GameObject*>& listeners = objects_.listeners();
    uint64_t now = time_.frameCount();
    for (size_t i = 0; i < listeners.size(); ++i) {
        GameObject& o = *listeners[i];
        if (o.destroyed_ || o.createdFrame_ >= now || !o.activeInHierarchy()) continue;
        bool vis = o.boundsPass_ == pass && o.boundsMax_.x >= viewMin.x &&
                   o.boundsMin_.x <= viewMax.x && o.boundsMax_.y >= viewMin.y &&
                   o.boundsMin_.y <= viewMax.y;
        if (vis == o.visible_) continue;
        o.visible_ = vis;
        for (size_t k = 0; k < o.behaviours_.size(); ++k) {
            Behaviour& b = *o.behaviours_[k];
            if (!b.enabled || !b.started_ || o.destroyed_) continue;
            if (vis)
                b.onBecameVisible();
            else
                b.onBecameInvisible();
        }
    }
}

} // namespace hd
