#include "core/led_block_s.h"

namespace hd {

void ledBlockS::onFirstFrame() {
    takeTile();
    colorNumber = random().range(0, 3);
}

void ledBlockS::onFrame() {
    // Frames, not seconds; the count stands still while the ball is dead.
    if (!shared().player.death) numbTimer += 1;
    if (numbTimer % kFramesPerColour == 0) {
        colorNumber = random().range(0, 3);
        numbTimer = 1;
    }
    followBallColour();
}

} // namespace hd
