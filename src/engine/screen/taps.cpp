/*
 * Turns a script's named taps and swipes into touch events, one frame at a time. events() first
 * hands out the touches that earlier frames queued in later_, then starts this frame's gestures:
 * the press goes out at once, while moves and lifts wait in later_ under their own frame. Each
 * gesture takes a fresh finger, so several can overlap. Frames are meant to be asked for in rising
 * order.
 */
#include "screen/taps.h"

#include "base/message.h"
#include "world/app.h"

#include <algorithm>

namespace hd {

// While an ad's card covers the screen, its close button is the only control there is;
// otherwise the scene's shown controls.
bool ScriptTaps::locate(App& app, const std::string& name, vec2& min, vec2& max) {
    glm::ivec2 screen = app.input().screenSize();
    if (LocalAdProvider* ads = app.services().localAds(); ads && ads->cardShown())
        return name == kAdClose && ads->closeButtonRect(screen, min, max);
    GameObject* control = app.uiInput().findShownControl(app, name);
    return control && uiScreenRect(*control, screen, min, max);
}

// The script's own touches are scanned once, so later calls must pass the same script. With next_
// at 3 and fingers 3 and 4 taken, this returns 5 and leaves 6.
int ScriptTaps::nextFinger(const InputScript& script) {
    if (!scanned_) {
        for (const auto& [frame, events] : script.frames)
            for (const InputEvent& e : events)
                if (e.kind == InputEvent::Kind::Touch) scriptFingers_.insert(e.finger);
        scanned_ = true;
    }
    while (scriptFingers_.count(next_))
        ++next_;
    return next_++;
}

void ScriptTaps::swipe(const ScriptSwipe& s, glm::ivec2 screen, int finger, uint64_t frame,
                       std::vector<InputEvent>& out) {
    vec2 size{static_cast<float>(screen.x), static_cast<float>(screen.y)};
    vec2 travel = s.direction == SwipeDirection::Left    ? vec2(-0.5f * size.x, 0)
                  : s.direction == SwipeDirection::Right ? vec2(0.5f * size.x, 0)
                  : s.direction == SwipeDirection::Up    ? vec2(0, 0.5f * size.y)
                                                         : vec2(0, -0.5f * size.y);
    // Centres the path on the screen: 800 wide, a left swipe runs from x 600 to 200.
    vec2 from = size * 0.5f - travel * 0.5f;
    InputEvent e;
    e.kind = InputEvent::Kind::Touch;
    e.finger = finger;
    e.action = TouchAction::Down;
    e.position = from;
    out.push_back(e);
    for (int step = 1; step <= 3; ++step) {
        e.action = step < 3 ? TouchAction::Move : TouchAction::Up;
        // The fractions are 0.5, 1 and 1, so the lift lands where the last move ended.
        e.position = from + travel * (std::min(step, 2) / 2.0f);
        later_.emplace(frame + static_cast<uint64_t>(step), e);
    }
}

bool ScriptTaps::events(App& app, const InputScript& script, uint64_t frame,
                        std::vector<InputEvent>& out, std::string* error) {
    // Takes in entries for earlier frames too, so a skipped frame delays a lift rather than losing
    // it.
    auto due = later_.upper_bound(frame);
    for (auto it = later_.begin(); it != due; ++it)
        out.push_back(it->second);
    later_.erase(later_.begin(), due);
    if (const std::vector<ScriptTap>* taps = script.tapsAt(frame))
        for (const ScriptTap& tap : *taps) {
            vec2 min, max;
            if (!locate(app, tap.name, min, max)) {
                if (error)
                    *error = printable(script.name) + ":" + std::to_string(tap.line) + ": frame " +
                             std::to_string(frame) + ": no shown control called " + quote(tap.name);
                // Events already put in out stay there, and the queued ones are already erased.
                return false;
            }
            InputEvent down;
            down.kind = InputEvent::Kind::Touch;
            down.action = TouchAction::Down;
            down.finger = nextFinger(script);
            down.position = (min + max) * 0.5f;
            out.push_back(down);
            InputEvent up = down;
            up.action = TouchAction::Up;
            // The lift reuses the press position, even if the control has moved by then.
            later_.emplace(frame + 1, up);
        }
    if (const std::vector<ScriptSwipe>* swipes = script.swipesAt(frame))
        for (const ScriptSwipe& s : *swipes)
            swipe(s, app.input().screenSize(), nextFinger(script), frame, out);
    return true;
}

} // namespace hd
