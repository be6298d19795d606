/*
 * Turns one frame's raw events into two touch lists, one for all fingers and one for the finger
 * marked first. The lists and the escape flag start afresh on each call, while held_ carries the
 * fingers still down from one frame to the next. Events are applied in order, then held fingers
 * without an event are added as stationary.
 */
#include "platform/input.h"

#include <algorithm>

namespace hd {

void Input::beginFrame(const std::vector<InputEvent>& events) {
    touches_.clear();
    firstFinger_.clear();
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
        // Copied before the switch, because Up and Cancel erase the entry it points to.
        bool first = it != held_.end() && it->first;
        switch (e.action) {
        case TouchAction::Down:
            t.phase = TouchPhase::Began;
            if (it == held_.end()) {
                // A new finger becomes first only while no held finger is. If finger 1 lifts while
                // 2 stays down, 2 is not promoted; the next new finger is.
                first =
                    std::none_of(held_.begin(), held_.end(), [](const Held& h) { return h.first; });
                held_.push_back({e.finger, e.position, first});
            } else {
                // A repeated Down keeps the finger's first mark and adds no second entry.
                it->position = e.position;
            }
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
        touches_.push_back(t);
        if (first) firstFinger_.push_back(t);
        touched.push_back(e.finger);
    }
    // Fingers that stayed down without news this frame are reported as stationary.
    for (const Held& h : held_) {
        if (std::find(touched.begin(), touched.end(), h.finger) != touched.end()) continue;
        touches_.push_back({h.finger, h.position, TouchPhase::Stationary});
        if (h.first) firstFinger_.push_back(touches_.back());
    }
}

} // namespace hd
