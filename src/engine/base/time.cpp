#include "base/time.h"

#include <cmath>

namespace hd {

int Time::advance(float unscaledDt) {
    unscaledDelta_ = unscaledDt;
    deltaTime_ = unscaledDt * timeScale_;
    time_ += deltaTime_;
    unscaledTime_ += unscaledDt;
    ++frames_;
    // Whole microseconds: a frame of 0.04 s gives exactly two steps, whatever float rounding
    // did to 0.04.
    constexpr int64_t stepNs = 20'000'000;
    accumulatorNs_ += 1000 * static_cast<int64_t>(
                                 std::llround(static_cast<double>(unscaledDt) * timeScale_ * 1e6));
    int steps = static_cast<int>(accumulatorNs_ / stepNs);
    if (steps > kMaxStepsPerFrame) {
        // A long hitch: drop the backlog rather than spiral into ever longer frames.
        steps = kMaxStepsPerFrame;
        accumulatorNs_ = 0;
    } else {
        accumulatorNs_ -= steps * stepNs;
    }
    return steps;
}

} // namespace hd
