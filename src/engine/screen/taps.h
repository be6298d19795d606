#pragma once
// Taps by name from a headless script, turned into touches: a finger of its own goes down
// at the middle of the control's box in the tap's frame and lifts in the next, through the
// same touch path a player's finger takes, so a script presses exactly what a player could.
// A swipe is a finger of its own too, dragged half the screen across (or up or down) over
// three frames from the middle of the screen, lifting in the fourth.
#include "base/math.h"
#include "data/input_script.h"

#include <cstdint>
#include <map>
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

    // Appends frame `frame`'s tap and swipe events to `out`: what earlier taps and swipes
    // left for this frame (lifts, drags; a frame the caller skipped passes its events on to
    // the next one), then a press for each tap and the start of each swipe of this frame. False
    // with "FILE:LINE: frame F: no shown control called 'NAME'" in error when a tap finds nothing;
    // the taps before it stand.
    bool events(App& app, const InputScript& script, uint64_t frame, std::vector<InputEvent>& out,
                std::string* error);

private:
    int nextFinger(const InputScript& script);
    static bool locate(App& app, const std::string& name, vec2& min, vec2& max);

    void swipe(const ScriptSwipe& s, glm::ivec2 screen, int finger, uint64_t frame,
               std::vector<InputEvent>& out);

    std::multimap<uint64_t, InputEvent> later_; // by the frame they belong to
    std::set<int> scriptFingers_;
    bool scanned_ = false;
    int next_ = kFirstFinger;
};

} // namespace hd
