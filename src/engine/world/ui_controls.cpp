#include "world/ui_controls.h"

#include "base/log.h"
#include "world/app.h"

#include <algorithm>

namespace hd {

float Slider::normalized() const {
    if (!(maxValue > minValue)) return 0;
    float u = (value - minValue) / (maxValue - minValue);
    return u < 0 ? 0 : (u > 1 ? 1 : u);
}

GameObject* descendantNamed(GameObject& parent, const std::string& name) {
    for (Transform* ct : parent.transform().children()) {
        GameObject& c = ct->gameObject();
        if (c.destroyed()) continue;
        if (c.name() == name) return &c;
        if (GameObject* below = descendantNamed(c, name)) return below;
    }
    return nullptr;
}

bool splitHandlerName(const std::string& full, std::string& object, std::string& handler) {
    auto dot = full.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == full.size()) return false;
    if (full.find('.', dot + 1) != std::string::npos) return false;
    object = full.substr(0, dot);
    handler = full.substr(dot + 1);
    return true;
}

namespace {

bool isControl(const GameObject& o) {
    return o.button() || o.toggle() || o.slider();
}

bool takesTouches(const GameObject& o, bool pictures) {
    if (isControl(o)) return true;
    const ImageWidget* im = o.image();
    return pictures && im && im->raycast && im->visible;
}

void collect(GameObject& o, bool pictures, std::vector<GameObject*>& out) {
    if (takesTouches(o, pictures)) out.push_back(&o);
    for (Transform* ct : o.transform().children()) {
        GameObject& c = ct->gameObject();
        if (!c.destroyed() && c.activeSelf()) collect(c, pictures, out);
    }
}

// What a touch could land on, topmost first: the reverse of drawing order.
std::vector<GameObject*> topmostFirst(const App& app, bool pictures) {
    std::vector<GameObject*> out;
    for (GameObject* c : rootCanvases(app))
        collect(*c, pictures, out);
    std::reverse(out.begin(), out.end());
    return out;
}

bool contains(vec2 min, vec2 max, vec2 p) {
    return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y;
}

// Active all the way up and under a canvas, with its box found.
bool shownAt(const GameObject& o, glm::ivec2 screen, vec2& min, vec2& max) {
    return !o.destroyed() && o.activeInHierarchy() && uiScreenRect(o, screen, min, max);
}

bool interactable(const GameObject& o) {
    if (const Button* b = o.button()) return b->interactable;
    if (const Toggle* t = o.toggle()) return t->interactable;
    if (const Slider* s = o.slider()) return s->interactable;
    return false;
}

bool runsHandler(const std::vector<std::string>& names, const std::string& wanted) {
    for (const std::string& full : names) {
        std::string object, handler;
        if (full == wanted || (splitHandlerName(full, object, handler) && handler == wanted))
            return true;
    }
    return false;
}

bool answersTo(const GameObject& o, const std::string& name) {
    if (o.name() == name) return true;
    if (const Button* b = o.button(); b && runsHandler(b->onClickNames, name)) return true;
    if (const Toggle* t = o.toggle(); t && runsHandler(t->onValueChangedNames, name)) return true;
    if (const Slider* s = o.slider(); s && runsHandler(s->onValueChangedNames, name)) return true;
    return false;
}

// Runs the handler named "Object.Handler" on the live object of that name, found now: a
// control can outlive the copy it was bound to. `call` gets the behaviour and the handler
// name and says whether it found one.
template <class Call>
void runNamed(App& app, const std::string& control, const std::string& full, Call&& call) {
    std::string object, handler;
    if (!splitHandlerName(full, object, handler)) return; // refused at the door
    GameObject* target = app.find(object);
    if (!target) {
        log::write("ui: " + control + ": no active object called " + object + " for " + full);
        return;
    }
    for (const auto& b : target->behaviours())
        if (call(*b, handler)) return; // the list may change under the handler: stop here
    log::write("ui: " + control + ": " + object + " has no handler " + handler);
}

// A toggle's or slider's handler: one taking the value, else a plain one.
template <class T>
void runValued(App& app, const std::string& control, const std::vector<std::string>& names,
               const std::vector<std::function<void(T)>>& code, T value) {
    for (const std::string& full : names)
        runNamed(app, control, full, [&](Behaviour& b, const std::string& h) {
            std::function<void(T)> withValue;
            if constexpr (std::is_same_v<T, bool>)
                withValue = b.boolHandler(h);
            else
                withValue = b.floatHandler(h);
            if (withValue) {
                withValue(value);
                return true;
            }
            if (auto plain = b.handler(h)) {
                plain();
                return true;
            }
            return false;
        });
    for (const auto& fn : code)
        if (fn) fn(value);
}

void sliderChanged(App& app, GameObject& control, float value) {
    Slider* s = control.slider();
    if (!s) return;
    // Copies: a handler may destroy the control, or load a scene and free it at once.
    std::string name = control.name();
    std::vector<std::string> names = s->onValueChangedNames;
    std::vector<std::function<void(float)>> code = s->onValueChanged;
    runValued(app, name, names, code, value);
}

// The value under a finger at x: the slider's box spans its range, held to its ends.
float sliderValueAt(const Slider& s, vec2 min, vec2 max, float x) {
    float width = max.x - min.x;
    float u = width > 0 ? std::clamp((x - min.x) / width, 0.f, 1.f) : 0.f;
    return s.minValue + (s.maxValue - s.minValue) * u;
}

} // namespace

float swipeTravel(glm::ivec2 screen) {
    return static_cast<float>(std::min(screen.x, screen.y)) / 40.0f;
}

void UiInput::began(App& app, Input& input, const Touch& t, std::vector<Pending>& pending) {
    // A finger id seen again without a lift starts over.
    std::erase_if(captures_, [&](const Capture& c) { return c.finger == t.fingerId; });
    glm::ivec2 screen = input.screenSize();
    for (GameObject* o : topmostFirst(app, true)) {
        vec2 min, max;
        if (!uiScreenRect(*o, screen, min, max) || !contains(min, max, t.position)) continue;
        input.capture(t.fingerId);
        captures_.push_back({t.fingerId, o->ref(), t.position, t.position});
        if (Slider* s = o->slider(); s && s->interactable) {
            float v = sliderValueAt(*s, min, max, t.position.x);
            if (v != s->value) {
                s->value = v;
                pending.push_back({o->ref(), false, v});
            }
        }
        return;
    }
}

void UiInput::route(App& app, Input& input) {
    const std::vector<Touch>& touches = input.allTouches();
    if (touches.empty() && captures_.empty()) return;
    // The pressed look is worked out afresh from the fingers still down.
    for (const Capture& c : captures_) {
        GameObject* o = c.control.get();
        if (!o) continue;
        if (Button* b = o->button()) b->held = false;
        if (Toggle* t = o->toggle()) t->held = false;
    }
    glm::ivec2 screen = input.screenSize();
    std::vector<Pending> pending;
    for (const Touch& t : touches) {
        if (t.phase == TouchPhase::Began) {
            began(app, input, t, pending);
            continue;
        }
        auto it = std::find_if(captures_.begin(), captures_.end(),
                               [&](const Capture& c) { return c.finger == t.fingerId; });
        if (it == captures_.end()) continue;
        it->position = t.position;
        if (glm::length(t.position - it->start) > swipeTravel(screen)) it->swiped = true;
        GameObject* o = it->control.get();
        vec2 min, max;
        bool live = o && shownAt(*o, screen, min, max) && interactable(*o);
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            if (live && t.phase == TouchPhase::Ended && !o->slider() && !it->swiped &&
                contains(min, max, t.position))
                pending.push_back({o->ref(), true, 0});
            captures_.erase(it);
            continue;
        }
        if (Slider* s = live ? o->slider() : nullptr) {
            float v = sliderValueAt(*s, min, max, t.position.x);
            if (v != s->value) {
                s->value = v;
                pending.push_back({o->ref(), false, v});
            }
        }
    }
    for (const Capture& c : captures_) {
        GameObject* o = c.control.get();
        vec2 min, max;
        if (!o || c.swiped || !shownAt(*o, screen, min, max) || !interactable(*o) ||
            !contains(min, max, c.position))
            continue;
        if (Button* b = o->button()) b->held = true;
        if (Toggle* t = o->toggle()) t->held = true;
    }
    // Handlers run last, in the order the fingers lifted: one may hide or destroy any
    // control, or load a scene, and the touches above were all judged before that.
    for (const Pending& p : pending) {
        GameObject* o = p.control.get();
        if (!o) continue; // destroyed by an earlier handler of this frame
        if (p.press) {
            ++presses_;
            press(app, *o);
        } else {
            sliderChanged(app, *o, p.value);
        }
    }
}

GameObject* UiInput::findShownControl(App& app, const std::string& name) const {
    glm::ivec2 screen = app.input().screenSize();
    for (GameObject* o : topmostFirst(app, false)) {
        vec2 min, max;
        if (answersTo(*o, name) && shownAt(*o, screen, min, max)) return o;
    }
    return nullptr;
}

void UiInput::press(App& app, GameObject& control) {
    // Copies: a handler may destroy the control, or load a scene and free it at once.
    std::string name = control.name();
    if (Button* b = control.button()) {
        std::vector<std::string> names = b->onClickNames;
        std::vector<std::function<void()>> code = b->onClick;
        for (const std::string& full : names)
            runNamed(app, name, full, [](Behaviour& beh, const std::string& h) {
                auto fn = beh.handler(h);
                if (fn) fn();
                return static_cast<bool>(fn);
            });
        for (const auto& fn : code)
            if (fn) fn();
        return;
    }
    if (Toggle* t = control.toggle()) {
        t->isOn = !t->isOn;
        std::vector<std::string> names = t->onValueChangedNames;
        std::vector<std::function<void(bool)>> code = t->onValueChanged;
        runValued(app, name, names, code, t->isOn);
    }
}

} // namespace hd
