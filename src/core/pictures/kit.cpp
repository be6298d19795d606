#include "core/pictures/kit.h"

namespace hd::pictures {

// The glossy spot and gleam of a round, polished thing.
void paintGloss(Image& img, vec2 centre, float radius, float strength) {
    vec2 spot = centre + radius * vec2(-0.36f, -0.42f);
    fillRadialGradient(img, spot.x, spot.y, radius * 0.46f, grey(1, 0.7f * strength), grey(1, 0));
    fillPolygon(img,
                ellipsePoints(centre + radius * vec2(-0.42f, -0.52f), radius * 0.13f,
                              radius * 0.065f, -0.7f),
                grey(1, 0.85f * strength));
}

} // namespace hd::pictures
