#pragma once
// Animation state machines: named states, each playing one clip of keyframed tracks (a
// turn, a move, a scale, a tint) on its object, and transitions between them on integer
// parameters that game code sets. The app updates every animator once a frame in scaled
// time, after the behaviours' frame hooks and timed routines and before drawing.
#include "base/math.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace hd {

class GameObject;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, InOutCubic, OutBack };

// The eased fraction of u in 0..1: 0 gives 0 and 1 gives 1 for every ease (out-back
// overshoots 1 on the way).
float eased(Ease e, float u);

// What a track drives on its object, and how many values each of its keys holds.
enum class TrackKind { RotationZ, Position, AnchoredPosition, Scale, Color };
int valuesOf(TrackKind k);

struct Keyframe {
    float time = 0;                  // seconds into the clip
    std::array<float, 4> value = {}; // the first valuesOf(kind) are used
};

struct Track {
    TrackKind kind = TrackKind::RotationZ;
    std::vector<Keyframe> keys; // at least one, times strictly ascending within the clip
};

struct Clip {
    float duration = 1; // seconds, above 0
    bool loop = false;
    Ease ease = Ease::Linear; // within each pair of neighbouring keys
    std::vector<Track> tracks;
};

struct AnimatorState {
    std::string name;
    Clip clip;
};

enum class ConditionOp { Equals, NotEquals, Greater, Less };

struct Condition {
    int parameter = 0; // index into the controller's parameters
    ConditionOp op = ConditionOp::Equals;
    int value = 0;
};

struct Transition {
    static constexpr int kAny = -1;
    int from = kAny; // a state index, or kAny
    int to = 0;
    std::vector<Condition> when; // all must hold; none: always
    // Fraction of the clip the state must have played (its first pass, when looping) before
    // this may fire; negative: no such wait.
    float exitTime = -1;
};

// What a scene's "animator" says, with every name turned into an index.
struct AnimatorController {
    struct Parameter {
        std::string name;
        int defaultValue = 0;
    };
    std::vector<Parameter> parameters;
    std::vector<AnimatorState> states; // at least one
    int defaultState = 0;
    std::vector<Transition> transitions; // checked in this order
};

class Animator {
public:
    explicit Animator(AnimatorController controller);

    // An unknown name is ignored, and reads 0: frame code asks, it never fails.
    void setInteger(std::string_view name, int v);
    int getInteger(std::string_view name) const;

    const std::string& stateName() const;
    float stateTime() const { return static_cast<float>(time_); } // seconds in the state
    bool clipDone() const; // a clip that does not loop has reached its end

    // Back to the start: default state, time 0, every parameter at its default.
    void reset();
    // One update: the first transition that holds fires, then the state's time advances by
    // dt, then its clip's pose at that time is written to `obj`. A dt of 0 (time scale 0)
    // only writes the pose: the machine stands still.
    void update(float dt, GameObject& obj);

    const AnimatorController& controller() const { return controller_; }

private:
    friend class App;
    int parameterIndex(std::string_view name) const;
    bool holds(const Transition& t) const;
    void enter(int state);
    void pose(GameObject& obj) const;

    AnimatorController controller_;
    std::vector<int> values_;
    int state_ = 0;
    double time_ = 0; // doubles: sixty frames of a sixtieth reach the clip's end on time
    // Seen running at the last update: an object found active again after a pause starts
    // over, whichever way it got there.
    bool running_ = true;
};

} // namespace hd
