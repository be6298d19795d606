#include "core/block_ind.h"

#include "base/log.h"
#include "base/time.h"

#include <string>

namespace hd {

void blockIND::onFirstFrame() {
    takeTile();
    colorNumber = random().range(0, 3);
    blockNumberR = random().range(0, 9);
    isDownFalling = true;
    isGoingUp = false;
    // Which of the row's squares moves, named, so the log reads without the code beside it.
    log::write("brick row: square " + std::to_string(blockNumberR) + " moves");
}

bool blockIND::isMover() const {
    return gameObject().name() == "Square_h_p (" + std::to_string(blockNumberR) + ")";
}

void blockIND::onPhysicsStep() {
    ColourBrick::onPhysicsStep();
    if (!isMover()) return;
    float y = transform().position().y;
    float step = speed * time().deltaTime();
    if (y >= kLow && isDownFalling && !isGoingUp) {
        log::write("fall");
        transform().translate({0, -step, 0});
        if (transform().position().y <= kLow) {
            isDownFalling = false;
            isGoingUp = true;
            log::write("1switched");
        }
    } else if (y <= kHigh && !isDownFalling && isGoingUp) {
        log::write("up");
        transform().translate({0, step, 0});
        if (transform().position().y >= kHigh) {
            isDownFalling = true;
            isGoingUp = false;
            log::write("2switched");
        }
    }
}

} // namespace hd
