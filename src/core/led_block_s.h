#pragma once
// The cycling brick: draws a new colour every 75th counted frame while the ball lives.
#include "core/colour_brick.h"

namespace hd {

class ledBlockS : public ColourBrick {
public:
    int numbTimer = 0;

    void onFirstFrame() override;
    void onFrame() override;

    static constexpr int kFramesPerColour = 75;
};

} // namespace hd
