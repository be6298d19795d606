/*
 * Turns one frame's raw events into touch lists: every finger, those the UI has not captured, and
 * of those the first finger's. The lists are rebuilt on each beginFrame, while held_ and captured_
 * carry over, so a finger keeps its place and its captor between frames. A capture edits the
 * current lists at once and filters later reports until the finger's up or cancel has gone
 * through.
 */
#include "data/input.h"

#include <algorithm>

namespace hd {

void Input::beginFrame(const std::vector<InputEvent>& events) {
    touches_.clear();
    firstFinger_.clear();
    all_.clear();
    escape_ = false;
    std::vector<int> touched;
    auto report = [&](const Touch& t, bool first) {
        all_.push_back(t);
        if (captured(t.fingerId)) return;
        touches_.push_back(t);
        if (first) firstFinger_.push_back(t);
    };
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
        // Copied before the switch, because erasing the finger on up or cancel invalidates the
        // iterator while its last report still needs the flag.
        bool first = it != held_.end() && it->first;
        switch (e.action) {
        case TouchAction::Down:
            t.phase = TouchPhase::Began;
            if (it == held_.end()) {
                // Fingers 0 and 1 go down, 0 lifts: 1 does not inherit the role, but a finger 2
                // landing now gets it, as no held finger has it.
                first =
                    std::none_of(held_.begin(), held_.end(), [](const Held& h) { return h.first; });
                held_.push_back({e.finger, e.position, first});
            } else {
                // A second down for a held finger is reported as Began again but keeps its flag
                // and its place in the order.
                it->position = e.position;
            }
            break;
        case TouchAction::Move:
            // Skips the report as well: a finger with no recorded down has no touch to move.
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
        report(t, first);
        // A captured finger's last report: the id is free for a new finger from here on.
        if (captured(e.finger) && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled))
            std::erase(captured_, e.finger);
        touched.push_back(e.finger);
    }
    // Fingers that stayed down without news this frame are reported as stationary.
    for (const Held& h : held_) {
        if (std::find(touched.begin(), touched.end(), h.finger) != touched.end()) continue;
        report({h.finger, h.position, TouchPhase::Stationary}, h.first);
    }
}

void Input::capture(int finger) {
    auto taken = [&](const Touch& t) { return t.fingerId == finger; };
    std::erase_if(touches_, taken);
    std::erase_if(firstFinger_, taken);
    // A finger that lifted this frame leaves the lists but is not recorded as captured, since no
    // later up would come to release its id.
    bool down =
        std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.finger == finger; });
    if (down && !captured(finger)) captured_.push_back(finger);
}

std::vector<Touch> Input::held() const {
    std::vector<Touch> out;
    for (const Held& h : held_)
        out.push_back({h.finger, h.position, TouchPhase::Stationary});
    return out;
}

bool Input::captured(int finger) const {
    return std::find(captured_.begin(), captured_.end(), finger) != captured_.end();
}

} // namespace hd
