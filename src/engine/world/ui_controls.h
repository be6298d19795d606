#pragma once
// Controls on the UI canvas: buttons, toggles and sliders, and the routing of touches to
// them. A press is a touch that goes down and comes up inside the same shown, interactable
// control without travelling as a swipe (see swipeTravel); a touch that goes down on a
// control belongs to the UI for its whole life and is
// taken out of the touch list the game sees, so it never also colours the ball. A disabled
// control takes its touches too, and so does a picture marked "raycast" (a modal panel).
//
// Scene data names the handlers a press runs, in order, as "Object.Handler": the behaviour
// handler of that name on the live object of that name, looked up at the moment of the
// press (so a control bound to a copy of a persistent object that removed itself reaches
// the surviving one). Code can add handlers at run time.
#include "base/math.h"
#include "base/ref.h"

#include <functional>
#include <string>
#include <vector>

namespace hd {

class App;
class GameObject;
class Input;
struct Touch;

struct Button {
    bool interactable = true;
    std::vector<std::string> onClickNames;      // from the scene, run first
    std::vector<std::function<void()>> onClick; // added by code, run after
    // Looks: the object's image is tinted while held and while not interactable.
    Color pressedTint{0.80f, 0.80f, 0.80f, 1};
    Color disabledTint{0.55f, 0.55f, 0.55f, 0.6f};
    bool held = false; // a finger went down on it and is still inside (pressed look)
};

struct Toggle {
    bool isOn = false;
    bool interactable = true;
    std::vector<std::string> onValueChangedNames; // handlers taking a bool
    std::vector<std::function<void(bool)>> onValueChanged;
    std::string checkmark; // name of the child shown while on
    bool held = false;
};

struct Slider {
    float value = 0; // minValue..maxValue
    float minValue = 0, maxValue = 1;
    bool interactable = false; // a display (a progress bar) unless the scene says otherwise
    std::string fill;          // name of the child whose box grows with the value
    std::vector<std::string> onValueChangedNames;
    std::vector<std::function<void(float)>> onValueChanged;
    float normalized() const;
};

// The object called `name` below `parent` (children, their children, ...; active or not),
// as a control names its fill or checkmark. Null if none.
GameObject* descendantNamed(GameObject& parent, const std::string& name);

// "Object.Handler" split at its dot; false unless both parts are there.
bool splitHandlerName(const std::string& full, std::string& object, std::string& handler);

// How far a finger may move from where it went down and still press what it went down on:
// a fortieth of the screen's shorter side (13.5 pixels on a 540-pixel-wide phone, 27 on a
// 1080 one), about the slop phones allow a tap. A finger that once went further is a swipe
// for the rest of its life, wherever it lifts: a swipe across the shop's strip must never
// buy what it started on. Sliders follow the finger all the same.
float swipeTravel(glm::ivec2 screen);

class UiInput {
public:
    // Takes this frame's touches that belong to controls out of the game's touch list and
    // runs the presses, in the order the fingers lifted.
    void route(App& app, Input& input);
    // A shown control whose object is called name, or whose press runs a handler called
    // name ("PauseGame" or "GameController.PauseGame"); topmost first. Null if none.
    GameObject* findShownControl(App& app, const std::string& name) const;
    // The press runs (handlers in order), as a tap would; for tests of handlers only.
    static void press(App& app, GameObject& control);

    int presses() const { return presses_; }

private:
    struct Capture {
        int finger;
        Ref<GameObject> control; // a control, or a picture that takes touches
        vec2 position;
        vec2 start;          // where the finger went down
        bool swiped = false; // it has travelled further than swipeTravel from there
    };
    // What a frame's lifts and drags run, once every touch of the frame has been seen.
    struct Pending {
        Ref<GameObject> control;
        bool press; // else a slider's new value
        float value;
    };
    void began(App& app, Input& input, const Touch& t, std::vector<Pending>& pending);
    std::vector<Capture> captures_;
    int presses_ = 0;
};

} // namespace hd
