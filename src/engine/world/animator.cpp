#include "world/animator.h"

#include "world/game_object.h"

#include <algorithm>
#include <cmath>

namespace hd {

float eased(Ease e, float u) {
    u = std::clamp(u, 0.f, 1.f);
    switch (e) {
    case Ease::Linear:
        return u;
    case Ease::InQuad:
        return u * u;
    case Ease::OutQuad:
        return 1 - (1 - u) * (1 - u);
    case Ease::InOutQuad:
        return u < 0.5f ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u);
    case Ease::OutCubic:
        return 1 - (1 - u) * (1 - u) * (1 - u);
    case Ease::InOutCubic:
        return u < 0.5f ? 4 * u * u * u : 1 - 4 * (1 - u) * (1 - u) * (1 - u);
    case Ease::OutBack: {
        // Past the end by a tenth, then back: the usual constant of this curve.
        constexpr float c1 = 1.70158f, c3 = c1 + 1;
        float v = u - 1;
        return 1 + c3 * v * v * v + c1 * v * v;
    }
    }
    return u;
}

int valuesOf(TrackKind k) {
    switch (k) {
    case TrackKind::RotationZ:
        return 1;
    case TrackKind::Color:
        return 4;
    default:
        return 2;
    }
}

namespace {

// Frame times are floats added up: the end of a clip counts as reached this close to it.
constexpr double kSlack = 1e-5;

std::array<float, 4> sample(const Track& track, float t, Ease ease) {
    const std::vector<Keyframe>& k = track.keys;
    if (t <= k.front().time) return k.front().value;
    if (t >= k.back().time) return k.back().value;
    auto next = std::upper_bound(k.begin(), k.end(), t,
                                 [](float at, const Keyframe& key) { return at < key.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    float u = eased(ease, (t - a.time) / (b.time - a.time));
    std::array<float, 4> v;
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = a.value[i] + (b.value[i] - a.value[i]) * u;
    return v;
}

// The rotation with its turn about the facing axis set to `degrees` and its tilt (where the
// facing axis points: a mirrored figure faces away) kept.
quat withTurn(quat q, float degrees) {
    vec3 facing = q * vec3(0, 0, 1);
    float pitch = std::asin(std::clamp(-facing.y, -1.f, 1.f));
    float yaw = std::atan2(facing.x, facing.z);
    quat tilt = glm::angleAxis(yaw, vec3(0, 1, 0)) * glm::angleAxis(pitch, vec3(1, 0, 0));
    return tilt * rotationZ(degrees);
}

// Writing an unchanged placement would still count as a move (physics and visibility look
// again), so a pose that holds costs nothing.
bool near(quat a, quat b) {
    constexpr float kEps = 1e-6f;
    return std::abs(a.w - b.w) < kEps && std::abs(a.x - b.x) < kEps && std::abs(a.y - b.y) < kEps &&
           std::abs(a.z - b.z) < kEps;
}

Color tintOf(const std::array<float, 4>& v) {
    // Out-back overshoots; a tint stays a tint.
    return {std::clamp(v[0], 0.f, 1.f), std::clamp(v[1], 0.f, 1.f), std::clamp(v[2], 0.f, 1.f),
            std::clamp(v[3], 0.f, 1.f)};
}

void apply(TrackKind kind, const std::array<float, 4>& v, GameObject& obj) {
    Transform& t = obj.transform();
    switch (kind) {
    case TrackKind::RotationZ: {
        quat q = withTurn(t.localRotation(), v[0]);
        if (!near(q, t.localRotation())) t.setLocalRotation(q);
        break;
    }
    case TrackKind::Position: {
        vec3 p = t.localPosition();
        if (p.x != v[0] || p.y != v[1]) t.setLocalPosition({v[0], v[1], p.z});
        break;
    }
    case TrackKind::Scale: {
        vec3 s = t.localScale();
        if (s.x != v[0] || s.y != v[1]) t.setLocalScale({v[0], v[1], s.z});
        break;
    }
    case TrackKind::AnchoredPosition:
        if (RectTransform* r = obj.rect()) r->anchoredPosition = {v[0], v[1]};
        break;
    case TrackKind::Color:
        if (ImageWidget* im = obj.image()) im->color = tintOf(v);
        if (SpriteRenderer* s = obj.sprite()) s->color = tintOf(v);
        break;
    }
}

} // namespace

Animator::Animator(AnimatorController controller) : controller_(std::move(controller)) {
    values_.resize(controller_.parameters.size());
    reset();
}

int Animator::parameterIndex(std::string_view name) const {
    for (size_t i = 0; i < controller_.parameters.size(); ++i)
        if (controller_.parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animator::setInteger(std::string_view name, int v) {
    int i = parameterIndex(name);
    if (i >= 0) values_[static_cast<size_t>(i)] = v;
}

int Animator::getInteger(std::string_view name) const {
    int i = parameterIndex(name);
    return i >= 0 ? values_[static_cast<size_t>(i)] : 0;
}

const std::string& Animator::stateName() const {
    return controller_.states[static_cast<size_t>(state_)].name;
}

bool Animator::clipDone() const {
    const Clip& c = controller_.states[static_cast<size_t>(state_)].clip;
    return !c.loop && time_ + kSlack >= c.duration;
}

void Animator::reset() {
    for (size_t i = 0; i < values_.size(); ++i)
        values_[i] = controller_.parameters[i].defaultValue;
    enter(controller_.defaultState);
}

void Animator::enter(int state) {
    state_ = state;
    time_ = 0;
}

bool Animator::holds(const Transition& t) const {
    // "Any" never re-enters the state it leads to: a condition that stays true holds the
    // state rather than restarting it every frame.
    if (t.from == Transition::kAny ? t.to == state_ : t.from != state_) return false;
    if (t.exitTime >= 0) {
        const Clip& c = controller_.states[static_cast<size_t>(state_)].clip;
        if (time_ + kSlack < static_cast<double>(t.exitTime) * c.duration) return false;
    }
    for (const Condition& c : t.when) {
        int v = values_[static_cast<size_t>(c.parameter)];
        bool ok = false;
        switch (c.op) {
        case ConditionOp::Equals:
            ok = v == c.value;
            break;
        case ConditionOp::NotEquals:
            ok = v != c.value;
            break;
        case ConditionOp::Greater:
            ok = v > c.value;
            break;
        case ConditionOp::Less:
            ok = v < c.value;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::update(float dt, GameObject& obj) {
    if (dt > 0) {
        for (const Transition& t : controller_.transitions)
            if (holds(t)) {
                enter(t.to);
                break; // one a frame: the state entered plays before it can be left
            }
        time_ += dt;
    }
    pose(obj);
}

void Animator::pose(GameObject& obj) const {
    const Clip& c = controller_.states[static_cast<size_t>(state_)].clip;
    double d = c.duration;
    float t = static_cast<float>(c.loop ? std::fmod(time_, d) : clipDone() ? d : time_);
    for (const Track& track : c.tracks)
        apply(track.kind, sample(track, t, c.ease), obj);
}

} // namespace hd
