#pragma once
// What the magnet and multiplier bubbles share when they burst and when their power ends.
#include "world/app.h"

namespace hd {

// The in-run canvas the power-up icons go on: the one the scene names, else the one tagged.
Ref<GameObject> canvasOr(App& app, const Ref<GameObject>& named);
// A copy of the icon template under the canvas, laid out as the template says; none
// without a canvas or an icon.
Ref<GameObject> showIcon(App& app, TemplateRef icon, const Ref<GameObject>& canvas);
// A copy of the burst effect where the bubble is, turned as it is.
Ref<GameObject> burstEffect(App& app, TemplateRef effect, const Transform& bubble);
void destroyIfPresent(App& app, const Ref<GameObject>& obj);
// The bubble's own trigger off, so nothing can set it off again.
void switchOffCollider(GameObject& bubble);

} // namespace hd
