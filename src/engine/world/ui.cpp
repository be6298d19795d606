/*
 * Works out boxes on demand: uiBoxOf() climbs to the nearest canvas, then applies childBox() at
 * each level on the way back down. Nothing is cached, so each call sees the current anchors,
 * scales and screen size. Layout stays in a box's own units; its origin and unit carry the scaling
 * to pixels.
 */
#include "world/ui.h"

#include "world/app.h"
#include "world/game_object.h"

#include <algorithm>
#include <cmath>

namespace hd {

float canvasScale(const Canvas& c, glm::ivec2 screen) {
    if (c.referenceResolution.x <= 0 || c.referenceResolution.y <= 0 || screen.x <= 0 ||
        screen.y <= 0)
        return 1;
    // Blending the logarithms keeps a 2x-wide and a 2x-tall screen symmetric at match 0.5.
    float byWidth = std::log2(static_cast<float>(screen.x) / c.referenceResolution.x);
    float byHeight = std::log2(static_cast<float>(screen.y) / c.referenceResolution.y);
    float match = std::clamp(c.match, 0.f, 1.f);
    // For a 1080x1920 reference at match 0.5, a 2160x1920 screen has logs 1 and 0, giving 2^0.5,
    // about 1.41.
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

UiBox canvasBox(const Canvas& c, glm::ivec2 screen) {
    float s = canvasScale(c, screen);
    UiBox box;
    box.max = vec2(screen) / s;
    box.unit = {s, s};
    return box;
}

UiBox childBox(const UiBox& parent, const RectTransform* rect, vec2 scale) {
    UiBox box;
    vec2 pivotAt;
    if (rect) {
        vec2 span = parent.max - parent.min;
        vec2 a0 = parent.min + span * rect->anchorMin;
        vec2 a1 = parent.min + span * rect->anchorMax;
        // Where the anchors coincide, sizeDelta is the whole size; where they part, it adjusts the
        // stretch: anchors 0 and 1 in a 1000 wide parent with -40 give 960.
        vec2 size = a1 - a0 + rect->sizeDelta;
        pivotAt = a0 + (a1 - a0) * rect->pivot + rect->anchoredPosition;
        box.min = pivotAt - size * rect->pivot;
        box.max = box.min + size;
    } else {
        box.min = parent.min;
        box.max = parent.max;
        pivotAt = (box.min + box.max) * 0.5f;
    }
    // Scaling about the pivot: screen = parent(pivot + scale * (p - pivot)).
    box.origin = parent.origin + parent.unit * pivotAt * (vec2(1) - scale);
    // With the pivot at 100, parent origin 0 and unit 1, a scale of 2 makes the origin -100, so
    // local 100 still lands on pixel 100.
    box.unit = parent.unit * scale;
    return box;
}

namespace {

vec2 scaleOf(const GameObject& o) {
    vec3 s = o.transform().localScale();
    return {s.x, s.y};
}

} // namespace

bool uiBoxOf(const GameObject& obj, glm::ivec2 screen, UiBox& out) {
    // An object's own canvas ends the climb, so its rect and local scale play no part.
    if (const Canvas* c = obj.canvas()) {
        out = canvasBox(*c, screen);
        return true;
    }
    const GameObject* parent = obj.parent();
    if (!parent || !uiBoxOf(*parent, screen, out)) return false;
    out = childBox(out, obj.rect(), scaleOf(obj));
    return true;
}

bool uiScreenRect(const GameObject& obj, glm::ivec2 screen, vec2& min, vec2& max) {
    UiBox box;
    if (!uiBoxOf(obj, screen, box)) return false;
    min = box.screenMin();
    max = box.screenMax();
    return true;
}

namespace {

bool underCanvas(const GameObject& o) {
    for (GameObject* p = o.parent(); p; p = p->parent())
        if (p->canvas()) return true;
    return false;
}

} // namespace

std::vector<GameObject*> rootCanvases(const App& app) {
    std::vector<GameObject*> canvases;
    for (auto& o : app.objects())
        if (o->canvas() && !o->destroyed() && o->activeInHierarchy() && !underCanvas(*o))
            canvases.push_back(o.get());
    // Stable, so canvases of equal order stay as app.objects() lists them.
    std::stable_sort(canvases.begin(), canvases.end(), [](GameObject* a, GameObject* b) {
        return a->canvas()->order < b->canvas()->order;
    });
    return canvases;
}

} // namespace hd
