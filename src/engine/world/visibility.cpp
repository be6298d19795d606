// Which objects the camera sees: once a frame, after everything moved, each object with
// behaviours hears whether it came into view or went out of it.
//
// An object is in view when the box around its shown sprites and theirs below meets the
// camera's view. Working that out for every object every frame cost more than anything
// else in the frame, for a shaft that mostly stands still and mostly lies out of sight. So
// the pass asks only the objects that can have changed: those in view at the last pass,
// and those whose room (a box that surely holds every sprite below them, at any turn) meets
// the view now, found by the rows of the shaft they are filed under. For those it works the
// answer out exactly as before; everything else was out of view and still is.
#include "world/app.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace hd {

namespace {

bool meets(vec2 lo, vec2 hi, vec2 viewMin, vec2 viewMax) {
    return hi.x >= viewMin.x && lo.x <= viewMax.x && hi.y >= viewMin.y && lo.y <= viewMax.y;
}

} // namespace

// A square about the placement, half as wide as the sprite's diagonal and a little more,
// holds the sprite at any turn: no row of a rotation is longer than one, and the margin is
// many times the rounding of the exact box.
void App::takeReach(GameObject& o, const SpriteRenderer& sprite) {
    const Transform& t = o.transform();
    vec3 s = t.lossyScale();
    vec2 half = 0.5f * sprite.size * vec2(std::abs(s.x), std::abs(s.y));
    float r = glm::length(half) * 1.001f + 1e-4f;
    vec3 p = t.position();
    o.reachLo_ = vec2(p.x - r, p.y - r);
    o.reachHi_ = vec2(p.x + r, p.y + r);
}

// The exact box of a shown sprite, kept while nothing moved (most of the shaft stands still).
void App::takeBox(GameObject& o, const SpriteRenderer& sprite) {
    const Transform& t = o.transform();
    GameObject::SpriteBox& box = o.spriteBox_;
    uint64_t stamp = t.poseStamp();
    if (box.stamp == stamp && box.parent == t.parent() && box.size == sprite.size) return;
    vec3 s = t.lossyScale();
    vec2 half = 0.5f * sprite.size * vec2(std::abs(s.x), std::abs(s.y));
    quat q = t.rotation();
    vec3 ax = q * vec3(half.x, 0, 0), ay = q * vec3(0, half.y, 0);
    vec2 ext(std::abs(ax.x) + std::abs(ay.x), std::abs(ax.y) + std::abs(ay.y));
    vec3 p = t.position();
    box = {stamp, t.parent(), sprite.size, vec2(p.x - ext.x, p.y - ext.y),
           vec2(p.x + ext.x, p.y + ext.y)};
}

// Measures `o` and everything below it that changed since it was last measured: the box of
// the shown sprites (a shown sprite makes its object, and every object above it, take up
// room in the world) goes into the bounds, and the reach of every sprite, shown or not,
// into the room. What stood still keeps its measure.
void App::measureBelow(GameObject& o) {
    if (!o.measureStale_) return;
    o.measureStale_ = false;
    vec2 wasLo = o.roomLo_, wasHi = o.roomHi_;
    bool shown = false, any = false;
    vec2 lo, hi, roomLo, roomHi;
    if (o.sprite_) {
        roomLo = o.reachLo_, roomHi = o.reachHi_;
        any = true;
        if (o.sprite_->visible() && !o.destroyed_ && o.activeInHierarchy()) {
            takeBox(o, *o.sprite_);
            lo = o.spriteBox_.lo, hi = o.spriteBox_.hi;
            shown = true;
        }
    }
    for (Transform* ct : o.transform().children()) {
        GameObject& c = ct->gameObject();
        measureBelow(c);
        if (c.roomLo_.x <= c.roomHi_.x) {
            roomLo = any ? glm::min(roomLo, c.roomLo_) : c.roomLo_;
            roomHi = any ? glm::max(roomHi, c.roomHi_) : c.roomHi_;
            any = true;
        }
        if (c.boundsShown_) {
            lo = shown ? glm::min(lo, c.boundsMin_) : c.boundsMin_;
            hi = shown ? glm::max(hi, c.boundsMax_) : c.boundsMax_;
            shown = true;
        }
    }
    o.boundsShown_ = shown;
    if (shown) {
        o.boundsMin_ = lo;
        o.boundsMax_ = hi;
    }
    // The room shrinks back to what is below now: what moved away has gone from it.
    if (any) {
        o.roomLo_ = roomLo;
        o.roomHi_ = roomHi;
    } else {
        o.roomLo_ = vec2(1, 1), o.roomHi_ = vec2(-1, -1); // meets nothing
    }
    if (o.filed_ && (o.roomLo_ != wasLo || o.roomHi_ != wasHi)) objects_.viewRows().file(o);
}

void App::updateVisibility() {
    GameObject* cam = mainCamera();
    if (!cam) return;
    vec3 c = cam->transform().position();
    glm::ivec2 screen = input_.screenSize();
    float halfH = cam->camera_->orthoSize;
    float halfW =
        screen.y > 0 ? halfH * static_cast<float>(screen.x) / static_cast<float>(screen.y) : halfH;
    vec2 viewMin(c.x - halfW, c.y - halfH), viewMax(c.x + halfW, c.y + halfH);
    ViewRows& rows = objects_.viewRows();

    // Sprites that moved: their reach now, and the room of every filed object above them
    // grows to hold it.
    std::vector<GameObject*>& moved = objects_.moved();
    for (GameObject* op : moved) {
        GameObject& o = *op;
        o.inMoved_ = false;
        if (o.destroyed_) continue;
        takeReach(o, *o.sprite_);
        o.measureAgain();
        for (GameObject* g = &o; g; g = g->parent()) {
            if (!g->filed_) continue;
            vec2 lo = glm::min(g->roomLo_, o.reachLo_), hi = glm::max(g->roomHi_, o.reachHi_);
            if (g->roomLo_.x > g->roomHi_.x) lo = o.reachLo_, hi = o.reachHi_; // was empty
            if (lo == g->roomLo_ && hi == g->roomHi_) continue;
            g->roomLo_ = lo;
            g->roomHi_ = hi;
            rows.file(*g);
        }
    }
    moved.clear();

    // Objects that got their first behaviour since the last pass are measured and filed.
    objects_.admitNewListeners([&](GameObject& o) {
        measureBelow(o);
        rows.file(o);
    });
    uint64_t pass = ++visibilityPass_;

    // Those that can have changed, in id order, as every pass before took them: those in
    // view (kept in that order) and the few newly near it.
    auto byId = [](const GameObject* a, const GameObject* b) { return a->id() < b->id(); };
    std::vector<GameObject*>& asked = askedInView_;
    std::vector<GameObject*>& near = nearView_;
    asked.clear();
    near.clear();
    for (GameObject* o : objects_.inView())
        o->candidatePass_ = pass;
    rows.near(viewMin.y, viewMax.y, [&](GameObject& o) {
        if (o.candidatePass_ == pass || !meets(o.roomLo_, o.roomHi_, viewMin, viewMax)) return;
        o.candidatePass_ = pass;
        near.push_back(&o);
    });
    std::sort(near.begin(), near.end(), byId);
    std::merge(objects_.inView().begin(), objects_.inView().end(), near.begin(), near.end(),
               std::back_inserter(asked), byId);
    // Every box is taken before any object hears, as the hooks may destroy what is below.
    for (GameObject* o : asked)
        if (!o->destroyed_) measureBelow(*o);

    uint64_t now = time_.frameCount();
    std::vector<GameObject*>& inView = objects_.inView();
    inView.clear();
    for (GameObject* op : asked) {
        GameObject& o = *op;
        if (!(o.destroyed_ || o.createdFrame_ >= now || !o.activeInHierarchy())) {
            bool vis = o.boundsShown_ && meets(o.boundsMin_, o.boundsMax_, viewMin, viewMax);
            if (vis != o.visible_) {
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
        if (o.visible_) inView.push_back(&o);
    }
}

} // namespace hd
