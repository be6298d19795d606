#pragma once
// Frame time, scaled time and the fixed physics step.
#include <cstdint>

namespace hd {

class Time {
public:
    static constexpr float kFixedStep = 0.02f; // 50 physics steps per second of scaled time
    static constexpr int kMaxStepsPerFrame = 5;

    // Scaled seconds of this frame; inside a physics step, the fixed step length.
    float deltaTime() const { return inPhysicsStep_ ? kFixedStep : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    float fixedDeltaTime() const { return kFixedStep; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    double time() const { return time_; } // scaled seconds since the app started
    double unscaledTime() const { return unscaledTime_; }
    uint64_t frameCount() const { return frames_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }

private:
    friend class App;
    // Advances the clocks and returns how many fixed steps this frame gets. Scaled time is
    // kept in integer nanoseconds so that 0.1 gives a step every tenth of the usual
    // frames, forever, without drift.
    int advance(float unscaledDt);

    float deltaTime_ = 0;
    float unscaledDelta_ = 0;
    float timeScale_ = 1;
    double time_ = 0;
    double unscaledTime_ = 0;
    uint64_t frames_ = 0;
    int64_t accumulatorNs_ = 0;
    bool inPhysicsStep_ = false;
};

} // namespace hd
