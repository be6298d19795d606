#include "core/block_ind.h"

#include "base/log.h"
#include "base/time.h"

#include <charconv>
#include <string>
#include <string_view>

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

// Asked before every step by every square of the row: worked out again only when the number
// drawn or the name changed, and then read from the name in place rather than by building the
// one it is compared with.
bool blockIND::isMover() {
    const std::string& name = gameObject().name();
    if (moverKnown_ && moverFor_ == blockNumberR && moverName_ == name) return mover_;
    moverKnown_ = true;
    moverFor_ = blockNumberR;
    moverName_ = name;
    mover_ = namesNumber(name);
    return mover_;
}

bool blockIND::namesNumber(std::string_view name) const {
    constexpr std::string_view head = "Square_h_p (", tail = ")";
    if (name.size() <= head.size() + tail.size() || !name.starts_with(head) ||
        !name.ends_with(tail))
        return false;
    char digits[16];
    auto [end, err] = std::to_chars(digits, digits + sizeof digits, blockNumberR);
    std::string_view number = name.substr(head.size(), name.size() - head.size() - tail.size());
    return err == std::errc() && number == std::string_view(digits, end - digits);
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
