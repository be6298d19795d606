#pragma once
// Touches, the back key and the screen size, as the game sees them each frame. Positions
// are pixels with the origin at the bottom-left of the screen, y upwards.
#include "base/math.h"

#include <glm/vec2.hpp>
#include <vector>

namespace hd {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    vec2 position{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

enum class TouchAction { Down, Move, Up, Cancel };

struct InputEvent {
    enum class Kind { Touch, Escape } kind = Kind::Touch;
    TouchAction action = TouchAction::Down;
    int finger = 0;
    vec2 position{0, 0};
};

class Input {
public:
    // With multi-touch off only the first finger on the screen is seen. The flag is applied
    // when touches are read, not when they arrive, so a behaviour that switches it on in its
    // first frame already sees that frame's other fingers.
    const std::vector<Touch>& touches() const { return multiTouch_ ? touches_ : firstFinger_; }
    int touchCount() const { return static_cast<int>(touches().size()); }
    bool escapePressed() const { return escape_; }
    glm::ivec2 screenSize() const { return screen_; }
    bool multiTouchEnabled() const { return multiTouch_; }
    void setMultiTouchEnabled(bool on) { multiTouch_ = on; }

    // Host side: the events of one frame, in the order they happened.
    void setScreenSize(glm::ivec2 size) { screen_ = size; }
    void beginFrame(const std::vector<InputEvent>& events);

    // This frame's touches with the captured fingers too, for the UI that captures them.
    const std::vector<Touch>& allTouches() const { return all_; }
    // The finger belongs to the UI until it lifts: from now on (this frame's reports
    // included) it is not in touches(). Nothing happens for a finger that is not down.
    void capture(int finger);
    bool captured(int finger) const;
    // The fingers down, with where they were last seen, in the order they went down.
    std::vector<Touch> held() const;

private:
    struct Held {
        int finger;
        vec2 position;
        bool first; // went down while no other first finger was held
    };
    std::vector<Held> held_;
    std::vector<Touch> touches_;     // every finger the UI has not taken
    std::vector<Touch> firstFinger_; // of those, only the first finger's
    std::vector<Touch> all_;         // every finger
    std::vector<int> captured_;      // fingers down that the UI took; a handful at most
    glm::ivec2 screen_{540, 960};
    bool escape_ = false;
    bool multiTouch_ = false;
};

} // namespace hd
