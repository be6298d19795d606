#pragma once
// Switches for soak runs and benchmarks that no player ever sees (one per app).
namespace hd {

struct DevOptions {
    bool invincible = false; // hazards never kill the ball
};

} // namespace hd
