/*
 * Turns the taps a script names into touch events. For each tap of a frame, events has locate find
 * the control's box, takes a finger from nextFinger and appends a press. The matching lift waits
 * in lifts_ until a call for the frame after, so the same object must serve successive frames.
 */
#include "platform/taps.h"

#include "platform/app.h"
#include "platform/message.h"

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

// The script's own touch fingers are gathered once, on the first call, so one object must stay
// with one script. With 1000 and 1002 taken by the script, taps get 1001, then 1003.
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

bool ScriptTaps::events(App& app, const InputScript& script, uint64_t frame,
                        std::vector<InputEvent>& out, std::string* error) {
    // A lift belongs to the frame after its press, whatever frames the caller skipped.
    if (liftFrame_ == frame) out.insert(out.end(), lifts_.begin(), lifts_.end());
    // Cleared even when nothing was sent, so a lift can't go out twice and the list then holds
    // this frame's taps alone.
    lifts_.clear();
    const std::vector<ScriptTap>* taps = script.tapsAt(frame);
    if (!taps) return true;
    for (const ScriptTap& tap : *taps) {
        vec2 min, max;
        if (!locate(app, tap.name, min, max)) {
            if (error)
                *error = printable(script.name) + ":" + std::to_string(tap.line) + ": frame " +
                         std::to_string(frame) + ": no shown control called " + quote(tap.name);
            return false;
        }
        InputEvent down;
        down.kind = InputEvent::Kind::Touch;
        down.action = TouchAction::Down;
        down.finger = nextFinger(script);
        down.position = (min + max) * 0.5f;
        out.push_back(down);
        // Copied from the press, so the lift carries the same finger and position.
        InputEvent up = down;
        up.action = TouchAction::Up;
        lifts_.push_back(up);
    }
    liftFrame_ = frame + 1;
    return true;
}

} // namespace hd
