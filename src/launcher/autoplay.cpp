#include "launcher/autoplay.h"

#include "launcher/game.h"

#include "core/block_ind.h"
#include "core/destroy_on_touch.h"
#include "core/led_block_s.h"
#include "core/touch_color_switch.h"

#include <algorithm>
#include <cmath>

namespace hd {

namespace {

constexpr float kBallRadius = 0.25f;

InputEvent event(TouchAction a, int finger, vec2 at) {
    InputEvent e;
    e.action = a;
    e.finger = finger;
    e.position = at;
    return e;
}

int ballNumberOf(const std::string& colourName) {
    for (int i = 0; i < 5; ++i)
        if (colourName == kBallColorNames[i]) return i;
    return -1;
}

template <class F> void forEachBrick(App& app, F&& f) {
    for (auto* b : app.findBehaviours<destroyOnTouch>())
        f(*b);
    for (auto* b : app.findBehaviours<blockIND>())
        f(*b);
    for (auto* b : app.findBehaviours<ledBlockS>())
        f(*b);
}

} // namespace

int Autoplay::wantedColour(App& app) {
    GameObject* ball = app.findWithTag(tags::Player);
    if (!ball) return -1;
    vec3 at = ball->transform().position();
    const std::string& wearing = app.context<SharedState>().player.currentColor;
    float bestTop = -1e30f;
    int wanted = -1;
    bool inside = false;
    forEachBrick(app, [&](ColourBrick& brick) {
        GameObject& o = brick.gameObject();
        SpriteRenderer* s = o.sprite();
        if (!s) return;
        vec3 p = o.transform().position();
        vec2 half = 0.5f * s->size * vec2(o.transform().lossyScale());
        if (std::abs(at.x - p.x) > half.x + kBallRadius) return;
        float top = p.y + half.y, bottom = p.y - half.y;
        // Half-way through a brick the colour must stay, or the brick closes on the ball.
        const float overlap = 0.02f; // a touch is not yet being inside
        if (at.y - kBallRadius < top - overlap && at.y + kBallRadius > bottom + overlap &&
            o.compareTag(wearing))
            inside = true;
        if (top < at.y && top > bestTop) {
            bestTop = top;
            wanted = ballNumberOf(o.tag());
        }
    });
    return inside ? -1 : wanted;
}

std::string Autoplay::screenControl(App& app) {
    std::string state = stateOf(app);
    if (state == "home") {
        // A player answers the prompts in the way before playing: consents, and declines to
        // rate.
        if (GameObject* box = app.find("ConsentToggle"))
            return box->toggle() && box->toggle()->isOn ? "OkButtGDPRAccept" : "ConsentToggle";
        for (const char* no : {"likeNoButt", "reviewNoButt"})
            if (app.uiInput().findShownControl(app, no)) return no;
        return "SwitchSceneToX";
    }
    if (state == "revive" && takeRevives_) return "ReviveThePlayer";
    if (state != "gameOver") return {};
    UiInput& ui = app.uiInput();
    if (ui.findShownControl(app, "CollectButton")) return "CollectButton";
    return "RestartGame";
}

void Autoplay::addScreenTaps(App& app, std::vector<InputEvent>& out) {
    if (lift_ >= 0) {
        out.push_back(event(TouchAction::Up, lift_, liftAt_));
        lift_ = -1;
    }
    // A player looks at a new screen before pressing anything on it (the results count up).
    std::string state = stateOf(app);
    if (state != lastState_) {
        lastState_ = state;
        cooldown_ = std::max(cooldown_, state == "gameOver" ? 90 : 20);
    }
    if (cooldown_ > 0) {
        --cooldown_;
        return;
    }
    std::string name = screenControl(app);
    if (name.empty()) return;
    GameObject* control = app.uiInput().findShownControl(app, name);
    vec2 lo, hi;
    if (!control || !uiScreenRect(*control, app.input().screenSize(), lo, hi)) return;
    liftAt_ = (lo + hi) * 0.5f;
    lift_ = kTapFinger;
    out.push_back(event(TouchAction::Down, lift_, liftAt_));
    // A revive offer is tapped once: the video's answer takes a while.
    cooldown_ = name == "ReviveThePlayer" ? 600 : 20;
}

void Autoplay::addTouches(App& app, std::vector<InputEvent>& out) {
    addScreenTaps(app, out);
    if (stateOf(app) != "playing" && stateOf(app) != "slowRestart") return;
    int want = wantedColour(app);
    if (want <= 0 || want == app.context<SharedState>().touchColorSwitch.colorNumber) return;
    glm::ivec2 screen = app.input().screenSize();
    vec2 size(screen);
    if (finger_ >= 0) out.push_back(event(TouchAction::Up, finger_, zoneCentre(held_) * size));
    // A fresh finger for the new zone, as a player's other thumb would be.
    finger_ = nextFinger_;
    nextFinger_ = nextFinger_ == kFirstFinger ? kFirstFinger + 1 : kFirstFinger;
    held_ = want;
    out.push_back(event(TouchAction::Down, finger_, zoneCentre(want) * size));
}

} // namespace hd
