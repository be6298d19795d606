#include "world/scheduler.h"

#include "base/time.h"
#include "world/behaviour.h"

#include <algorithm>

namespace hd {

Scheduler::Scheduler(Time& time, std::function<void(GameObject&)> destroy)
    : time_(time), destroy_(std::move(destroy)) {}

Scheduler::~Scheduler() {
    stopAll();
}

unsigned Scheduler::start(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    GameObject& obj = owner.gameObject();
    if (obj.destroyed() || !obj.activeInHierarchy()) {
        h.destroy();
        return 0;
    }
    // A routine runs up to its first wait at once, as the common engines do.
    h.resume();
    if (h.done()) {
        h.destroy();
        return 0;
    }
    unsigned id = nextRoutineId_++;
    float w = h.promise().waitSeconds;
    routines_.push_back({id, &owner, obj.liveness(), h, time_.time() + std::max(0.f, w), w < 0,
                         time_.frameCount()});
    return id;
}

void Scheduler::stop(unsigned id) {
    for (auto& r : routines_)
        if (r.id == id && r.handle) end(r);
}

void Scheduler::stop(Behaviour& owner) {
    for (auto& r : routines_)
        if (r.owner == &owner && r.handle) end(r);
}

void Scheduler::callLater(Behaviour& owner, float seconds, std::function<void()> fn) {
    timers_.push_back(
        {owner.gameObject().liveness(), time_.time() + seconds, std::move(fn), nullptr});
}

void Scheduler::destroyLater(GameObject& obj, float seconds) {
    timers_.push_back({obj.liveness(), time_.time() + seconds, nullptr, &obj});
}

void Scheduler::run() {
    double now = time_.time();
    // Routines first. Those started on the way have run to their first wait already.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& r = routines_[i];
        if (!r.handle) continue;
        if (r.alive.expired()) {
            end(r);
            continue;
        }
        bool due = r.nextFrame ? time_.frameCount() > r.suspendedFrame : now >= r.resumeAt;
        if (!due) continue;
        Routine::Handle h = r.handle;
        h.resume(); // may start new routines: routines_ can grow, so re-index below
        RoutineEntry& again = routines_[i];
        if (!again.handle) continue; // stopped from inside itself
        if (h.done()) {
            end(again);
            continue;
        }
        float w = h.promise().waitSeconds;
        again.nextFrame = w < 0;
        again.resumeAt = now + std::max(0.f, w);
        again.suspendedFrame = time_.frameCount();
    }
    dropStopped();

    // Then the delayed calls that are due, in the order they were asked for.
    std::vector<Timer> due;
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->alive.expired()) {
            it = timers_.erase(it);
        } else if (now >= it->at) {
            due.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    for (Timer& t : due) {
        if (t.alive.expired()) continue;
        if (t.destroyTarget)
            destroy_(*t.destroyTarget);
        else if (t.fn)
            t.fn();
    }
}

void Scheduler::end(RoutineEntry& r) {
    r.handle.destroy();
    r.handle = {};
    anyEnded_ = true;
}

void Scheduler::dropStopped() {
    if (!anyEnded_) return; // most frames end none: no walk over the list
    anyEnded_ = false;
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
}

void Scheduler::stopAll() {
    for (auto& r : routines_)
        if (r.handle) end(r);
}

} // namespace hd
