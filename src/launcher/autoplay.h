#pragma once
// A player for soak runs, benchmarks and demos, through the same touches a finger would make.
// It plays as a careful player does: before letting the ball through the brick below, it
// looks at the hazards near the way down (saws, swinging blades, spike men and missiles,
// where each will be as the ball falls) and keeps the ball resting on the brick, white, until
// the way is clear.
#include "world/app.h"

#include <string>
#include <vector>

namespace hd {

class Autoplay {
public:
    // takeRevives: tap revive on every offer; otherwise let the countdown run out.
    // hasty: hold the next brick's colour whatever lies below, as a hurried player does.
    explicit Autoplay(bool takeRevives = false, bool hasty = false)
        : takeRevives_(takeRevives), hasty_(hasty) {}

    // Adds this frame's touch events (for App::frame) after those already there: the zone
    // to hold or the finger to lift, and a tap on the screen's control when one is up
    // (collect, then play again; play from home).
    void addTouches(App& app, std::vector<InputEvent>& events);

    // What the ball is seen to do from here on: the seconds until it would touch a hazard
    // when it passes `bricks` more brick levels, holding the colour of each, and then rests
    // on the next one, white; kClear when nothing is touched within the look ahead.
    static constexpr float kClear = 1e9f;
    float firstHit(App& app, int bricks);

private:
    void addScreenTaps(App& app, std::vector<InputEvent>& events);
    // The control to press now, or empty.
    std::string screenControl(App& app);
    bool takeRevives_;
    bool hasty_;
    int lift_ = -1; // a tap's finger to lift this frame
    vec2 liftAt_{0, 0};
    int cooldown_ = 0; // frames before the next tap, so a screen can answer the last one
    std::string lastState_;
    static constexpr int kTapFinger = 300;

    // The ball colour number to hold now: the colour that passes the next brick when the way
    // down is clear, 0 (white, no zone) to rest on it, or -1 to keep what is held (nothing
    // below, or half-way through a brick, which would close on the ball).
    int wantedColour(App& app);

    // What the ball is and what lies near its way down, gathered once a frame.
    struct Brick {
        float left, right, top, bottom;
        int passedBy; // the ball colour number that passes it
    };
    struct Hazard {
        vec2 at;
        float reach; // the ball dies nearer than this (its own radius included)
        float walk;  // a spike man's speed along x, signed; 0 for what stays put
        vec2 velocity{0, 0}, fall{0, 0}; // a missile's, and its acceleration under gravity
    };
    struct Ball {
        vec2 at{0, 0}, velocity{0, 0};
        float push = 0;    // the sideways acceleration it is under, signed
        vec2 gravity{0, 0};
        float damping = 0;
        float radius = 0.25f;
        int colour = 0; // the ball colour number worn
    };
    // The ball and the bricks and steps near it; false when there is no ball.
    bool look(App& app);
    // The hazards near the ball's way down.
    void lookForHazards(App& app);
    // The look ahead on what was gathered.
    float simulate(int bricks) const;
    // The brick the ball at `at` meets next: the highest whose top is below the ball's
    // middle, within reach sideways; null when none is.
    const Brick* nextBelow(vec2 at) const;
    // Whether the ball at `at` is part way into a brick its colour passes.
    bool inside(vec2 at, int colour) const;
    Ball ball_;
    std::vector<Brick> bricks_;
    std::vector<Hazard> hazards_;

    int held_ = -1;   // the ball colour number of the zone held, -1 for none
    int finger_ = -1; // the finger holding it
    // Its own finger numbers, clear of the mouse (0), touch screens (1 up) and keys (100 up).
    static constexpr int kFirstFinger = 200;
    int nextFinger_ = kFirstFinger;
};

} // namespace hd
