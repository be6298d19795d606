#include "launcher/autoplay.h"

#include "launcher/game.h"

#include "core/block_ind.h"
#include "core/destroy_on_touch.h"
#include "core/led_block_s.h"
#include "core/player.h"
#include "core/touch_color_switch.h"
#include "hazards/blade.h"
#include "hazards/freezing_missile_s.h"
#include "hazards/move_spike_man.h"
#include "hazards/stair_move_block.h"
#include "hazards/swing_blade.h"

#include <algorithm>
#include <cmath>

namespace hd {

namespace {

// How far the player looks: three seconds of the ball's way, enough to fall through two
// chunks from a standstill, seen in steps of the physics' own length.
constexpr float kLookAhead = 3.0f;
constexpr float kStep = 0.02f;
// What is looked at: from a little above the ball to as far as it can fall in that time.
constexpr float kAbove = 1.5f, kBelow = 10.0f;
// Room kept from every hazard, for what the look ahead leaves out (bounces, other bodies).
constexpr float kMargin = 0.12f;
// The shaft's walls: their inner faces, and how much of its speed the ball keeps off them.
constexpr float kWallX = 2.5f;
constexpr float kWallBounce = 0.3f;
// Slower than this, a ball does not bounce at all (units per second).
constexpr float kBounceFrom = 1.0f;
// The most brick levels one go is planned to pass before the ball rests again.
constexpr int kMostLevels = 4;
// A wait shorter than this is no way out.
constexpr float kRethink = 0.5f;
// Half a missile's length: the farthest its body reaches from its middle.
constexpr float kMissileReach = 0.16f;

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
    app.forEachBehaviour<destroyOnTouch>(f);
    app.forEachBehaviour<blockIND>(f);
    app.forEachBehaviour<ledBlockS>(f);
}

float colliderRadius(GameObject& o, float otherwise) {
    RigidBody* body = o.body();
    Collider* c = body ? body->collider() : nullptr;
    return c && c->shape().shape == ColliderDef::Shape::Circle ? c->shape().radius : otherwise;
}

// Where a spike man walking at `walk` from x will be after t seconds: it turns back once
// past either bound.
float walked(float x, float walk, float t) {
    const float b = moveSpikeMan::kBound;
    float at = x + walk * t;
    // Folded into the band between the bounds, as a walk to and fro.
    float span = 4 * b;
    float u = std::fmod(at + b, span);
    if (u < 0) u += span;
    return u <= 2 * b ? u - b : 3 * b - u;
}

} // namespace

bool Autoplay::look(App& app) {
    GameObject* ballObject = app.findWithTag(tags::Player);
    if (!ballObject || !ballObject->body()) return false;
    RigidBody& body = *ballObject->body();
    Ball& b = ball_;
    vec3 at = ballObject->transform().position();
    b.at = {at.x, at.y};
    b.velocity = body.velocity();
    b.radius = colliderRadius(*ballObject, 0.25f);
    b.gravity = app.physics().gravity() * body.gravityScale();
    b.damping = body.linearDamping();
    b.push = 0;
    if (player* p = ballObject->behaviour<player>()) {
        float mass = std::max(body.mass(), 1e-3f);
        float push = 0.5f * p->speed / mass;
        b.push = p->touched_right ? -push : p->touched_left ? push : 0;
    }
    b.colour = app.context<SharedState>().touchColorSwitch.colorNumber;
    const float top = b.at.y + kAbove, bottom = b.at.y - kBelow;
    auto near = [&](float y) { return y < top && y > bottom; };

    bricks_.clear();
    forEachBrick(app, [&](ColourBrick& brick) {
        GameObject& o = brick.gameObject();
        SpriteRenderer* s = o.sprite();
        if (!s) return;
        vec3 p = o.transform().position();
        if (!near(p.y)) return;
        vec2 half = 0.5f * s->size * vec2(o.transform().lossyScale());
        bricks_.push_back({p.x - half.x, p.x + half.x, p.y + half.y, p.y - half.y,
                           ballNumberOf(o.tag())});
    });
    // Steps are in the way whatever the ball wears.
    app.forEachBehaviour<stairMoveBlock>([&](stairMoveBlock& stairs) {
        for (const Ref<GameObject>& step : {stairs.stair0, stairs.stair1, stairs.stair2}) {
            GameObject* o = step.get();
            SpriteRenderer* s = o ? o->sprite() : nullptr;
            if (!s) continue;
            vec3 p = o->transform().position();
            if (!near(p.y)) continue;
            vec2 half = 0.5f * s->size * vec2(o->transform().lossyScale());
            bricks_.push_back({p.x - half.x, p.x + half.x, p.y + half.y, p.y - half.y, -1});
        }
    });
    return true;
}

void Autoplay::lookForHazards(App& app) {
    const Ball& b = ball_;
    const float top = b.at.y + kAbove, bottom = b.at.y - kBelow;
    auto near = [&](float y) { return y < top && y > bottom; };
    hazards_.clear();
    app.forEachBehaviour<blade>([&](blade& saw) {
        vec3 p = saw.transform().position();
        if (near(p.y))
            hazards_.push_back({{p.x, p.y}, colliderRadius(saw.gameObject(), 0.42f) + b.radius, 0});
    });
    app.forEachBehaviour<swingBlade>([&](swingBlade& arm) {
        vec3 pivot = arm.transform().position();
        if (!near(pivot.y)) return;
        // It turns too fast to slip past: the whole circle its saws sweep is kept clear of.
        float reach = 0;
        for (Transform* part : arm.transform().children()) {
            GameObject& o = part->gameObject();
            if (!o.compareTag("swingSaw")) continue;
            vec3 p = part->position();
            reach = std::max(reach, glm::length(vec2(p - pivot)) + colliderRadius(o, 0.12f));
        }
        if (reach > 0) hazards_.push_back({{pivot.x, pivot.y}, reach + b.radius, 0});
    });
    app.forEachBehaviour<moveSpikeMan>([&](moveSpikeMan& man) {
        vec3 p = man.transform().position();
        if (!near(p.y)) return;
        float walk = man.speed * (man.transform().right().x < 0 ? -1.0f : 1.0f);
        hazards_.push_back({{p.x, p.y}, colliderRadius(man.gameObject(), 0.24f) + b.radius, walk});
    });
    // A missile does not kill, but where it knocks the ball nobody can tell: it is kept
    // clear of as well.
    app.forEachBehaviour<freezingMissileS>([&](freezingMissileS& missile) {
        vec3 p = missile.transform().position();
        RigidBody* body = missile.gameObject().body();
        if (!near(p.y) || !body) return;
        hazards_.push_back({{p.x, p.y}, kMissileReach + b.radius, 0, body->velocity(),
                            app.physics().gravity() * body->gravityScale()});
    });
}

const Autoplay::Brick* Autoplay::nextBelow(vec2 at) const {
    const Brick* best = nullptr;
    for (const Brick& k : bricks_) {
        if (k.passedBy < 0) continue; // a step: no colour to choose for it
        if (at.x < k.left - ball_.radius || at.x > k.right + ball_.radius || k.top >= at.y)
            continue;
        // Of two side by side, the one the ball is over.
        if (!best || k.top > best->top + 1e-3f ||
            (k.top > best->top - 1e-3f && at.x >= k.left && at.x <= k.right))
            best = &k;
    }
    return best;
}

bool Autoplay::inside(vec2 at, int colour) const {
    const float overlap = 0.02f; // a touch is not yet being inside
    for (const Brick& k : bricks_)
        if (k.passedBy == colour && at.x >= k.left - ball_.radius &&
            at.x <= k.right + ball_.radius && at.y - ball_.radius < k.top - overlap &&
            at.y + ball_.radius > k.bottom + overlap)
            return true;
    return false;
}

float Autoplay::firstHit(App& app, int levels) {
    if (!look(app)) return kClear;
    lookForHazards(app);
    return simulate(levels);
}

float Autoplay::simulate(int levels) const {
    vec2 p = ball_.at, v = ball_.velocity;
    float push = ball_.push;
    const float r = ball_.radius;
    int colour = ball_.colour, passed = 0;
    const Brick* next = nextBelow(p);
    const int steps = static_cast<int>(kLookAhead / kStep);
    for (int i = 1; i <= steps; ++i) {
        // The player's part: the next brick's colour until enough are passed, then white.
        if (const Brick* now = nextBelow(p); now != next) {
            if (now && next && now->top < next->bottom) ++passed; // a level lower
            next = now;
        }
        if (!inside(p, colour)) colour = passed < levels && next ? next->passedBy : 0;
        // The world's part, as its physics steps it.
        v += kStep * (ball_.gravity + vec2(push, 0));
        v *= 1.0f / (1.0f + kStep * ball_.damping);
        vec2 to = p + kStep * v;
        if (to.x > kWallX - r) {
            to.x = kWallX - r;
            v.x = v.x > kBounceFrom ? -kWallBounce * v.x : 0;
            if (push > 0) push = -push;
        } else if (to.x < -kWallX + r) {
            to.x = -kWallX + r;
            v.x = v.x < -kBounceFrom ? -kWallBounce * v.x : 0;
            if (push < 0) push = -push;
        }
        // Solid bricks and steps push the ball out of them, as the physics does: off the top,
        // a side or a corner, keeping its speed along the face and a little of it off it.
        for (const Brick& k : bricks_) {
            if (k.passedBy == colour) continue;
            vec2 nearest(std::clamp(to.x, k.left, k.right), std::clamp(to.y, k.bottom, k.top));
            vec2 off = to - nearest;
            float d2 = off.x * off.x + off.y * off.y;
            if (d2 >= r * r) continue;
            vec2 n = d2 > 1e-8f ? off / std::sqrt(d2) : vec2(0, 1);
            to = nearest + r * n;
            float into = v.x * n.x + v.y * n.y;
            if (into < 0) v -= (into < -kBounceFrom ? 1 + kWallBounce : 1.0f) * into * n;
        }
        p = to;
        const float t = i * kStep;
        for (const Hazard& h : hazards_) {
            vec2 at = h.at;
            if (h.walk != 0) at.x = walked(at.x, h.walk, t);
            at += t * h.velocity + 0.5f * t * t * h.fall;
            vec2 d = p - at;
            float reach = h.reach + kMargin;
            if (d.x * d.x + d.y * d.y < reach * reach) return t;
        }
    }
    return kClear;
}

int Autoplay::wantedColour(App& app) {
    if (!look(app)) return -1;
    if (inside(ball_.at, ball_.colour)) return -1;
    const Brick* next = nextBelow(ball_.at);
    if (!next || next->passedBy <= 0) return -1;
    if (hasty_) return next->passedBy;
    lookForHazards(app);
    if (hazards_.empty()) return next->passedBy; // nothing to wait for
    // Through this brick and onto the next, or on through more of them (a brick under a
    // swinging blade is no place to rest); else stay, unless staying is worse.
    float going = 0;
    for (int levels = 1; levels <= kMostLevels; ++levels) {
        float hit = simulate(levels);
        if (hit >= kClear) return next->passedBy;
        going = std::max(going, hit);
    }
    float stay = simulate(0);
    // Every way meets something: rest only where that leaves time to look again (a ball
    // resting on a swinging blade's brick is only put off), else go on.
    return stay > kRethink && stay > going ? 0 : next->passedBy;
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
    if (want < 0 || want == app.context<SharedState>().touchColorSwitch.colorNumber) return;
    vec2 size(app.input().screenSize());
    if (finger_ >= 0) out.push_back(event(TouchAction::Up, finger_, zoneCentre(held_) * size));
    finger_ = -1;
    held_ = -1;
    if (want == 0) return; // no zone: the ball turns white and rests on the brick
    // A fresh finger for the new zone, as a player's other thumb would be.
    finger_ = nextFinger_;
    nextFinger_ = nextFinger_ == kFirstFinger ? kFirstFinger + 1 : kFirstFinger;
    held_ = want;
    out.push_back(event(TouchAction::Down, finger_, zoneCentre(want) * size));
}

} // namespace hd
