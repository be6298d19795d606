#pragma once
// The moving brick: a random colour and, when its name carries the number it drew, a slow
// rise and fall between two heights of the shaft's top.
#include "core/colour_brick.h"

#include <string>
#include <string_view>

namespace hd {

class blockIND : public ColourBrick {
public:
    float speed = 1;
    bool isDownFalling = true;
    bool isGoingUp = false;
    int blockNumberR = 0;

    void fields(FieldBinder& f) override {
        ColourBrick::fields(f);
        f("speed", speed);
    }
    void onFirstFrame() override;
    void onFrame() override { followBallColour(); }
    void onPhysicsStep() override; // follows the ball's colour, then moves

    static constexpr float kLow = -1.6f; // world heights
    static constexpr float kHigh = 0.0f;

private:
    bool isMover();
    bool namesNumber(std::string_view name) const;
    // The answer, and the number and name it was worked out from.
    bool moverKnown_ = false;
    bool mover_ = false;
    int moverFor_ = 0;
    std::string moverName_;
};

} // namespace hd
