#pragma once
// A player for soak runs, benchmarks and demos: each frame it holds the zone whose colour
// passes the next brick under the ball, through the same touches a finger would make.
#include "platform/app.h"

#include <vector>

namespace hd {

class Autoplay {
public:
    // Adds this frame's touch events (for App::frame) after those already there.
    void addTouches(App& app, std::vector<InputEvent>& events);

private:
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
