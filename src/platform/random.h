#pragma once
// One seeded generator per app. Ranges are inclusive at both ends, for ints and floats,
// because that is how every draw in the game is written.
#include <cstdint>

namespace hd {

class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);

    uint32_t next();
    int range(int lo, int hi);       // lo..hi, both included
    float range(float lo, float hi); // lo..hi, both included

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

} // namespace hd
