/*
 * Steps a 64-bit state to make 32-bit draws and maps those onto int or float ranges. A range draw
 * takes a queued scripted value first, which leaves the seeded state untouched, so a script never
 * shifts the seeded numbers after it.
 */
#include "base/random.h"

namespace hd {

// PCG32: small, fast and the same sequence on every platform and standard library, which
// keeps seeded headless runs byte-identical everywhere.
void Random::reseed(uint64_t seed) {
    state_ = 0;
    // The increment must be odd for the state to pass through all 2^64 values.
    inc_ = (seed << 1u) | 1u;
    next();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    next();
}

uint32_t Random::next() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

bool Random::takeScripted(double lo, double hi, double& out) {
    if (scripted_.empty()) return false;
    out = scripted_.front();
    scripted_.pop_front();
    out = out < lo ? lo : out > hi ? hi : out;
    return true;
}

int Random::range(int lo, int hi) {
    if (double v; takeScripted(lo, hi < lo ? lo : hi, v)) return static_cast<int>(v);
    if (hi <= lo) return lo;
    // Held in 64 bits because the full int range spans 2^32. For a die, span 6, 2^32 % 6 is 4, so
    // the four highest draws are thrown again.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    // Rejection keeps the draw exactly uniform.
    uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    uint64_t v;
    do {
        v = next();
    } while (v >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(v % span));
}

float Random::range(float lo, float hi) {
    if (double v; takeScripted(lo, hi < lo ? lo : hi, v)) return static_cast<float>(v);
    if (hi <= lo) return lo;
    double u = static_cast<double>(next()) / 4294967295.0; // 0..1 inclusive
    return static_cast<float>(lo + (static_cast<double>(hi) - lo) * u);
}

} // namespace hd
