/*
 * Each tween keeps its start, target and elapsed time, and update() works the position out afresh
 * from these, overwriting whatever else wrote it in between.
 */
#include "world/tween.h"

#include "world/game_object.h"

#include <algorithm>
#include <cmath>

namespace hd {

void Tweens::moveAnchored(GameObject& obj, vec2 target, float seconds, bool snapping) {
    RectTransform* r = obj.rect();
    if (!r) return;
    std::erase_if(tweens_, [&](const Tween& t) { return t.obj.get() == &obj; });
    // Written this way round so that NaN jumps to the target too, as zero does; update() can then
    // divide by seconds.
    if (!(seconds > 0)) {
        r->anchoredPosition = target;
        return;
    }
    tweens_.push_back({obj.ref(), r->anchoredPosition, target, seconds, 0, snapping});
}

void Tweens::update(float dt) {
    for (Tween& t : tweens_) {
        GameObject* o = t.obj.get();
        if (!o || !o->rect()) continue;
        t.elapsed = std::min(t.seconds, t.elapsed + dt);
        float u = t.elapsed / t.seconds;
        float e = 1 - (1 - u) * (1 - u); // ease out: quick start, gentle stop
        vec2 p = t.from + (t.to - t.from) * e;
        if (t.snapping) p = glm::round(p);
        // The last step lands on the target itself, free of any rounding in the easing.
        if (t.elapsed >= t.seconds) p = t.to;
        o->rect()->anchoredPosition = p;
    }
    std::erase_if(tweens_, [](const Tween& t) { return !t.obj || t.elapsed >= t.seconds; });
}

bool Tweens::running(const GameObject& obj) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Tween& t) { return t.obj.get() == &obj; });
}

} // namespace hd
