#pragma once
// One seeded generator per app. Ranges are inclusive at both ends, for ints and floats,
// because that is how every draw in the game is written.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>

namespace hd {

class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);

    uint32_t next();
    int range(int lo, int hi);       // lo..hi, both included
    float range(float lo, float hi); // lo..hi, both included

    // Tests script exact draws: queued values are handed out first, in order, to int and
    // float draws alike (clamped into the asked range), then the seeded sequence goes on.
    void script(std::initializer_list<double> values) { scripted_.insert(scripted_.end(), values); }
    size_t scriptedLeft() const { return scripted_.size(); }
    void clearScript() { scripted_.clear(); }

private:
    bool takeScripted(double lo, double hi, double& out);
    std::deque<double> scripted_;
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

} // namespace hd
