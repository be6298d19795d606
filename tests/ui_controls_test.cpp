// UiControls on the canvas: what makes a press, which touches the UI keeps from the game, the
// handlers a press runs and when they are looked up, the data that names them, and taps by
// name from headless scripts.
#include "media/image.h"
#include "screen/render.h"
#include "screen/taps.h"
#include "test_support.h"
#include "world/app.h"

#include <gtest/gtest.h>

namespace hd {
namespace {

using test::touch;
using A = TouchAction;

// Targets are built by the registry from scene data, so a test has no way to hand them its list;
// they reach it through this pointer. It is null outside a test's SetUp and TearDown, and note()
// then records nothing.
std::vector<std::string>* gCalls = nullptr;

// Notes each handler it runs as "label.Handler" (with the value for toggles and sliders).
class Target : public Behaviour {
public:
    // Left empty, notes carry the object's name instead. Setting it, from a scene's "fields" or
    // from code, tells apart two objects that share one name.
    std::string label;
    void fields(FieldBinder& f) override { f("label", label); }
    // The names given here are what scene data writes after the dot, as in "Game.Hit". The
    // parameter type matters as well: a toggle may name Set or a handler taking nothing, but
    // Level, which takes a float, is refused for it when the scene loads.
    void handlers(HandlerBinder& h) override {
        h("Hit", [this] { note("Hit"); });
        h("Other", [this] { note("Other"); });
        h("Set", [this](bool on) { note(on ? "Set:on" : "Set:off"); });
        // The value becomes a whole percentage, cut rather than rounded, so the notes compare as
        // plain text: 0.75 is noted as "Level:75".
        h("Level", [this](float v) { note("Level:" + std::to_string(static_cast<int>(v * 100))); });
        // This one notes nothing, so a test that runs it and then finds the list empty knows that
        // no later handler ran on the destroyed object.
        h("Vanish", [this] { app().destroy(gameObject()); });
    }

private:
    void note(const std::string& what) {
        if (gCalls) gCalls->push_back((label.empty() ? gameObject().name() : label) + "." + what);
    }
};

// The screen is 540x960 and the canvas's reference 1080x1920: a reference pixel is half a
// screen pixel. "Go" covers x 170..370, y 430..530 in the middle of the screen.
constexpr const char* kHud = R"({"objects": [
    {"name": "Game", "behaviours": [{"type": "Target"}]},
    {"name": "Hud", "canvas": {}, "children": [
      {"name": "Go", "rect": {"size": [400, 200]}, "image": {"picture": "white"},
       "button": {"onClick": ["Game.Hit"]},
       "children": [{"name": "Label", "text": {"text": "Go", "size": 56}}]}]}]})";

// Each test gets a fresh app, asset folder and list of calls. Tests write a scene with load(),
// feed touches through frame(), then look at calls for what ran and at gameFingers() for what the
// game was left with.
struct UiControls : ::testing::Test {
    test::TempAssets assets;
    std::vector<std::string> calls;
    std::unique_ptr<App> app;

    void SetUp() override {
        gCalls = &calls;
        AppConfig cfg;
        cfg.assetsDir = assets.root;
        app = std::make_unique<App>(cfg);
        // The type and the pictures have to be registered before any load(), as the scenes refer
        // to them by these names.
        app->registry().add<Target>("Target");
        Image white(4, 4);
        white.fill(Color::white());
        app->pictures().add("white", white);
        Image rounded(40, 40); // a dark frame 10 px wide round a white middle
        rounded.fill(Color::black());
        // Rows and columns 10 to 29 turn white, a 20 x 20 middle that leaves 10 dark pixels on
        // each side of the 40.
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 30; ++x)
                rounded.set(x, y, Color::white());
        app->pictures().add("frame", rounded);
        // Several tests hold two or three fingers down at once and expect each to be reported.
        app->input().setMultiTouchEnabled(true);
    }
    // The app goes first, while the list its Targets write to is still there; only then is the
    // pointer cleared.
    void TearDown() override {
        app.reset();
        gCalls = nullptr;
    }
    // Every call overwrites the same scene file and loads it at once, so the objects can be looked
    // up on the next line. Bad data throws DataError, which is not caught here and so fails the
    // test.
    void load(const std::string& scene) {
        assets.write("scenes/s.json", scene);
        app->loadSceneNow("s");
    }
    // Runs one frame with the given touches. With none given, fingers already down stay where they
    // are.
    void frame(std::vector<InputEvent> events = {}) { app->frame(test::kFrame, events); }
    // Ids of the touches the game is shown this frame, in the order the input lists them. Fingers
    // the UI has captured are not in touches(), though allTouches() still has them.
    std::vector<int> gameFingers() const {
        std::vector<int> out;
        for (const Touch& t : app->input().touches())
            out.push_back(t.fingerId);
        return out;
    }
};

// ---- presses ----

struct PressCase {
    // Also used as the test's name in the suite, so it may hold only letters, digits and
    // underscores, and must be unique.
    const char* name;
    std::vector<std::vector<InputEvent>> frames; // finger 1's events, one list a frame
    int presses;
};

// All positions refer to Go, x 170..370 and y 430..530. UpInside lifts 8 px across and 8 px up
// from its start, about 11.3 px away and within the travel of 13.5, so it still presses.
// SwipeThatLiftsInside never leaves the button but moves 110 px, so it does not. An empty list is
// a frame in which the finger just rests.
const PressCase kPresses[] = {
    {"UpInside", {{touch(A::Down, 1, 270, 480)}, {touch(A::Up, 1, 278, 488)}}, 1},
    {"UpOutside", {{touch(A::Down, 1, 270, 480)}, {touch(A::Up, 1, 270, 800)}}, 0},
    {"DownOutsideUpInside", {{touch(A::Down, 1, 270, 800)}, {touch(A::Up, 1, 270, 480)}}, 0},
    // The swipe travel at 540x960 is 13.5 pixels from where the finger went down.
    {"WobbleWithinTheSwipeTravel",
     {{touch(A::Down, 1, 270, 480)}, {touch(A::Move, 1, 281, 484)}, {touch(A::Up, 1, 277, 487)}},
     1},
    {"SwipeThatLiftsInside",
     {{touch(A::Down, 1, 190, 480)}, {touch(A::Move, 1, 300, 480)}, {touch(A::Up, 1, 350, 480)}},
     0},
    {"DragOutAndBackToWhereItStarted",
     {{touch(A::Down, 1, 270, 480)},
      {touch(A::Move, 1, 270, 800)},
      {},
      {touch(A::Move, 1, 270, 480)},
      {touch(A::Up, 1, 270, 480)}},
     0},
    {"Cancelled", {{touch(A::Down, 1, 270, 480)}, {touch(A::Cancel, 1, 270, 480)}}, 0},
    {"DownAndUpInOneFrame", {{touch(A::Down, 1, 270, 480), touch(A::Up, 1, 270, 480)}}, 1},
};

// A fixture of its own, as TEST_P needs one that carries a parameter while the TEST_F tests go on
// using UiControls without.
class Press : public UiControls, public ::testing::WithParamInterface<PressCase> {};

TEST_P(Press, NeedsTheFingerToGoDownAndUpInsideTheSameControl) {
    load(kHud);
    for (const auto& events : GetParam().frames)
        frame(events);
    // One more frame with no events, so that a press arriving late or running twice would show in
    // the counts.
    frame();
    EXPECT_EQ(calls.size(), static_cast<size_t>(GetParam().presses));
    // calls counts handlers run and presses() counts presses. They agree here only because Go
    // names a single handler.
    EXPECT_EQ(app->uiInput().presses(), GetParam().presses);
}

INSTANTIATE_TEST_SUITE_P(UiControls, Press, ::testing::ValuesIn(kPresses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiControls, HeldWhileTheFingerIsDownInside) {
    load(kHud);
    Button& b = *app->find("Go")->button();
    frame({touch(A::Down, 1, 270, 480)});
    EXPECT_TRUE(b.held);
    // 8 px each way is about 11.3 px from the start, still under the travel of 13.5.
    frame({touch(A::Move, 1, 278, 488)});
    EXPECT_TRUE(b.held) << "a wobble is no swipe";
    frame({touch(A::Move, 1, 270, 800)});
    EXPECT_FALSE(b.held) << "dragged out";
    frame();
    EXPECT_FALSE(b.held) << "still out while it stays";
    // Only 10 px from where the finger went down, yet not held: what counts is that the finger has
    // swiped at some time since, not how far away it is now.
    frame({touch(A::Move, 1, 270, 490)});
    EXPECT_FALSE(b.held) << "back in, but it has swiped: it would press nothing";
    frame({touch(A::Up, 1, 270, 490)});
    EXPECT_FALSE(b.held);
}

TEST_F(UiControls, APressRunsTheSceneHandlersInOrderThenTheCodeOnes) {
    load(R"({"objects": [
        {"name": "A", "behaviours": [{"type": "Target"}]},
        {"name": "B", "behaviours": [{"type": "Target"}]},
        {"name": "Hud", "canvas": {}, "children": [
          {"name": "Go", "rect": {"size": [400, 200]},
           "button": {"onClick": ["B.Other", "A.Hit", "B.Hit"]}}]}]})");
    // Handlers added from code sit in the button's own onClick list and run after every one named
    // in the scene. The scene's list starts with B although A is made first, so the expected order
    // can only come from the list.
    app->find("Go")->button()->onClick.push_back([&] { calls.push_back("code"); });
    frame({touch(A::Down, 1, 270, 480)});
    frame({touch(A::Up, 1, 270, 480)});
    EXPECT_EQ(calls, (std::vector<std::string>{"B.Other", "A.Hit", "B.Hit", "code"}));
}

TEST_F(UiControls, TouchesOnADisabledButtonOrAModalPanelAreKeptFromTheGameButPressNothing) {
    load(R"({"objects": [
        {"name": "Game", "behaviours": [{"type": "Target"}]},
        {"name": "Hud", "canvas": {}, "children": [
          {"name": "Off", "rect": {"anchor": [0.5, 0.25], "size": [400, 200]},
           "button": {"onClick": ["Game.Hit"], "interactable": false}},
          {"name": "Panel", "rect": {"anchor": [0.5, 0.75], "size": [400, 200]},
           "image": {"picture": "white", "raycast": true}},
          {"name": "Plain", "rect": {"anchor": [0.5, 0.5], "size": [400, 200]},
           "image": {"picture": "white"}}]}]})");
    // The anchors put the middles at a quarter, three quarters and half of 960: Off at y 240,
    // Panel at 720, Plain at 480. Each finger goes down on one of them.
    frame({touch(A::Down, 1, 270, 240), touch(A::Down, 2, 270, 720), touch(A::Down, 3, 270, 480)});
    EXPECT_EQ(gameFingers(), std::vector<int>{3}) << "a plain picture lets touches through";
    EXPECT_FALSE(app->find("Off")->button()->held);
    // Only the two captured fingers lift. Lifting inside the control they went down on would be a
    // press if Off were interactable or Panel were a control.
    frame({touch(A::Up, 1, 270, 240), touch(A::Up, 2, 270, 720)});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(app->uiInput().presses(), 0);
}

TEST_F(UiControls, ACapturedFingerStaysOutOfTheGamesTouchesForItsWholeLife) {
    load(kHud);
    Input& in = app->input();
    // Finger 1 on the button, finger 2 on the game's part of the screen.
    frame({touch(A::Down, 1, 270, 480), touch(A::Down, 2, 100, 100)});
    EXPECT_EQ(gameFingers(), std::vector<int>{2});
    EXPECT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    frame();
    EXPECT_EQ(gameFingers(), std::vector<int>{2}) << "stationary reports too";
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
    // Finger 1 leaves the button for a spot with no control. Capture is settled when a finger goes
    // down and does not change as it moves.
    frame({touch(A::Move, 1, 270, 800), touch(A::Move, 2, 120, 100)});
    EXPECT_EQ(gameFingers(), std::vector<int>{2}) << "off the button, still the UI's";
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    frame({touch(A::Up, 1, 270, 800), touch(A::Up, 2, 120, 100)});
    EXPECT_EQ(gameFingers(), std::vector<int>{2});
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    // The full list still has both fingers in the frame they lift; only the game's view leaves out
    // the captured one.
    EXPECT_EQ(in.allTouches().size(), 2u);
    // The same id on the game's part of the screen is the game's again.
    frame({touch(A::Down, 1, 100, 100)});
    // Capture ends with the finger's lift, so it belongs to one touch and not to the id: finger 1
    // goes down again off the button and the game gets it.
    EXPECT_EQ(gameFingers(), std::vector<int>{1});
    EXPECT_TRUE(calls.empty());
}

TEST_F(UiControls, AControlHiddenOrDestroyedUnderAFingerPressesNothingAndKeepsTheFinger) {
    load(kHud);
    // Hiding has to come first: it can be undone for the second pass, while destroying leaves no
    // Go to find.
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "hidden");
        GameObject* go = app->find("Go");
        ASSERT_TRUE(go);
        frame({touch(A::Down, 1, 270, 480)});
        if (destroy)
            app->destroy(*go);
        else
            go->setActive(false);
        frame({touch(A::Move, 1, 275, 480)});
        EXPECT_TRUE(gameFingers().empty()) << "never a game touch half-way";
        // The test of destroy comes first so that go is not followed once its object has been
        // destroyed.
        EXPECT_FALSE(!destroy && go->button()->held);
        frame({touch(A::Up, 1, 275, 480)});
        EXPECT_TRUE(gameFingers().empty());
        EXPECT_TRUE(calls.empty());
        // Shown again so that the next pass has a button to put the finger on.
        if (!destroy) go->setActive(true);
    }
}

TEST_F(UiControls, TheTopmostControlTakesTheTouch) {
    // Two buttons over the same spot: the later one draws over the earlier, and a canvas of
    // a higher order over both, whatever the order the objects were made in.
    load(R"({"objects": [
        {"name": "Game", "behaviours": [{"type": "Target"}]},
        {"name": "Top", "canvas": {"order": 2}, "children": [
          {"name": "High", "rect": {"size": [100, 100]}, "toggle": {"onValueChanged": ["Game.Set"]}}]},
        {"name": "Hud", "canvas": {"order": 1}, "children": [
          {"name": "Under", "rect": {"size": [400, 200]}, "button": {"onClick": ["Game.Hit"]}},
          {"name": "Over", "rect": {"size": [400, 200]}, "button": {"onClick": ["Game.Other"]}}]}]})");
    // Down and up in two frames at one point, which gives a press of whatever control is topmost
    // there.
    auto tap = [&](vec2 at) {
        frame({touch(A::Down, 1, at.x, at.y)});
        frame({touch(A::Up, 1, at.x, at.y)});
    };
    // High is 100 reference pixels wide, 50 on screen, so it covers x 245..295 and takes this tap
    // although its canvas comes first in the scene. The next tap, at x 180, misses it but lies
    // within Over's 170..370.
    tap({270, 480});
    tap({180, 480}); // outside the small one
    app->find("Top")->setActive(false);
    tap({270, 480});
    EXPECT_EQ(calls, (std::vector<std::string>{"Game.Set:on", "Game.Other", "Game.Other"}));
    // Under is found by its handler although Over covers it completely: the lookup asks whether a
    // control is shown, not whether a touch could reach it.
    EXPECT_EQ(app->uiInput().findShownControl(*app, "Hit"), app->find("Under"));
}

TEST_F(UiControls, PressesRunInTheOrderTheFingersLifted) {
    load(R"({"objects": [
        {"name": "Game", "behaviours": [{"type": "Target"}]},
        {"name": "Hud", "canvas": {}, "children": [
          {"name": "Left", "rect": {"anchor": [0.25, 0.5], "size": [400, 200]},
           "button": {"onClick": ["Game.Hit"]}},
          {"name": "Right", "rect": {"anchor": [0.75, 0.5], "size": [400, 200]},
           "button": {"onClick": ["Game.Other"]}}]}]})");
    frame({touch(A::Down, 1, 135, 480), touch(A::Down, 2, 405, 480)});
    // Both fingers lift in one frame, with finger 2 listed first. It is on Right, so Right's
    // handler runs first, though Left was made first and was touched first.
    frame({touch(A::Up, 2, 405, 480), touch(A::Up, 1, 135, 480)});
    EXPECT_EQ(calls, (std::vector<std::string>{"Game.Other", "Game.Hit"}));
}

// ---- handlers found at the moment of the press ----

TEST_F(UiControls, HandlersAreFoundAtPressTimeOnTheLiveObjectOfThatName) {
    load(R"({"objects": [
        {"name": "Hub", "behaviours": [{"type": "Target", "fields": {"label": "copy"}}]},
        {"name": "Game", "behaviours": [{"type": "Target"}]},
        {"name": "Gone", "behaviours": [{"type": "Target"}]},
        {"name": "Hud", "canvas": {}, "children": [
          {"name": "Go", "rect": {"size": [400, 200]},
           "button": {"onClick": ["Hub.Hit", "Gone.Hit", "Game.Hit"]}}]}]})");
    // The copy bound at load goes; another object of that name lives on. "Gone" goes with
    // none to stand in: a line in the log, and the handlers after it still run.
    GameObject& survivor = app->createObject("Hub");
    // The labels differ, "copy" on the loaded Hub and "survivor" on this one, so the recorded note
    // tells which of the two the press reached.
    app->addBehaviour<Target>(survivor).label = "survivor";
    app->destroy(*app->find("Hub"));
    // Hidden, not destroyed: the object still exists, yet its handler does not run when the press
    // looks it up.
    app->find("Gone")->setActive(false);
    frame({touch(A::Down, 1, 270, 480)});
    frame({touch(A::Up, 1, 270, 480)});
    EXPECT_EQ(calls, (std::vector<std::string>{"survivor.Hit", "Game.Hit"}));
}

TEST_F(UiControls, AHandlerThatDestroysTheControlsOwnTargetLetsTheRestRun) {
    load(R"({"objects": [
        {"name": "Game", "behaviours": [{"type": "Target"}]},
        {"name": "Hud", "canvas": {}, "children": [
          {"name": "Go", "rect": {"size": [400, 200]},
           "button": {"onClick": ["Game.Vanish", "Game.Hit"]}}]}]})");
    // The button destroys itself in the middle of its own press, from the last handler in line.
    // Whatever runs the handlers must not rely on the control still being there afterwards.
    app->find("Go")->button()->onClick.push_back([&] { app->destroy(*app->find("Go")); });
    frame({touch(A::Down, 1, 270, 480)});
    frame({touch(A::Up, 1, 270, 480)});
    EXPECT_TRUE(calls.empty()) << "Game is gone by the second name";
    EXPECT_EQ(app->find("Go"), nullptr);
    // A further frame with the control gone and its finger just lifted, to show that nothing kept
    // from the press is used after it.
    frame();
}

// ---- data ----

struct BadControl {
    const char* name;
    // Pasted as it stands into the scene's JSON after the name, so it is a bare key and value; the
    // test adds the closing brackets.
    const char* widget; // the control under Hud, after "name": "Go"
    // Looked for anywhere in the error's text, which lets some cases leave out the file name at
    // the front.
    const char* message;
};

class BadControlData : public UiControls, public ::testing::WithParamInterface<BadControl> {};

TEST_P(BadControlData, IsRefusedWithOneLineNamingTheFileAndTheControl) {
    const BadControl& c = GetParam();
    assets.write("scenes/bad.json", std::string(R"({"objects": [
        {"name": "Game", "behaviours": [{"type": "Target"}]},
        {"name": "Hud", "canvas": {}, "children": [{"name": "Go", )") +
                                        c.widget + "}]}]}");
    // Caught by hand because the text of the error is checked, not just its type. Reaching FAIL()
    // means the bad scene was accepted.
    try {
        app->loadSceneNow("bad");
        FAIL() << "loaded";
    } catch (const DataError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find(c.message), std::string::npos) << what;
        EXPECT_EQ(what.find('\n'), std::string::npos);
    }
    // Game stands before the faulty control in the scene, so a load that gave up half-way without
    // clearing up would leave it behind.
    EXPECT_EQ(app->find("Game"), nullptr) << "nothing of the scene is left";
}

// Some cases sit close to being valid. SliceTooWide asks for 30 + 11 = 41 pixels of border across
// a picture 40 wide. SliderRange has equal ends, which leaves no range. ToggleHandlerTakesAFloat
// names a handler that exists but takes the wrong type. CheckmarkNotBelow names Hud, which exists
// but is Go's parent, and the search goes only downwards.
INSTANTIATE_TEST_SUITE_P(
    UiControls, BadControlData,
    ::testing::Values(
        BadControl{"UnknownHandler", R"("button": {"onClick": ["Game.Hit", "Game.Nope"]})",
                   "bad.json: Hud/Go: button: onClick: 'Game.Nope': 'Game' has no behaviour "
                   "with a handler 'Nope'"},
        BadControl{"UnknownTarget", R"("button": {"onClick": ["Hub.Hit"]})",
                   "bad.json: Hud/Go: button: onClick: 'Hub.Hit': no object named 'Hub'"},
        BadControl{"NoDot", R"("button": {"onClick": ["GameHit"]})",
                   "bad.json: Hud/Go: button: onClick: expected \"Object.Handler\", got "
                   "'GameHit'"},
        BadControl{"TwoDots", R"("button": {"onClick": ["Game.Hit.Now"]})",
                   "Hud/Go: button: onClick: expected \"Object.Handler\""},
        BadControl{"UnknownKey", R"("button": {"onclick": []})",
                   "bad.json: Hud/Go: button: unknown key 'onclick'"},
        BadControl{"ToggleHandlerTakesAFloat", R"("toggle": {"onValueChanged": ["Game.Level"]})",
                   "Hud/Go: toggle: onValueChanged: 'Game.Level': 'Game' has no behaviour with "
                   "a handler 'Level' (taking a bool or nothing)"},
        BadControl{"CheckmarkNotBelow", R"("toggle": {"checkmark": "Hud"})",
                   "bad.json: Hud/Go: toggle: checkmark: no child named 'Hud'"},
        BadControl{"FillNotBelow", R"("slider": {"fill": "Bar"})",
                   "bad.json: Hud/Go: slider: fill: no child named 'Bar'"},
        BadControl{"SliderRange", R"("slider": {"min": 1, "max": 1})",
                   "Hud/Go: slider: max: expected a maximum above the minimum"},
        BadControl{"SliderValue", R"("slider": {"value": 2})",
                   "Hud/Go: slider: value: expected a number from 0 to 1"},
        BadControl{"SliceTooWide", R"("image": {"picture": "frame", "slice": [30, 0, 11, 0]})",
                   "bad.json: Hud/Go: image: slice: the border is wider or taller than the "
                   "picture (40x40)"},
        BadControl{"SliceNegative", R"("image": {"picture": "frame", "slice": -1})",
                   "bad.json: Hud/Go: image: slice: expected a number from 0"},
        BadControl{"SliceShape", R"("image": {"picture": "frame", "slice": [1, 2]})",
                   "Hud/Go: image: slice: expected a number or [left, top, right, bottom]"},
        BadControl{"SliceWithoutPicture", R"("image": {"slice": 4})",
                   "Hud/Go: image: slice: a sliced image needs a picture"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiControls, HandlersMayBeOnPersistentObjectsFromAnEarlierScene) {
    GameObject& hub = app->createObject("Hub");
    app->addBehaviour<Target>(hub);
    // Has to be done before the load, which would otherwise take Hub away with the old scene. The
    // new scene holds no Hub, so its button passes the check at load only if persistent objects
    // count.
    app->dontDestroyOnLoad(hub);
    load(R"({"objects": [{"name": "Hud", "canvas": {}, "children": [
        {"name": "Go", "rect": {"size": [400, 200]}, "button": {"onClick": ["Hub.Hit"]}}]}]})");
    frame({touch(A::Down, 1, 270, 480)});
    frame({touch(A::Up, 1, 270, 480)});
    EXPECT_EQ(calls, std::vector<std::string>{"Hub.Hit"});
}

// ---- looks ----

struct Picture {
    Image img;
    // A screen pixel (origin bottom-left).
    Color at(float x, float y) const {
        // Image rows run from the top, screen y from the bottom. On the 960 px screen y 0 is row
        // 959 and y 440 is row 519.
        return img.at(static_cast<int>(x), img.height() - 1 - static_cast<int>(y));
    }
};

// Draws the app as it stands, without running a frame. The check is an EXPECT because an ASSERT
// cannot be used in a function that returns a value.
Picture render(App& app) {
    Picture p;
    std::string err;
    EXPECT_TRUE(renderToImage(app, p.img, &err)) << err;
    return p;
}

TEST_F(UiControls, AHeldButtonShrinksAndDarkensAndADisabledOneGreys) {
    load(kHud); // Go: x 170..370, y 430..530, white on black
    const Color white = Color::white(), black = Color::black();
    Picture normal = render(*app);
    EXPECT_EQ(normal.at(270, 440), white);
    // 2 px inside the left edge at 170: lit at full size, dark once the button shrinks. The point
    // at (270, 440) stays inside either way, so it shows the tint alone.
    EXPECT_EQ(normal.at(172, 480), white);

    frame({touch(A::Down, 1, 270, 480)});
    Picture held = render(*app);
    EXPECT_EQ(held.at(270, 440), Color(204 / 255.f, 204 / 255.f, 204 / 255.f)) << "pressedTint";
    // 0.96 of 200 x 100 about the middle: 4 px in at either side, 2 at top and bottom.
    EXPECT_EQ(held.at(172, 480), black);
    // 0.96 of 200 is 192, so the held button spans x 174..366: 172 is outside and 176 inside. Its
    // height of 96 spans y 432..528, which leaves 431 black.
    EXPECT_EQ(held.at(176, 480), held.at(270, 440));
    EXPECT_EQ(held.at(270, 431), black);
    // The finger has to lift first, or the next picture would show the button still held.
    frame({touch(A::Up, 1, 270, 480)});

    Button& b = *app->find("Go")->button();
    b.interactable = false;
    // Half of 255 is 127.5, which is drawn as 128.
    b.disabledTint = Color(0.5f, 0.5f, 0.5f, 1);
    Picture off = render(*app);
    EXPECT_EQ(off.at(270, 440), Color(128 / 255.f, 128 / 255.f, 128 / 255.f)) << "the picture";
    EXPECT_EQ(off.at(172, 480), off.at(270, 440)) << "full size";
    // The label's black glyphs stay black; its white ones would show through as grey too.
    app->find("Label")->text()->color = Color::red();
    Picture label = render(*app);
    // Red less green is zero for white, grey and black, so only the red label adds to it. The
    // greatest value over the button is that of a fully covered glyph pixel, about 128/255 = 0.502
    // when greyed and near 1 when not.
    float reddest = 0;
    for (float y = 430; y < 530; ++y)
        for (float x = 170; x < 370; ++x)
            reddest = std::max(reddest, label.at(x, y).r - label.at(x, y).g);
    EXPECT_GT(reddest, 0.3f) << "the label shows";
    EXPECT_LT(reddest, 0.51f) << "greyed like the picture";
}

TEST_F(UiControls, ASlicedPictureKeepsItsBorderAtTheCanvasScale) {
    // "frame" is 40 x 40 with a black border of 10 round a white middle. On this canvas a
    // reference pixel is half a screen pixel: sliced, the border is 5 screen pixels wide at
    // every size; stretched, it would be a quarter of the box.
    load(R"({"objects": [{"name": "Hud", "canvas": {}, "children": [
        {"name": "Sliced", "rect": {"anchor": [0.5, 0.75], "size": [800, 200]},
         "image": {"picture": "frame", "slice": 10, "color": [0, 1, 0, 1]}},
        {"name": "Stretched", "rect": {"anchor": [0.5, 0.25], "size": [800, 200]},
         "image": {"picture": "frame", "color": [0, 1, 0, 1]}}]}]})");
    Picture p = render(*app);
    // The colour multiplies the picture: its white middle turns green and its black border stays
    // black, so each point tells which part of the picture landed there.
    const Color green = Color::green(), black = Color::black();
    // Sliced: x 70..470, y 670..770.
    EXPECT_EQ(p.at(71, 720), black);
    // The border ends at 70 + 5 = 75, so 71 is in it and 78 past it. At the top it starts at 770 -
    // 5 = 765, between the points 762 and 768.
    EXPECT_EQ(p.at(78, 720), green);
    EXPECT_EQ(p.at(270, 768), black);
    EXPECT_EQ(p.at(270, 762), green);
    EXPECT_EQ(p.at(72, 672), black) << "corner";
    EXPECT_EQ(p.at(78, 678), green) << "the corner stays square";
    EXPECT_EQ(p.at(270, 720), green);
    // Stretched: x 70..470, y 190..290.
    EXPECT_EQ(p.at(78, 240), black);
    // Stretched, the border takes a quarter of each side: 100 px across, to x 170, and 25 px down
    // from the top, to y 265. Both points would be green if this picture were sliced.
    EXPECT_EQ(p.at(270, 282), black);
}

TEST_F(UiControls, ASliderFillsToItsValueAndAToggleShowsItsCheckmarkWhileOn) {
    // Fill and Check each lie two levels below the control that names them, so the names are
    // searched for deeper than its direct children.
    load(R"({"objects": [
        {"name": "Game", "behaviours": [{"type": "Target"}]},
        {"name": "Hud", "canvas": {}, "children": [
          {"name": "Bar", "rect": {"anchor": [0.5, 0.25], "size": [800, 100]},
           "slider": {"value": 0.25, "fill": "Fill", "interactable": true,
                      "onValueChanged": ["Game.Level"]},
           "children": [{"name": "Area", "children": [
             {"name": "Fill", "image": {"picture": "white"}}]}]},
          {"name": "Sound", "rect": {"anchor": [0.5, 0.75], "size": [200, 200]},
           "toggle": {"isOn": true, "checkmark": "Check", "onValueChanged": ["Game.Set"]},
           "children": [{"name": "Box", "children": [
             {"name": "Check", "image": {"picture": "white"}}]}]}]}]})");
    // Bar: x 70..470, y 215..265. Sound: x 220..320, y 670..770.
    const Color white = Color::white(), black = Color::black();
    Picture p = render(*app);
    EXPECT_EQ(p.at(71, 240), white);
    // A value of 0.25 fills 100 of the bar's 400 px, up to x 170: 168 is lit and 172 is not.
    EXPECT_EQ(p.at(168, 240), white);
    EXPECT_EQ(p.at(172, 240), black) << "a quarter of the way";
    EXPECT_EQ(p.at(270, 720), white) << "on";

    // The slider answers as soon as the finger goes down: (370 - 70) / 400 = 0.75, noted as
    // Level:75. The toggle waits for its finger to lift.
    frame({touch(A::Down, 1, 270, 720), touch(A::Down, 2, 370, 240)});
    // x 500 is past the bar's end at 470, so the value stops at 1 and is noted as 100. The
    // toggle's note comes before it because its event is listed first.
    frame({touch(A::Up, 1, 270, 720), touch(A::Move, 2, 500, 240)});
    EXPECT_EQ(calls, (std::vector<std::string>{"Game.Level:75", "Game.Set:off", "Game.Level:100"}))
        << "the slider follows the finger, held to its range";
    p = render(*app);
    EXPECT_EQ(p.at(270, 720), black) << "off";
    EXPECT_EQ(p.at(468, 240), white);
    EXPECT_TRUE(app->find("Check")->activeSelf()) << "hidden in drawing only";
}

TEST_F(UiControls, TemplateCopiesBringTheirControlsAndHaveThemChecked) {
    load(kHud);
    assets.write("templates/popup.json", R"({"name": "Popup", "rect": {"size": [1080, 1920]},
        "image": {"picture": "white", "raycast": true}, "children": [
          {"name": "Close", "rect": {"size": [200, 200]}, "button": {"onClick": ["Game.Other"]}}]})");
    assets.write("templates/broken.json", R"({"name": "Broken",
        "button": {"onClick": ["Nobody.Hit"]}})");
    GameObject* hud = app->find("Hud");
    // Done twice to show that a second copy works as the first did. Close covers the middle of the
    // screen, right over Go, so a tap that fell through would note Game.Hit instead.
    for (int copy = 0; copy < 2; ++copy) {
        ASSERT_TRUE(app->instantiateUnder(TemplateRef{&app->assets().templ("popup")}, *hud));
        frame({touch(A::Down, 1, 270, 480)});
        frame({touch(A::Up, 1, 270, 480)});
        app->destroy(*app->find("Popup"));
        frame();
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"Game.Other", "Game.Other"}))
        << "each copy's own button, over the one below";
    // The template itself can be fetched; its handler is checked when a copy is made. As no object
    // is called Nobody the caller gets null, where a scene with the same mistake throws.
    EXPECT_EQ(app->instantiateUnder(TemplateRef{&app->assets().templ("broken")}, *hud), nullptr);
}

// ---- taps by name ----

TEST_F(UiControls, ScriptTapsPressAShownControlByNameOrHandler) {
    load(R"({"objects": [
        {"name": "Game", "behaviours": [{"type": "Target"}]},
        {"name": "Hud", "canvas": {}, "children": [
          {"name": "Go", "rect": {"anchor": [0.2, 0.2], "size": [200, 200]},
           "button": {"onClick": ["Game.Hit"]}},
          {"name": "Sound", "rect": {"anchor": [0.8, 0.8], "size": [200, 200]},
           "toggle": {"onValueChanged": ["Game.Set"]}},
          {"name": "Hidden", "active": false, "rect": {"size": [200, 200]},
           "button": {"onClick": ["Game.Other"]}}]}]})");
    InputScript script;
    std::string err;
    // The taps name their controls in three ways: by the control's own name (Go, Sound), by a
    // handler alone (Set), and by object and handler (Game.Hit).
    ASSERT_TRUE(parseInputScript("1 tap Go\n3 tap Set\n3 tap Game.Hit\n"
                                 "# a comment\n5 down 1000 10 10\n5 up 1000 10 10\n"
                                 "5 tap Sound\n8 tap Other\n",
                                 "taps.txt", script, &err))
        << err;
    // Kept across all frames, as it carries the finger ids on from one tap to the next.
    ScriptTaps taps;
    uint64_t f = 1;
    std::vector<int> tapFingers;
    // Stops before frame 8, whose tap must fail and is tried by itself below.
    for (; f <= 7; ++f) {
        std::vector<InputEvent> events;
        ASSERT_TRUE(taps.events(*app, script, f, events, &err)) << err;
        for (const InputEvent& e : events)
            if (e.action == A::Down) tapFingers.push_back(e.finger);
        // The script's own touches go in after the taps, into the same frame.
        if (const auto* own = script.at(f)) events.insert(events.end(), own->begin(), own->end());
        frame(events);
        for (int finger : gameFingers())
            EXPECT_EQ(finger, 1000) << "frame " << f << ": tap fingers are the UI's";
    }
    EXPECT_EQ(calls,
              (std::vector<std::string>{"Game.Hit", "Game.Set:on", "Game.Hit", "Game.Set:off"}));
    // The script's own finger 1000 does not appear until frame 5, yet the first tap, in frame 1,
    // already has 1001: the ids are chosen with the whole script in view.
    EXPECT_EQ(tapFingers, (std::vector<int>{1001, 1002, 1003, 1004}))
        << "ids of their own, past the script's own fingers";
    std::vector<InputEvent> events;
    EXPECT_FALSE(taps.events(*app, script, 8, events, &err)) << "a hidden control is not found";
    // Both numbers are 8 by coincidence. The first is the line in the file, where the comment line
    // counts too, and the second is the frame.
    EXPECT_EQ(err, "taps.txt:8: frame 8: no shown control called 'Other'");
}

TEST(InputScriptTaps, BadTapAndAppLinesNameTheLine) {
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {"2 tap\n", "s.txt:1: expected FRAME tap NAME"},
        {"2 tap A B\n", "s.txt:1: expected FRAME tap NAME"},
        {"1 key escape\n2 tap " + std::string(65, 'x') + "\n", "s.txt:2: expected FRAME tap NAME"},
        {"2 tap Caf\xc3\xa9\n", "s.txt:1: expected a control name in plain ASCII"},
        {"2 app stop\n", "s.txt:1: expected FRAME app pause|resume"},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string err;
        EXPECT_FALSE(parseInputScript(c.text, "s.txt", s, &err)) << c.text;
        // True only if the error begins with the message; whatever follows is left open.
        EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
    }
    InputScript s;
    std::string err;
    ASSERT_TRUE(parseInputScript("4 app pause\n4 app resume\n9 tap Go\n", "s.txt", s, &err));
    ASSERT_TRUE(s.appEventsAt(4));
    // Two events given for one frame are both kept, in the order of their lines.
    EXPECT_EQ(*s.appEventsAt(4), (std::vector<AppEvent>{AppEvent::Pause, AppEvent::Resume}));
    ASSERT_TRUE(s.tapsAt(9));
    EXPECT_EQ(s.tapsAt(9)->at(0).name, "Go");
    EXPECT_EQ(s.tapsAt(9)->at(0).line, 3);
    EXPECT_EQ(s.at(9), nullptr) << "a tap is not a touch of the script's";
}

} // namespace
} // namespace hd
