// Animation state machines on scene objects: transitions on integer parameters, clips that
// loop or hold, eases within each pair of keys, scaled time, a fresh start each time the
// object is shown again, and animator data refused at the door.
#include "media/image.h"
#include "test_support.h"
#include "world/animator.h"
#include "world/app.h"

#include <gtest/gtest.h>

namespace hd {
namespace {

constexpr float kStep = 0.1f; // frames of a tenth: times in the checks are whole frames

// Sets the parameter "n" of its object's animator in every frame hook, as the wheel's
// behaviour sets its prize.
class SetsN : public Behaviour {
public:
    int n = 0;
    // Binding n lets a scene's JSON set it under "fields", so a test can have the parameter set
    // without touching the behaviour itself.
    void fields(FieldBinder& f) override { f("n", n); }
    void onFrame() override {
        if (Animator* a = gameObject().animator()) a->setInteger("n", n);
    }
};

// One UI object "W" (box, picture) under a canvas, with the animator given.
std::string sceneWith(const std::string& animator, const std::string& extra = "") {
    // The animator text goes in as it is, so broken data reaches the loader unchanged. The extra
    // text is pasted right after the image and must therefore start with its own comma.
    return R"({"objects": [{"name": "Canvas", "canvas": {}, "children": [
        {"name": "W", "rect": {"size": [100, 100]}, "image": {"picture": "dot"})" +
           extra + R"(, "animator": )" + animator + "}]}]}";
}

// Holds one app and the animated object W. A test loads a scene with load(), sets parameters
// through anim(), advances time with frames(), and reads the effect from the state name or from
// the transform.
struct Animators : ::testing::Test {
    App app;
    GameObject* w = nullptr; // the last one loaded

    void SetUp() override {
        // Scenes refer to the behaviour type and the picture by name, so both are registered
        // before a test loads anything.
        app.registry().add<SetsN>("SetsN");
        app.pictures().add("dot", Image(4, 4));
    }
    // Each load replaces the scene "anim" and looks W up again, since a pointer from the scene
    // before must not be reused. Refused data throws out of loadSceneNow, so w is then left as it
    // was.
    GameObject& load(const std::string& animator, const std::string& extra = "") {
        app.assets().putScene("anim", sceneWith(animator, extra), "anim.json");
        app.loadSceneNow("anim");
        w = app.find("W");
        return *w;
    }
    Animator& anim() { return *w->animator(); }
    // Runs n frames of a tenth of a second each, so a clip of duration 1 takes ten frames at time
    // scale 1.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            app.frame(kStep);
    }
    float angle() { return angleZ(w->transform().localRotation()); }
    float x() { return w->transform().localPosition().x; }
};

// Idle until n > 0, then A; B only from A. Both of the first two hold at n = 1.
const char* kChain = R"({"parameters": {"n": 0, "m": 7}, "defaultState": "Idle",
    "states": [{"name": "Idle", "clip": {"duration": 1, "position": [[0, 0, 0]]}},
               {"name": "A", "clip": {"duration": 1, "position": [[0, 1, 0]]}},
               {"name": "B", "clip": {"duration": 1, "position": [[0, 2, 0]]}}],
    "transitions": [{"from": "Idle", "to": "A", "when": [["n", "greater", 0]]},
                    {"from": "Idle", "to": "B", "when": [["n", "greater", 0]]},
                    {"from": "A", "to": "B", "when": [["n", "greater", 0], ["m", "less", 7]]}]})";

// Each state of kChain holds x at its own value (0, 1 or 2), so the position shows that the clip
// was applied as well as the state changed. With n = 1 both ways out of Idle hold and the one
// listed first wins. The way from A to B also needs m below 7, and m starts at exactly 7, so A
// stays until m is 6.
TEST_F(Animators, TheFirstTransitionThatHoldsFiresAtMostOncePerUpdateAndAllConditionsCount) {
    load(kChain);
    EXPECT_EQ(anim().stateName(), "Idle");
    EXPECT_EQ(anim().getInteger("m"), 7);
    anim().setInteger("n", 1);
    frames(1);
    EXPECT_EQ(anim().stateName(), "A"); // not B: file order
    EXPECT_FLOAT_EQ(x(), 1);
    frames(3);
    EXPECT_EQ(anim().stateName(), "A") << "A to B needs m < 7 too";
    anim().setInteger("m", 6);
    frames(1);
    EXPECT_EQ(anim().stateName(), "B");
    EXPECT_FLOAT_EQ(x(), 2);

    // Idle to A and A to B both hold from the start: one a frame.
    load(kChain);
    // Both parameters are set before the first frame, so the path from Idle through A to B is open
    // at once. It still takes two frames, because an update follows at most one transition.
    anim().setInteger("n", 1);
    anim().setInteger("m", 6);
    frames(1);
    EXPECT_EQ(anim().stateName(), "A");
    frames(1);
    EXPECT_EQ(anim().stateName(), "B");
    // Names it does not have change nothing and read 0.
    anim().setInteger("nope", 5);
    // Setting an unknown name must not create it: the 5 just written is not read back.
    EXPECT_EQ(anim().getInteger("nope"), 0);
}

struct OpCase {
    const char* op;
    int value;
    bool fires; // with n = 3
};

// Compares 3 with values on and beside it, which shows that greater and less are strict. The -3
// case fails if the sign is dropped. The data names no defaultState, so the machine starts in the
// first state listed, and the cases that do not fire stay there.
TEST_F(Animators, EachOperatorComparesTheParameterWithTheValue) {
    const OpCase cases[] = {{"equals", 3, true},    {"equals", 4, false}, {"notEquals", 3, false},
                            {"notEquals", 2, true}, {"greater", 2, true}, {"greater", 3, false},
                            {"less", 4, true},      {"less", 3, false},   {"equals", -3, false}};
    for (const OpCase& c : cases) {
        load(R"({"parameters": {"n": 0}, "states": [
            {"name": "Idle", "clip": {"duration": 1, "scale": [[0, 1, 1]]}},
            {"name": "On", "clip": {"duration": 1, "scale": [[0, 2, 2]]}}],
            "transitions": [{"from": "Idle", "to": "On", "when": [["n", ")" +
             std::string(c.op) + R"(", )" + std::to_string(c.value) + "]]}]}");
        anim().setInteger("n", 3);
        frames(1);
        EXPECT_EQ(anim().stateName() == "On", c.fires) << "3 " << c.op << " " << c.value;
    }
}

// The condition n = 3 stays true for all ten frames. Were Spin entered again each time, its clock
// would never get past 0.1 s; instead it reaches 1.0 s. The track turns 234 degrees in 2.6 s,
// which is 90 a second, so the angle is then 90.
TEST_F(Animators, AnAnyTransitionWhoseConditionStaysTrueDoesNotRestartItsState) {
    load(R"({"parameters": {"n": 0}, "defaultState": "Idle", "states": [
        {"name": "Idle", "clip": {"duration": 1, "rotationZ": [[0, 0]]}},
        {"name": "Spin", "clip": {"duration": 2.6, "rotationZ": [[0, 0], [2.6, 234]]}}],
        "transitions": [{"from": "any", "to": "Spin", "when": [["n", "equals", 3]]},
                        {"from": "Spin", "to": "Idle", "when": [["n", "equals", 0]]}]})");
    anim().setInteger("n", 3);
    frames(10);
    EXPECT_EQ(anim().stateName(), "Spin");
    EXPECT_NEAR(anim().stateTime(), 1.0f, 1e-4f);
    EXPECT_NEAR(angle(), 90, 0.01f);
    anim().setInteger("n", 0);
    frames(1);
    EXPECT_EQ(anim().stateName(), "Idle");
    EXPECT_NEAR(angle(), 0, 0.01f);
}

// Transitions are checked before the frame's time is added, so frame k sees the state at (k - 1) /
// 10 seconds. Spin may leave from 0.75 s on: the eighth frame checks at 0.7 and stays, the ninth
// at 0.8 and leaves.
TEST_F(Animators, ExitTimeWaitsForThatMuchOfTheClipsFirstPass) {
    // Spin holds, Glow loops every 0.4 s; each leaves once n is 0 and 0.75 of its clip played.
    load(R"({"parameters": {"n": 1}, "defaultState": "Spin", "states": [
        {"name": "Spin", "clip": {"duration": 1, "rotationZ": [[0, 0], [1, 90]]}},
        {"name": "Glow", "clip": {"duration": 0.4, "loop": true, "scale": [[0, 1, 1]]}},
        {"name": "Idle", "clip": {"duration": 1, "rotationZ": [[0, 0]]}}],
        "transitions": [
          {"from": "Spin", "to": "Idle", "when": [["n", "equals", 0]], "exitTime": 0.75},
          {"from": "Glow", "to": "Idle", "when": [["n", "equals", 0]], "exitTime": 0.75},
          {"from": "Idle", "to": "Glow", "when": [["n", "equals", 2]]}]})");
    anim().setInteger("n", 0);
    frames(7); // checked at 0.0 .. 0.6 s
    EXPECT_EQ(anim().stateName(), "Spin");
    frames(1); // checked at 0.7 s
    EXPECT_EQ(anim().stateName(), "Spin");
    frames(1); // checked at 0.8 s
    EXPECT_EQ(anim().stateName(), "Idle");

    anim().setInteger("n", 2);
    // Glow may leave after 0.75 of 0.4 s, which is 0.3 s. The state has run 0.6 s, so it leaves at
    // once; measured within the current pass, 0.2 s would still be too early.
    frames(6); // Glow has played 0.6 s: its second pass is only 0.2 s in
    ASSERT_EQ(anim().stateName(), "Glow");
    anim().setInteger("n", 0);
    frames(1);
    EXPECT_EQ(anim().stateName(), "Idle") << "the first pass was played long ago";
}

// Moves 10 units in one second. After 15 frames the looping clip has wrapped from 1.5 s to 0.5 s
// and shows 5 again, while the other stays on its last key at 10.
TEST_F(Animators, AClipThatLoopsStartsAgainAndOneThatDoesNotHoldsItsLastKey) {
    for (bool loop : {false, true}) {
        load(R"({"states": [{"name": "Move", "clip": {"duration": 1, "loop": )" +
             std::string(loop ? "true" : "false") + R"(, "position": [[0, 0, 0], [1, 10, 0]]}}]})");
        frames(5);
        EXPECT_NEAR(x(), 5, 1e-3f);
        EXPECT_FALSE(anim().clipDone());
        frames(10);
        EXPECT_NEAR(x(), loop ? 5 : 10, 1e-3f) << (loop ? "looping" : "holding");
        // A looping clip does not count as done even after a full pass, so code that waits for
        // clipDone() would wait on it in vain.
        EXPECT_EQ(anim().clipDone(), !loop);
        EXPECT_NEAR(anim().stateTime(), 1.5f, 1e-4f); // the state's own time runs on
    }
}

TEST(Eases, StartAtZeroEndAtOneAndBendAsNamed) {
    struct Case {
        Ease ease;
        float half;
    };
    // The halfway values follow from the curves: 0.5 squared is 0.25, and the out curves mirror
    // this as 1 - 0.25 = 0.75 and 1 - 0.125 = 0.875. The in-out curves are symmetric and pass
    // through 0.5.
    const Case cases[] = {{Ease::Linear, 0.5f},     {Ease::InQuad, 0.25f},
                          {Ease::OutQuad, 0.75f},   {Ease::InOutQuad, 0.5f},
                          {Ease::OutCubic, 0.875f}, {Ease::InOutCubic, 0.5f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(eased(c.ease, 0), 0);
        EXPECT_FLOAT_EQ(eased(c.ease, 1), 1);
        EXPECT_FLOAT_EQ(eased(c.ease, 0.5f), c.half) << static_cast<int>(c.ease);
    }
    // Both in-out curves give 0.5 halfway, so a quarter of the way tells them apart: the cubic
    // gives 4 * 0.25^3 = 0.0625, a quadratic 2 * 0.25^2 = 0.125.
    EXPECT_FLOAT_EQ(eased(Ease::InOutCubic, 0.25f), 0.0625f);
    EXPECT_NEAR(eased(Ease::OutBack, 0), 0, 1e-6f);
    EXPECT_FLOAT_EQ(eased(Ease::OutBack, 1), 1);
    EXPECT_GT(eased(Ease::OutBack, 0.8f), 1) << "out-back goes past the end before settling";
}

// OutQuad gives 0.75 halfway through a pair of keys, so x is 75 at 0.5 s, exactly on the middle
// key at 1 s, and 100 + 75 = 175 at 1.5 s. An ease over the whole clip would give 87.5 at the
// first check.
TEST_F(Animators, TheEaseBendsEachPairOfKeysNotTheWholeClip) {
    load(R"({"states": [{"name": "S", "clip": {"duration": 2, "ease": "outQuad",
        "position": [[0, 0, 0], [1, 100, 0], [2, 200, 0]]}}]})");
    frames(5);
    EXPECT_NEAR(x(), 75, 1e-3f);
    frames(5);
    EXPECT_NEAR(x(), 100, 1e-3f);
    frames(5);
    EXPECT_NEAR(x(), 175, 1e-3f);
}

// After five frames each track is halfway, so every expected value is the mean of its two keys:
// green goes from 1 to 0.5 and reads 0.75. The position and scale tracks carry only x and y, so
// the z values 7 and 9 from the scene must survive.
TEST_F(Animators, EveryTrackDrivesItsPartAndOverwritesWhatCodeSetThere) {
    GameObject& o = load(R"({"states": [{"name": "S", "clip": {"duration": 1,
        "rotationZ": [[0, 0], [1, 90]], "position": [[0, 0, 0], [1, 4, 8]],
        "anchoredPosition": [[0, 0, 0], [1, 100, -50]], "scale": [[0, 1, 1], [1, 3, 5]],
        "color": [[0, 1, 1, 1, 1], [1, 0, 0.5, 1, 0]]}}]})",
                         R"(, "position": [0, 0, 7], "scale": [1, 1, 9], "rotation": [0, 180, 0])");
    frames(5);
    Transform& t = o.transform();
    EXPECT_NEAR(t.localPosition().x, 2, 1e-4f);
    EXPECT_NEAR(t.localPosition().y, 4, 1e-4f);
    EXPECT_FLOAT_EQ(t.localPosition().z, 7);
    EXPECT_NEAR(t.localScale().x, 2, 1e-4f);
    EXPECT_NEAR(t.localScale().y, 3, 1e-4f);
    EXPECT_FLOAT_EQ(t.localScale().z, 9);
    EXPECT_NEAR(o.rect()->anchoredPosition.x, 50, 1e-3f);
    EXPECT_NEAR(o.rect()->anchoredPosition.y, -25, 1e-3f);
    EXPECT_NEAR(o.image()->color.g, 0.75f, 1e-4f);
    EXPECT_NEAR(o.image()->color.a, 0.5f, 1e-4f);
    // The turn about the facing axis changes; the figure stays mirrored (facing away).
    quat want = glm::angleAxis(glm::radians(180.f), vec3(0, 1, 0)) * rotationZ(45);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1 instead of the components.
    EXPECT_NEAR(std::abs(glm::dot(t.localRotation(), want)), 1, 1e-5f);

    // Values written between frames last only until the next update. At 0.6 s the tracks give x =
    // 4 * 0.6 = 2.4 and green = 1 - 0.5 * 0.6 = 0.7, whatever was set here.
    t.setLocalPosition({-3, -3, 7});
    o.image()->color = Color::red();
    frames(1);
    EXPECT_NEAR(t.localPosition().x, 2.4f, 1e-4f);
    EXPECT_NEAR(o.image()->color.g, 0.7f, 1e-4f);
}

// At half speed four frames add 4 * 0.05 = 0.2 s, so x is 2. At scale zero the clip stops and
// transitions are not taken either: n = 1 is set, yet Move stays. The parameter is kept, so the
// first frame with time running again makes the switch.
TEST_F(Animators, RunInScaledTimeAndStandStillAtTimeScaleZero) {
    load(R"({"parameters": {"n": 0}, "states": [
        {"name": "Move", "clip": {"duration": 1, "position": [[0, 0, 0], [1, 10, 0]]}},
        {"name": "Other", "clip": {"duration": 1, "position": [[0, -1, 0]]}}],
        "transitions": [{"from": "any", "to": "Other", "when": [["n", "equals", 1]]}]})");
    app.time().setTimeScale(0.5f);
    frames(4);
    EXPECT_NEAR(anim().stateTime(), 0.2f, 1e-5f);
    EXPECT_NEAR(x(), 2, 1e-3f);
    app.time().setTimeScale(0);
    anim().setInteger("n", 1);
    frames(5);
    EXPECT_EQ(anim().stateName(), "Move");
    EXPECT_NEAR(anim().stateTime(), 0.2f, 1e-5f);
    EXPECT_NEAR(x(), 2, 1e-3f);
    app.time().setTimeScale(1);
    frames(1);
    EXPECT_EQ(anim().stateName(), "Other");
}

const char* kPrize = R"({"parameters": {"n": 0}, "defaultState": "Idle", "states": [
    {"name": "Idle", "clip": {"duration": 1, "rotationZ": [[0, 0]]}},
    {"name": "Prize", "clip": {"duration": 1, "rotationZ": [[0, 0], [1, 90]]}}],
    "transitions": [{"from": "any", "to": "Prize", "when": [["n", "equals", 3]]}]})";

// Animators update after the frame hooks, so the 3 set by the behaviour is seen in the same frame.
// The new state also gets that frame's time, which is why its clock reads one step and not zero.
TEST_F(Animators, AParameterSetInAFrameHookTakesEffectThatFrame) {
    load(kPrize, R"(, "behaviours": [{"type": "SetsN", "fields": {"n": 3}}])");
    frames(1); // the behaviour's first frame, and its first frame hook
    EXPECT_EQ(anim().stateName(), "Prize");
    EXPECT_NEAR(anim().stateTime(), kStep, 1e-6f);
}

// kPrize has no transition back to Idle, so whenever Idle is seen after Prize it comes from the
// fresh start and not from the state machine.
TEST_F(Animators, ShownAgainTheyStartOverFromTheDefaults) {
    load(kPrize);
    GameObject& canvas = *app.find("Canvas");
    anim().setInteger("n", 3);
    frames(5);
    ASSERT_EQ(anim().stateName(), "Prize");

    w->setActive(false);
    frames(3);
    EXPECT_NEAR(anim().stateTime(), 0.5f, 1e-5f) << "a hidden object's animator does not run";
    // The reset happens inside setActive(true), before any frame runs, and covers the state, its
    // clock and the parameters. A parameter meant for the new showing must therefore be set after
    // the object is shown; one set earlier is lost.
    w->setActive(true);
    EXPECT_EQ(anim().stateName(), "Idle");
    EXPECT_EQ(anim().getInteger("n"), 0);
    EXPECT_FLOAT_EQ(anim().stateTime(), 0);
    // Shown and told its prize before the next update, as the wheel is.
    anim().setInteger("n", 3);
    frames(1);
    EXPECT_EQ(anim().stateName(), "Prize");

    // No update runs between the two calls, so an animator that only looked at its visibility once
    // a frame would miss the change and stay in Prize. W itself is never switched here, only its
    // parent. With n back at 0 the next frame stays in Idle too.
    canvas.setActive(false);
    canvas.setActive(true); // hidden and shown again within a frame, through a parent
    EXPECT_EQ(anim().stateName(), "Idle");
    frames(1);
    EXPECT_NEAR(angle(), 0, 1e-3f);
}

struct Refused {
    std::string animator;
    std::string message; // a part of the one-line error
    // GoogleTest finds this by argument lookup and prints the expected message for a case instead
    // of the raw bytes of the struct.
    friend void PrintTo(const Refused& r, std::ostream* os) { *os << r.message; }
};

// Animators already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class AnimatorData : public Animators, public ::testing::WithParamInterface<Refused> {};

TEST_P(AnimatorData, IsRefusedInOneLineNamingTheFileObjectAndKey) {
    try {
        load(GetParam().animator);
        FAIL() << "loaded";
    } catch (const DataError& e) {
        std::string what = e.what();
        // rfind with position 0 can match only at the start, so this is a prefix check: the error
        // has to open with the file, then the object's path, then the animator key.
        EXPECT_EQ(what.rfind("anim.json: Canvas/W: animator", 0), 0u) << what;
        EXPECT_NE(what.find(GetParam().message), std::string::npos) << what;
        EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
    // No scene was loaded before the refused one, so a count of zero means the failed load left no
    // half-built objects behind.
    EXPECT_EQ(app.objectCount(), 0u);
}

// A controller with `states` and `rest` (more keys after them).
std::string with(const std::string& states, const std::string& rest = "") {
    // The rest must start with a comma, as it follows the states directly. Parameter n is always
    // declared, so the transition cases can use it and fail only on what they change.
    return R"({"parameters": {"n": 0}, "states": )" + states + rest + "}";
}
// One state with one single-key track, which the loader accepts. Cases about other keys build on
// it, so that the states are not what gets refused.
const std::string kOne = R"([{"name": "S", "clip": {"duration": 1, "scale": [[0, 1, 1]]}}])";
std::string clip(const std::string& c) {
    return with(R"([{"name": "S", "clip": )" + c + "}]");
}
std::string transitions(const std::string& t) {
    return with(kOne, R"(, "transitions": )" + t);
}
std::string manyParameters() {
    std::string p;
    // Makes p0 to p32, which is 33 parameters and one over the limit of 32. The first is written
    // without a comma before it.
    for (int i = 0; i < 33; ++i)
        p += (i ? ", \"p" : "\"p") + std::to_string(i) + "\": 0";
    return R"({"parameters": {)" + p + "}, \"states\": " + kOne + "}";
}

// Each case breaks one rule in otherwise acceptable data, and its message is searched for as a
// part of the full error. The values sit just past a limit where there is one: 33 parameters, a
// key at 1.5 in a clip of 1 second, an exitTime of 1.5. Two keys at the same 0.5 s are refused, so
// times must rise strictly, and "any" cannot name a state because transitions use it as a source.
INSTANTIATE_TEST_SUITE_P(
    Refusals, AnimatorData,
    ::testing::Values(
        Refused{with("[]"), "animator: states: expected at least one state"},
        Refused{R"({"parameters": {"n": 0}})", "animator: needs \"states\""},
        Refused{with(kOne, R"(, "speed": 2)"), "animator: unknown key 'speed'"},
        Refused{
            R"({"parameters": {"n": 0.5}, "states": [{"name": "S", "clip": {"duration": 1, "scale": [[0, 1, 1]]}}]})",
            "animator: parameters: n: expected a whole number"},
        Refused{manyParameters(), "animator: parameters: more than 32 entries"},
        Refused{with(R"([{"name": "S", "clip": {"duration": 1, "scale": [[0, 1, 1]]}},
                         {"name": "S", "clip": {"duration": 1, "scale": [[0, 1, 1]]}}])"),
                "animator: states[1]: name: a second state named 'S'"},
        Refused{with(R"([{"name": "any", "clip": {"duration": 1, "scale": [[0, 1, 1]]}}])"),
                "animator: states[0]: name: expected a name other than"},
        Refused{with(kOne, R"(, "defaultState": "Gone")"),
                "animator: defaultState: no state named 'Gone'"},
        Refused{clip(R"({"duration": 0, "scale": [[0, 1, 1]]})"),
                "states[0]: clip: duration: expected a number above 0 and at most 3600, got 0"},
        Refused{clip(R"({"duration": 1e9, "scale": [[0, 1, 1]]})"),
                "clip: duration: expected a number above 0 and at most 3600"},
        Refused{clip(R"({"scale": [[0, 1, 1]]})"), "states[0]: clip: needs \"duration\""},
        Refused{clip(R"({"duration": 1})"), "states[0]: clip: expected a track"},
        Refused{clip(R"({"duration": 1, "ease": "bounce", "scale": [[0, 1, 1]]})"),
                "clip: ease: expected one of linear, inQuad"},
        Refused{clip(R"({"duration": 1, "scale": []})"), "clip: scale: expected at least one key"},
        Refused{clip(R"({"duration": 1, "scale": [[0, 1]]})"),
                "clip: scale[0]: expected [time, x, y]"},
        Refused{clip(R"({"duration": 1, "rotationZ": [[0, 1e6]]})"),
                "clip: rotationZ[0]: expected a number from -100000 to 100000"},
        Refused{clip(R"({"duration": 1, "color": [[0, 1, 1, 2, 1]]})"),
                "clip: color[0]: expected a number from 0 to 1, got 2"},
        Refused{
            clip(R"({"duration": 1, "position": [[0, 0, 0], [1.5, 1, 1]]})"),
            "clip: position[1]: time: expected a number from 0 to the clip's duration 1, got 1.5"},
        Refused{clip(R"({"duration": 1, "position": [[0.5, 0, 0], [0.5, 1, 1]]})"),
                "clip: position[1]: time: keys must come in ascending time"},
        Refused{transitions(R"([{"from": "any", "to": "Gone"}])"),
                "animator: transitions[0]: to: no state named 'Gone'"},
        Refused{transitions(R"([{"from": "Gone", "to": "S"}])"),
                "animator: transitions[0]: from: no state named 'Gone'"},
        Refused{transitions(R"([{"from": "any"}])"), "animator: transitions[0]: needs \"to\""},
        Refused{transitions(R"([{"from": "any", "to": "S", "when": [["m", "equals", 1]]}])"),
                "transitions[0]: when[0]: no parameter named 'm'"},
        Refused{transitions(R"([{"from": "any", "to": "S", "when": [["n", "is", 1]]}])"),
                "transitions[0]: when[0]: expected one of equals, notEquals, greater, less"},
        Refused{transitions(R"([{"from": "any", "to": "S", "when": [["n", "equals"]]}])"),
                "transitions[0]: when[0]: expected [parameter, op, value]"},
        Refused{transitions(R"([{"from": "any", "to": "S", "exitTime": 1.5}])"),
                "transitions[0]: exitTime: expected a number from 0 to 1, got 1.5"}));

// Whether the object has the part a track drives is checked when the scene loads, not when the
// clip first plays. The messages are compared whole here, unlike in the refusals above. P stands
// at the top of the scene, so its path is its bare name.
TEST_F(Animators, ATrackNeedsThePartItDrives) {
    const char* tint = R"({"states": [{"name": "S", "clip": {"duration": 1,
        "color": [[0, 1, 1, 1, 1]]}}]})";
    const char* slide = R"({"states": [{"name": "S", "clip": {"duration": 1,
        "anchoredPosition": [[0, 1, 1]]}}]})";
    // The first object has neither image nor sprite for the color track; the second has a sprite
    // but no rect for the anchoredPosition track.
    const std::pair<std::string, const char*> cases[] = {
        {R"({"objects": [{"name": "P", "animator": )" + std::string(tint) + "}]}",
         "anim.json: P: animator: states[0]: clip: color: the object has no \"image\" or "
         "\"sprite\" to tint"},
        {R"({"objects": [{"name": "P", "sprite": {"picture": "dot"}, "animator": )" +
             std::string(slide) + "}]}",
         "anim.json: P: animator: states[0]: clip: anchoredPosition: the object has no "
         "\"rect\" to move"}};
    for (const auto& [scene, message] : cases) {
        app.assets().putScene("anim", scene, "anim.json");
        try {
            app.loadSceneNow("anim");
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    // A sprite takes a tint like a picture widget does.
    app.assets().putScene(
        "anim",
        R"({"objects": [{"name": "P", "sprite": {"picture": "dot"}, "animator": )" +
            std::string(tint) + "}]}",
        "anim.json");
    // Also shows that two refused loads under the same scene name do not keep a valid one from
    // loading afterwards.
    EXPECT_NO_THROW(app.loadSceneNow("anim"));
}

} // namespace
} // namespace hd
