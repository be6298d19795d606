#pragma once
// How a hazard kills the ball: hidden, not destroyed, so that a revive can bring it back.
// Soak runs and benchmarks can make the ball invincible; the cause is kept for the report.
#include "world/app.h"

#include <string>

namespace hd {

struct DeathLog {
    int kills = 0;
    std::string lastCause; // "saw", "swingSaw" or "spikeMan"
};

// Hides the ball and records the cause. Returns false, changing nothing, while the ball is
// invincible; the caller raises its death flags only on true.
bool killBall(App& app, GameObject& ball, const char* cause);

} // namespace hd
