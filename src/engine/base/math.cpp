/*
 * Finds a rotation's screen angle from where it sends the x axis.
 */
#include "base/math.h"

#include <cmath>

namespace hd {

float angleZ(const quat& q) {
    vec3 x = q * vec3(1, 0, 0);
    // An axis seen end-on has no angle to measure.
    if (std::abs(x.x) < 1e-9f && std::abs(x.y) < 1e-9f) return 0;
    return glm::degrees(std::atan2(x.y, x.x));
}

} // namespace hd
