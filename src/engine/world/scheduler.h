#pragma once
// Timed routines and delayed calls of one app. Both count scaled time and end with the
// object that asked for them; the app runs what is due once a frame, after onFrame.
#include "base/ref.h"
#include "world/routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace hd {

class Behaviour;
class GameObject;
class Time;

class Scheduler {
public:
    // `destroy` marks an object destroyed when its delayed destruction falls due.
    Scheduler(Time& time, std::function<void(GameObject&)> destroy);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine up to its first wait; 0 if it ended there or its object is gone or
    // hidden, else an id for stop().
    unsigned start(Behaviour& owner, Routine routine);
    void stop(unsigned id);
    // Every routine of that behaviour. The stopped ones leave the list at the next run() or
    // dropStopped().
    void stop(Behaviour& owner);
    void callLater(Behaviour& owner, float seconds, std::function<void()> fn);
    void destroyLater(GameObject& obj, float seconds);

    // Resumes the routines that are due, then makes the delayed calls that are.
    void run();
    void dropStopped();
    // Ends every routine at once, for an app going away.
    void stopAll();

private:
    struct RoutineEntry {
        unsigned id;
        Behaviour* owner;
        std::weak_ptr<Liveness> alive;
        Routine::Handle handle;
        double resumeAt;
        bool nextFrame;
        uint64_t suspendedFrame;
    };
    struct Timer {
        std::weak_ptr<Liveness> alive;
        double at;
        std::function<void()> fn;
        GameObject* destroyTarget = nullptr;
    };

    void end(RoutineEntry& r);

    Time& time_;
    std::function<void(GameObject&)> destroy_;
    std::vector<RoutineEntry> routines_;
    unsigned nextRoutineId_ = 1;
    bool anyEnded_ = false; // since the last dropStopped()
    std::vector<Timer> timers_;
};

} // namespace hd
