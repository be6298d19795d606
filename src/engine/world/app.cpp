#include "world/app.h"

#include "base/log.h"
#include "media/image.h"
#include "media/particles.h"
#include "world/animator.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace hd {

std::unique_ptr<Behaviour> BehaviourRegistry::create(const std::string& name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}

const BehaviourRegistry::Factory* BehaviourRegistry::factory(const std::string& name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------

size_t App::nextContextSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

App::App(AppConfig config)
    : config_(std::move(config)), random_(config_.seed), assets_(config_.assetsDir) {
    input_.setScreenSize(config_.screen);
}

// ---- objects ----

GameObject& App::createObject(std::string name, GameObject* parent) {
    GameObject& obj = objects_.create(*this, std::move(name));
    obj.createdFrame_ = time_.frameCount();
    if (parent) obj.transform().setParent(&parent->transform(), false);
    return obj;
}

void App::attach(GameObject& obj, std::unique_ptr<Behaviour> b) {
    b->object_ = &obj;
    objects_.addBehaviour(*b, obj, obj.behaviours_.empty());
    obj.behaviours_.push_back(std::move(b));
}

GameObject* App::findWithTag(Tag tag) const {
    if (tag.empty()) return nullptr;
    const std::vector<GameObject*>* all = objects_.tagged(tag);
    if (!all) return nullptr;
    for (GameObject* o : *all)
        if (!o->destroyed_ && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> App::findAllWithTag(Tag tag) const {
    std::vector<GameObject*> out;
    if (tag.empty()) return out;
    const std::vector<GameObject*>* all = objects_.tagged(tag);
    if (!all) return out;
    for (GameObject* o : *all)
        if (!o->destroyed_ && o->activeInHierarchy()) out.push_back(o);
    return out;
}

GameObject* App::find(std::string_view name) const {
    for (auto& o : objects_.objects())
        if (!o->destroyed_ && o->activeInHierarchy() && o->name_ == name) return o.get();
    return nullptr;
}

GameObject* App::mainCamera() const {
    for (auto& o : objects_.objects())
        if (o->camera_ && !o->destroyed_ && o->activeInHierarchy()) return o.get();
    return nullptr;
}

void App::setActive(GameObject& obj, bool active) {
    if (obj.active_ == active) return;
    obj.active_ = active;
    obj.forgetActive();
    obj.measureAllAgain();
    if (!active) {
        stopRoutines(obj);   // as in the common engines: hiding an object ends its routines
        mixer_.stopHidden(); // and its sounds
    } else if (!objects_.animated().empty()) {
        restartAnimators(obj);
    }
    refreshBodies(obj);
}

// At once, not at the next update: a behaviour that shows an object and then sets its
// parameters in the same frame must find them kept.
void App::restartAnimators(GameObject& obj) {
    if (!obj.activeInHierarchy()) return; // nothing below is shown either
    if (obj.animator_) {
        obj.animator_->reset();
        obj.animator_->running_ = true;
    }
    for (Transform* c : obj.transform().children())
        restartAnimators(c->gameObject());
}

void App::refreshBodies(GameObject& obj) {
    bool on = obj.activeInHierarchy() && !obj.destroyed_;
    if (obj.body_) physics_.setBodyEnabled(*obj.body_, on);
    for (Transform* c : obj.transform().children())
        refreshBodies(c->gameObject());
}

void App::stopRoutines(GameObject& obj) {
    for (auto& b : obj.behaviours_)
        stopRoutines(*b);
    for (Transform* c : obj.transform().children())
        stopRoutines(c->gameObject());
}

GameObject* App::instantiate(TemplateRef t, vec3 position, quat rotation) {
    if (!t) {
        log::write("instantiate: no template");
        return nullptr;
    }
    return instantiate(*t, position, rotation);
}

// ---- the frame ----

template <class F> void App::forEachLive(F&& f) {
    // Behaviours created during the loop have not had their first frame and are skipped.
    const std::vector<Behaviour*>& all = objects_.behaviours();
    for (size_t i = 0; i < all.size(); ++i) {
        Behaviour* b = all[i];
        GameObject& o = *b->object_;
        if (!b->started_ || !b->enabled || o.destroyed_ || !o.activeInHierarchy()) continue;
        f(*b);
    }
}

void App::frame(float dt, const std::vector<InputEvent>& events) {
    // Sound changes made since the last frame count from when they were made, before the
    // clock moves; those made during this frame reach the device at its end.
    mixer_.sync();
    applyPendingScene();
    input_.beginFrame(events);
    uiInput_.route(*this, input_);
    int steps = time_.advance(dt);
    runFirstFrames();
    using Hook = ObjectRegistry::Hook;
    objects_.forEachHooked(Hook::Input, [](Behaviour& b) { b.onInput(); });
    objects_.forEachHooked(Hook::LateInput, [](Behaviour& b) { b.onLateInput(); });
    services_.ads().deliverEvents();
    mixer_.wake(time_.frameCount());
    wakeParticles();
    for (int i = 0; i < steps; ++i)
        physicsStep();
    objects_.forEachHooked(Hook::Frame, [](Behaviour& b) { b.onFrame(); });
    tweens_.update(time_.deltaTime());
    simulateParticles();
    scheduler_.run();
    animate();
    updateVisibility();
    freeDestroyed();
    mixer_.sync();
}

void App::runFirstFrames() {
    // Those made during this pass wait for the next frame, as do hidden objects' behaviours.
    const std::vector<Behaviour*>& unstarted = objects_.unstarted();
    size_t n = unstarted.size();
    bool anyStarted = false;
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = unstarted[i];
        GameObject& o = *b->object_;
        if (b->started_ || o.destroyed_ || !o.activeInHierarchy()) continue;
        if (o.createdFrame_ >= time_.frameCount()) continue; // created during this frame: next one
        b->started_ = true;
        anyStarted = true;
        b->onFirstFrame();
    }
    if (anyStarted) objects_.dropStarted();
}

// As sounds do: a system that plays on awake starts on its object's first frame, which for a
// hidden object waits until it is shown.
void App::wakeParticles() {
    for (ObjectRegistry::Emitter& e : objects_.emitters()) {
        GameObject& o = *e.obj;
        if (e.awake || e.addedFrame >= time_.frameCount() || o.destroyed_ || !o.activeInHierarchy())
            continue;
        e.awake = true;
        if (o.particles_->playOnAwake) o.particles_->play();
    }
}

// After every onFrame, so a burst started there goes out this frame from where the object
// was left. Hidden objects' particles stay frozen until they are shown again.
void App::simulateParticles() {
    float dt = time_.deltaTime();
    for (ObjectRegistry::Emitter& e : objects_.emitters()) {
        GameObject& o = *e.obj;
        if (o.destroyed_ || !o.activeInHierarchy()) continue;
        vec3 p = o.transform().position();
        o.particles_->simulate(dt, {p.x, p.y});
    }
}

// After the frame hooks, routines and delayed calls, so what they set this frame shows this
// frame; before visibility, which sees the pose.
void App::animate() {
    float dt = time_.deltaTime();
    for (GameObject* o : objects_.animated()) {
        if (o->destroyed_) continue;
        Animator& a = *o->animator_;
        if (!o->activeInHierarchy()) {
            a.running_ = false;
            continue;
        }
        if (!a.running_) {
            // Shown again some way that bypassed setActive (a new parent).
            a.reset();
            a.running_ = true;
        }
        a.update(dt, *o);
    }
}

void App::physicsStep() {
    time_.inPhysicsStep_ = true;
    objects_.forEachHooked(ObjectRegistry::Hook::PhysicsStep,
                           [](Behaviour& b) { b.onPhysicsStep(); });
    std::vector<ContactEvent> events = physics_.step(Time::kFixedStep);
    for (const ContactEvent& e : events)
        deliver(e);
    time_.inPhysicsStep_ = false;
}

void App::deliver(const ContactEvent& e) {
    GameObject& a = e.a->gameObject();
    GameObject& b = e.b->gameObject();
    // Whether the touch counts is judged once, here. What the first side's hooks then do does
    // not take it back from the second: a saw hides the ball it kills, and the ball must
    // still hear of that touch to note where it died. Only an object destroyed in the
    // meantime stops hearing, as it is gone.
    if (a.destroyed_ || b.destroyed_ || !a.activeInHierarchy() || !b.activeInHierarchy()) return;
    auto tell = [&](GameObject& self, GameObject& other) {
        for (size_t i = 0; i < self.behaviours_.size(); ++i) {
            Behaviour& beh = *self.behaviours_[i];
            if (self.destroyed_) return;
            if (!beh.enabled) continue;
            if (e.trigger)
                beh.onTriggerEnter(other);
            else
                beh.onContactBegin(other);
        }
    };
    tell(a, b);
    tell(b, a);
}

void App::pause(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    mixer_.pause(paused);
    forEachLive([&](Behaviour& b) { b.onAppPause(paused); });
    pauseChanged.send(paused);
}

} // namespace hd
