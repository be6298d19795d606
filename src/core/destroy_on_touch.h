#pragma once
// The static brick: one colour for life, chosen on its first frame. On the very first run
// the first chunks come in the order the tutorial names the colours.
#include "core/colour_brick.h"

namespace hd {

class destroyOnTouch : public ColourBrick {
public:
    void onFirstFrame() override;
    void onFrame() override { followBallColour(); }
};

} // namespace hd
