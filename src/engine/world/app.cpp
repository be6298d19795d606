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

// ---------------------------------------------------------------------------

size_t App::nextContextSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

App::App(AppConfig config)
    : config_(std::move(config)), random_(config_.seed), assets_(config_.assetsDir) {
    input_.setScreenSize(config_.screen);
}

App::~App() {
    // Behaviours may look at other objects in onDestroy; free everything while the world
    // still exists, then let the members go.
    for (auto& o : objects_)
        if (!o->destroyed_) markDestroyed(*o);
    freeDestroyed();
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
}

// ---- objects ----

GameObject& App::createObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, nextId_++, std::move(name)));
    GameObject& obj = *objects_.back();
    obj.createdFrame_ = time_.frameCount();
    if (parent) obj.transform().setParent(&parent->transform(), false);
    ++liveCount_;
    return obj;
}

void App::attach(GameObject& obj, std::unique_ptr<Behaviour> b) {
    b->object_ = &obj;
    Behaviour* raw = b.get();
    if (obj.behaviours_.empty()) newListeners_.push_back(&obj);
    obj.behaviours_.push_back(std::move(b));
    order_.push_back(raw);
    unstarted_.push_back(raw);
    byType_[typeid(*raw)].push_back(raw);
}

// Untagged objects (most of them) stay out of the index, so it holds only what is searched.
void App::unindexTag(GameObject& obj, Tag tag) {
    if (tag.empty()) return;
    auto& v = byTag_[tag];
    v.erase(std::remove(v.begin(), v.end(), &obj), v.end());
}

void App::tagChanged(GameObject& obj, Tag oldTag) {
    if (obj.destroyed_) return;
    unindexTag(obj, oldTag);
    if (!obj.tag_.empty()) byTag_[obj.tag_].push_back(&obj);
}

GameObject* App::findWithTag(Tag tag) const {
    if (tag.empty()) return nullptr;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> App::findAllWithTag(Tag tag) const {
    std::vector<GameObject*> out;
    if (tag.empty()) return out;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return out;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy()) out.push_back(o);
    return out;
}

GameObject* App::find(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->destroyed_ && o->activeInHierarchy() && o->name_ == name) return o.get();
    return nullptr;
}

GameObject* App::mainCamera() const {
    for (auto& o : objects_)
        if (o->camera_ && !o->destroyed_ && o->activeInHierarchy()) return o.get();
    return nullptr;
}

size_t App::objectCount() const {
    return liveCount_;
}

void App::setActive(GameObject& obj, bool active) {
    if (obj.active_ == active) return;
    obj.active_ = active;
    obj.forgetActive();
    if (!active) {
        stopRoutines(obj);   // as in the common engines: hiding an object ends its routines
        mixer_.stopHidden(); // and its sounds
    } else if (!animated_.empty()) {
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

void App::destroy(GameObject& obj, float delaySeconds) {
    if (obj.destroyed_) return;
    if (delaySeconds > 0) {
        timers_.push_back({obj.alive_, time_.time() + delaySeconds, nullptr, &obj});
        return;
    }
    markDestroyed(obj);
}

void App::markDestroyed(GameObject& obj) {
    if (obj.destroyed_) return;
    obj.destroyed_ = true;
    // Every Ref reads absent from now on; the object keeps its own token's address for its
    // onDestroy (a pointer that owns nothing, so nothing new can hold on to it).
    obj.alive_ = std::shared_ptr<Liveness>(std::shared_ptr<Liveness>(), &obj.life_);
    --liveCount_;
    unindexTag(obj, obj.tag_);
    if (obj.body_) physics_.setBodyEnabled(*obj.body_, false);
    doomed_.push_back(&obj);
    for (Transform* c : obj.transform().children())
        markDestroyed(c->gameObject());
}

void App::dontDestroyOnLoad(GameObject& obj) {
    GameObject* root = &obj;
    while (root->parent())
        root = root->parent();
    root->persistent_ = true;
}

GameObject* App::instantiate(TemplateRef t, vec3 position, quat rotation) {
    if (!t) {
        log::write("instantiate: no template");
        return nullptr;
    }
    return instantiate(*t, position, rotation);
}

// ---- routines and timers ----

unsigned App::startRoutine(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    if (owner.object_->destroyed_ || !owner.object_->activeInHierarchy()) {
        h.destroy();
        return 0;
    }
    // A routine runs up to its first wait at once, as the common engines do.
    h.resume();
    if (h.done()) {
        h.destroy();
        return 0;
    }
    unsigned id = nextRoutineId_++;
    float w = h.promise().waitSeconds;
    routines_.push_back({id, &owner, owner.object_->alive_, h, time_.time() + std::max(0.f, w),
                         w < 0, time_.frameCount()});
    return id;
}

void App::stopRoutine(unsigned id) {
    for (auto& r : routines_)
        if (r.id == id && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
}

void App::stopRoutines(Behaviour& owner) {
    for (auto& r : routines_)
        if (r.owner == &owner && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
}

void App::callLater(Behaviour& owner, float seconds, std::function<void()> fn) {
    timers_.push_back({owner.object_->alive_, time_.time() + seconds, std::move(fn), nullptr});
}

void App::runTimers() {
    double now = time_.time();
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& r = routines_[i];
        if (!r.handle) continue;
        if (r.alive.expired()) {
            r.handle.destroy();
            r.handle = {};
            continue;
        }
        bool due = r.nextFrame ? time_.frameCount() > r.suspendedFrame : now >= r.resumeAt;
        if (!due) continue;
        Routine::Handle h = r.handle;
        h.resume(); // may start new routines: routines_ can grow, so re-index below
        RoutineEntry& again = routines_[i];
        if (!again.handle) continue; // stopped from inside itself
        if (h.done()) {
            h.destroy();
            again.handle = {};
            continue;
        }
        float w = h.promise().waitSeconds;
        again.nextFrame = w < 0;
        again.resumeAt = now + std::max(0.f, w);
        again.suspendedFrame = time_.frameCount();
    }
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });

    std::vector<Timer> due;
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->alive.expired()) {
            it = timers_.erase(it);
        } else if (now >= it->at) {
            due.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    for (Timer& t : due) {
        if (t.alive.expired()) continue;
        if (t.destroyTarget)
            markDestroyed(*t.destroyTarget);
        else if (t.fn)
            t.fn();
    }
}

// ---- the frame ----

template <class F> void App::forEachLive(F&& f) {
    // Behaviours created during the loop have not had their first frame and are skipped.
    for (size_t i = 0; i < order_.size(); ++i) {
        Behaviour* b = order_[i];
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
    forEachLive([](Behaviour& b) {
        if (b.usesInput_) b.onInput();
    });
    forEachLive([](Behaviour& b) {
        if (b.usesLateInput_) b.onLateInput();
    });
    services_.ads().deliverEvents();
    mixer_.wake(time_.frameCount());
    wakeParticles();
    for (int i = 0; i < steps; ++i)
        physicsStep();
    forEachLive([](Behaviour& b) { b.onFrame(); });
    tweens_.update(time_.deltaTime());
    simulateParticles();
    runTimers();
    animate();
    updateVisibility();
    freeDestroyed();
    mixer_.sync();
}

void App::runFirstFrames() {
    // Those made during this pass wait for the next frame, as do hidden objects' behaviours.
    size_t n = unstarted_.size();
    bool anyStarted = false;
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = unstarted_[i];
        GameObject& o = *b->object_;
        if (b->started_ || o.destroyed_ || !o.activeInHierarchy()) continue;
        if (o.createdFrame_ >= time_.frameCount()) continue; // created during this frame: next one
        b->started_ = true;
        anyStarted = true;
        b->onFirstFrame();
    }
    if (anyStarted) std::erase_if(unstarted_, [](const Behaviour* b) { return b->started_; });
}

// As sounds do: a system that plays on awake starts on its object's first frame, which for a
// hidden object waits until it is shown.
void App::wakeParticles() {
    for (Emitter& e : emitters_) {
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
    for (Emitter& e : emitters_) {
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
    for (GameObject* o : animated_) {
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
    forEachLive([](Behaviour& b) { b.onPhysicsStep(); });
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

void App::updateVisibility() {
    GameObject* cam = mainCamera();
    if (!cam) return;
    vec3 c = cam->transform().position();
    glm::ivec2 screen = input_.screenSize();
    float halfH = cam->camera_->orthoSize;
    float halfW =
        screen.y > 0 ? halfH * static_cast<float>(screen.x) / static_cast<float>(screen.y) : halfH;
    vec2 viewMin(c.x - halfW, c.y - halfH), viewMax(c.x + halfW, c.y + halfH);

    // A shown sprite makes its object, and every object above it, take up room in the world.
    // Only objects with behaviours hear of it; the others' bounds are kept but never read.
    uint64_t pass = ++visibilityPass_;
    for (GameObject* op : sprited_) {
        GameObject& o = *op;
        if (!o.sprite_->visible || o.destroyed_ || !o.activeInHierarchy()) continue;
        const Transform& t = o.transform();
        GameObject::SpriteBox& box = o.spriteBox_;
        uint64_t stamp = t.poseStamp();
        if (box.stamp != stamp || box.parent != t.parent() || box.size != o.sprite_->size) {
            vec3 s = t.lossyScale();
            vec2 half = 0.5f * o.sprite_->size * vec2(std::abs(s.x), std::abs(s.y));
            quat q = t.rotation();
            vec3 ax = q * vec3(half.x, 0, 0), ay = q * vec3(0, half.y, 0);
            vec2 ext(std::abs(ax.x) + std::abs(ay.x), std::abs(ax.y) + std::abs(ay.y));
            vec3 p = t.position();
            box = {stamp, t.parent(), o.sprite_->size, vec2(p.x - ext.x, p.y - ext.y),
                   vec2(p.x + ext.x, p.y + ext.y)};
        }
        vec2 lo = box.lo, hi = box.hi;
        for (GameObject* g = &o; g; g = g->parent()) {
            if (g->boundsPass_ != pass) {
                g->boundsPass_ = pass;
                g->boundsMin_ = lo;
                g->boundsMax_ = hi;
            } else {
                g->boundsMin_ = glm::min(g->boundsMin_, lo);
                g->boundsMax_ = glm::max(g->boundsMax_, hi);
            }
        }
    }
    if (!newListeners_.empty()) {
        // Mostly objects made since the last pass, so newer than every one in the list.
        auto byId = [](const GameObject* a, const GameObject* b) { return a->id_ < b->id_; };
        std::sort(newListeners_.begin(), newListeners_.end(), byId);
        size_t old = listeners_.size();
        listeners_.insert(listeners_.end(), newListeners_.begin(), newListeners_.end());
        newListeners_.clear();
        std::inplace_merge(listeners_.begin(), listeners_.begin() + static_cast<long>(old),
                           listeners_.end(), byId);
    }
    uint64_t now = time_.frameCount();
    for (size_t i = 0; i < listeners_.size(); ++i) {
        GameObject& o = *listeners_[i];
        if (o.destroyed_ || o.createdFrame_ >= now || !o.activeInHierarchy()) continue;
        bool vis = o.boundsPass_ == pass && o.boundsMax_.x >= viewMin.x &&
                   o.boundsMin_.x <= viewMax.x && o.boundsMax_.y >= viewMin.y &&
                   o.boundsMin_.y <= viewMax.y;
        if (vis == o.visible_) continue;
        o.visible_ = vis;
        for (size_t k = 0; k < o.behaviours_.size(); ++k) {
            Behaviour& b = *o.behaviours_[k];
            if (!b.enabled || !b.started_ || o.destroyed_) continue;
            if (vis)
                b.onBecameVisible();
            else
                b.onBecameInvisible();
        }
    }
}

void App::pause(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    mixer_.pause(paused);
    forEachLive([&](Behaviour& b) { b.onAppPause(paused); });
}

void App::freeDestroyed() {
    if (doomed_.empty()) return;
    std::vector<GameObject*> doomed;
    doomed.swap(doomed_);
    for (GameObject* o : doomed)
        for (auto& b : o->behaviours_)
            if (b->created_) b->onDestroy();
    // onDestroy may destroy more; those go in this frame too.
    while (!doomed_.empty()) {
        std::vector<GameObject*> more;
        more.swap(doomed_);
        for (GameObject* o : more)
            for (auto& b : o->behaviours_)
                if (b->created_) b->onDestroy();
        doomed.insert(doomed.end(), more.begin(), more.end());
    }
    for (GameObject* o : doomed) {
        for (auto& b : o->behaviours_) {
            Behaviour* raw = b.get();
            auto& v = byType_[typeid(*raw)];
            v.erase(std::remove(v.begin(), v.end(), raw), v.end());
            stopRoutines(*raw);
            raw->started_ = true; // never again picked for a first frame
        }
        o->transform().setParent(nullptr, false);
        // Children keep their parent link until they are freed themselves; cut it now so
        // nothing walks into a freed parent.
        for (Transform* c : std::vector<Transform*>(o->transform().children()))
            c->setParent(nullptr, false);
    }
    std::erase_if(order_, [](Behaviour* b) { return b->object_->destroyed_; });
    std::erase_if(unstarted_, [](const Behaviour* b) { return b->object_->destroyed_; });
    std::erase_if(emitters_, [](const Emitter& e) { return e.obj->destroyed_; });
    std::erase_if(animated_, [](GameObject* o) { return o->destroyed_; });
    auto gone = [](const GameObject* o) { return o->destroyed_; };
    std::erase_if(sprited_, gone);
    std::erase_if(listeners_, gone);
    std::erase_if(newListeners_, gone);
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
}

} // namespace hd
