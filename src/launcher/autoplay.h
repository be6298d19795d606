#pragma once
// A player for soak runs, benchmarks and demos: each frame it holds the zone whose colour
// passes the next brick under the ball, through the same touches a finger would make.
#include "world/app.h"

#include <string>
#include <vector>

namespace hd {

class Autoplay {
public:
    // takeRevives: tap revive on every offer; otherwise let the countdown run out.
    explicit Autoplay(bool takeRevives = false) : takeRevives_(takeRevives) {}

    // Adds this frame's touch events (for App::frame) after those already there: the zone
    // to hold, and a tap on the screen's control when one is up (collect, then play again;
    // play from home).
    void addTouches(App& app, std::vector<InputEvent>& events);

private:
    void addScreenTaps(App& app, std::vector<InputEvent>& events);
    // The control to press now, or empty.
    std::string screenControl(App& app);
    bool takeRevives_;
    int lift_ = -1; // a tap's finger to lift this frame
    vec2 liftAt_{0, 0};
    int cooldown_ = 0; // frames before the next tap, so a screen can answer the last one
    std::string lastState_;
    static constexpr int kTapFinger = 300;

    // The ball colour number that passes the brick the ball will meet next, or -1 when
    // nothing lies below it (also while passing through a brick: keep the colour).
    static int wantedColour(App& app);

    int held_ = -1;   // the ball colour number of the zone held, -1 for none
    int finger_ = -1; // the finger holding it
    // Its own finger numbers, clear of the mouse (0), touch screens (1 up) and keys (100 up).
    static constexpr int kFirstFinger = 200;
    int nextFinger_ = kFirstFinger;
};

} // namespace hd
