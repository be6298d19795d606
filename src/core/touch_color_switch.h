#pragma once
// The colour controls: four screen zones, each held by at most one finger.
#include "core/game_behaviour.h"

namespace hd {

// The middle of the zone that gives a ball colour number, as fractions of the screen
// (x from the left, y from the bottom); white has no zone.
vec2 zoneCentre(int ballColourNumber);

class touchColorSwitch : public GameBehaviour {
public:
    int finId1 = -1; // blue zone (colour 1): left half, lower third
    int finId2 = -1; // yellow zone (colour 4): right half, upper two thirds
    int finId3 = -1; // green zone (colour 2): left half, upper two thirds
    int finId4 = -1; // pink zone (colour 3): right half, lower third

    void handlers(HandlerBinder& h) override {
        h("SwitchWhite", [this] { SwitchWhite(); });
        h("SwitchBlue", [this] { SwitchBlue(); });
        h("SwitchGreen", [this] { SwitchGreen(); });
        h("SwitchPink", [this] { SwitchPink(); });
        h("SwitchYellow", [this] { SwitchYellow(); });
    }
    void onFirstFrame() override;
    // In the input phase, so the ball takes the colour before this frame's physics.
    void onInput() override { ControllerColorSwitcher(); }

    void ControllerColorSwitcher();

    // For on-screen controls bound in a scene; the slots are left as they are.
    void SwitchWhite() { shared().touchColorSwitch.colorNumber = ballColor::White; }
    void SwitchBlue() { shared().touchColorSwitch.colorNumber = ballColor::Blue; }
    void SwitchGreen() { shared().touchColorSwitch.colorNumber = ballColor::Green; }
    void SwitchPink() { shared().touchColorSwitch.colorNumber = ballColor::Pink; }
    void SwitchYellow() { shared().touchColorSwitch.colorNumber = ballColor::Yellow; }
};

} // namespace hd
