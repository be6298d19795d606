#pragma once
// Taps by name from a headless script, turned into touches: a finger of its own goes down
// at the middle of the control's box in the tap's frame and lifts in the next, through the
// same touch path a player's finger takes, so a script presses exactly what a player could.
#include "platform/input_script.h"
#include "platform/math.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace hd {

class App;

class ScriptTaps {
public:
    // Fingers of taps count from here, past those a script names for its own touches.
    static constexpr int kFirstFinger = 1000;
    // The close button of an ad's card, while one covers the screen.
    static constexpr const char* kAdClose = "AdClose";

    // Appends frame `frame`'s tap events to `out`: the lifts of the previous frame's taps,
    // then a press for each tap of this frame. False with "FILE:LINE: frame F: no shown
    // control called 'NAME'" in error when a tap finds nothing; the taps before it stand.
    bool events(App& app, const InputScript& script, uint64_t frame, std::vector<InputEvent>& out,
                std::string* error);

private:
    int nextFinger(const InputScript& script);
    static bool locate(App& app, const std::string& name, vec2& min, vec2& max);

    std::vector<InputEvent> lifts_;
    uint64_t liftFrame_ = 0;
    std::set<int> scriptFingers_;
    bool scanned_ = false;
    int next_ = kFirstFinger;
};

} // namespace hd
