#pragma once
// A spin at a steady rate about the screen's z axis: every step turns by the same angle, so
// the turn is worked out once (a sine and a cosine) and only again when the angle changes.
#include "world/transform.h"

#include <cstdint>
#include <cstring>

namespace hd {

class SteadyTurn {
public:
    // The very turn Transform::rotate({0, 0, 1}, degrees) makes.
    const quat& by(float degrees) {
        // Bit for bit: a turn of -0 is not a turn of +0 to the rounding.
        // (memcpy, not std::bit_cast: the browser build's library has none.)
        uint32_t bits;
        std::memcpy(&bits, &degrees, sizeof bits);
        if (!known_ || bits != bits_) {
            turn_ = Transform::turnAbout({0, 0, 1}, degrees);
            bits_ = bits;
            known_ = true;
        }
        return turn_;
    }

private:
    quat turn_{1, 0, 0, 0};
    uint32_t bits_ = 0;
    bool known_ = false;
};

} // namespace hd
