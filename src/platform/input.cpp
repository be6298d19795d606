#include "platform/input.h"

#include <algorithm>

namespace hd {

void Input::beginFrame(const std::vector<InputEvent>& events) {
    touches_.clear();
    all_.clear();
    escape_ = false;
    std::vector<int> touched;
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::Escape) {
            escape_ = true;
            continue;
        }
        auto it = std::find_if(held_.begin(), held_.end(),
                               [&](const Held& h) { return h.finger == e.finger; });
        Touch t;
        t.fingerId = e.finger;
        t.position = e.position;
        switch (e.action) {
        case TouchAction::Down:
            // With multi-touch off only the first finger on the screen is seen.
            if (!multiTouch_ && it == held_.end() && !held_.empty()) continue;
            t.phase = TouchPhase::Began;
            if (it == held_.end())
                held_.push_back({e.finger, e.position});
            else
                it->position = e.position;
            break;
        case TouchAction::Move:
            if (it == held_.end()) continue;
            t.phase = TouchPhase::Moved;
            it->position = e.position;
            break;
        case TouchAction::Up:
        case TouchAction::Cancel:
            if (it == held_.end()) continue;
            t.phase = e.action == TouchAction::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            held_.erase(it);
            break;
        }
        all_.push_back(t);
        if (captured(e.finger)) {
            // Its last report: the id is free for a new finger from here on.
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
                std::erase(captured_, e.finger);
        } else {
            touches_.push_back(t);
        }
        touched.push_back(e.finger);
    }
    // Fingers that stayed down without news this frame are reported as stationary.
    for (const Held& h : held_) {
        if (std::find(touched.begin(), touched.end(), h.finger) != touched.end()) continue;
        Touch t{h.finger, h.position, TouchPhase::Stationary};
        all_.push_back(t);
        if (!captured(h.finger)) touches_.push_back(t);
    }
}

void Input::capture(int finger) {
    std::erase_if(touches_, [&](const Touch& t) { return t.fingerId == finger; });
    bool down =
        std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.finger == finger; });
    if (down && !captured(finger)) captured_.push_back(finger);
}

bool Input::captured(int finger) const {
    return std::find(captured_.begin(), captured_.end(), finger) != captured_.end();
}

} // namespace hd
