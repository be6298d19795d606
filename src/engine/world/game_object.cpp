/*
 * Gives a scene object its optional parts on request and tells the app's shared registry about the
 * changes its passes rely on. The first request for a sprite, emitter or animator also enters the
 * object in the matching list there, and a tag change refiles it. Activity is worked out up the
 * parent chain and cached, while measuring marks spread both up and down the tree. The behaviour
 * calls further down reach the app through the owning object, and named handlers are found by
 * having the behaviour list them to a visitor.
 */
#include "world/game_object.h"

#include "base/log.h"
#include "media/audio.h"
#include "media/particles.h"
#include "physics/physics.h"
#include "world/animator.h"
#include "world/app.h"
#include "world/behaviour.h"

namespace hd {

GameObject::GameObject(App& app, uint64_t id, std::string name)
    : app_(app), transform_(*this), id_(id), name_(std::move(name)) {}

// Defined here because the header only forward-declares some of the part types, and their owning
// pointers need the complete types to delete them.
GameObject::~GameObject() = default;

void GameObject::setTag(std::string_view tag) {
    if (tag_.name() != tag) setTag(Tag(tag));
}

void GameObject::setTag(Tag tag) {
    if (tag_ == tag) return;
    // The old tag is kept because the object already bears the new one when the index is told.
    Tag old = tag_;
    tag_ = tag;
    app_.objects_.retag(*this, old);
}

void GameObject::learnActive() const {
    GameObject* p = parent();
    // The parent is asked even when the own flag is off, so a known flag has only known ones above
    // it. forgetActive relies on this, as it stops at the first unknown object. An active child of
    // an inactive parent gets true && false, so false.
    bool above = p ? p->activeInHierarchy() : true;
    activeInHierarchy_ = active_ && above;
    activeKnown_ = true;
}

void GameObject::setActive(bool active) {
    app_.setActive(*this, active);
}

void GameObject::measureAllAgain() {
    if (GameObject* p = parent()) p->measureAgain();
    // The way down cannot stop at an object already stale: staleness vouches for those above it,
    // not for those below.
    auto down = [](auto& self, GameObject& o) -> void {
        o.measureStale_ = true;
        for (Transform* c : o.transform_.children())
            self(self, c->gameObject());
    };
    down(down, *this);
}

void GameObject::noteMoved() {
    if (inMoved_) return;
    inMoved_ = true;
    app_.objects_.addMoved(*this);
}

SpriteRenderer& GameObject::addSprite() {
    if (!sprite_) {
        sprite_ = std::make_unique<SpriteRenderer>();
        app_.objects_.addSprited(*this);
        sprite_->setOwner(this);
        transform_.watched_ = true;
        // A new sprite has not moved, so it is put on the moved list by hand for the next pass to
        // read it.
        noteMoved();
    }
    return *sprite_;
}

Camera& GameObject::addCamera() {
    if (!camera_) camera_ = std::make_unique<Camera>();
    return *camera_;
}

// Every UI part is made on first ask and kept, like the sprite.
template <class T> static T& part(std::unique_ptr<T>& slot) {
    if (!slot) slot = std::make_unique<T>();
    return *slot;
}
Canvas& GameObject::addCanvas() {
    return part(canvas_);
}
RectTransform& GameObject::addRect() {
    return part(rect_);
}
TextWidget& GameObject::addText() {
    return part(text_);
}
ImageWidget& GameObject::addImage() {
    return part(image_);
}
Button& GameObject::addButton() {
    return part(button_);
}
Toggle& GameObject::addToggle() {
    return part(toggle_);
}
Slider& GameObject::addSlider() {
    return part(slider_);
}

RigidBody& GameObject::addBody(const BodyDef& def) {
    // The new body is made before the assignment frees the old one, so references to the first
    // body end here. It starts enabled only if the object is shown and not marked destroyed.
    body_ = app_.physics().createBody(transform_, this, def, activeInHierarchy() && !destroyed_);
    transform_.hasBody_ = true;
    return *body_;
}

AudioSource& GameObject::addAudio() {
    if (!audio_) audio_ = std::make_unique<AudioSource>(*this, *this, app_.mixer_);
    return *audio_;
}

// The multiplier is odd, so the wrapping product differs for every id: id 0 leaves the app's seed
// as it is, id 1 flips the bits set in the multiplier.
ParticleSystem& GameObject::addParticles() {
    if (!particles_) {
        particles_ = std::make_unique<ParticleSystem>();
        // Spread the ids over the seed's bits: neighbouring objects get unrelated sequences.
        particles_->seed(app_.config_.seed ^ (id_ * 0x9E3779B97F4A7C15ULL));
        app_.objects_.addEmitter(*this, app_.time_.frameCount());
    }
    return *particles_;
}

Animator& GameObject::addAnimator(AnimatorController controller) {
    // Tested before the slot is filled, so that replacing a controller does not list the object
    // twice.
    if (!animator_) app_.objects_.addAnimated(*this);
    animator_ = std::make_unique<Animator>(std::move(controller));
    return *animator_;
}

// ---- Behaviour conveniences ----

App& Behaviour::app() const {
    // The owner is null until the behaviour is attached, so neither this nor the calls built on it
    // can be used in a behaviour's constructor.
    return object_->app();
}
Time& Behaviour::time() const {
    return app().time();
}
Input& Behaviour::input() const {
    return app().input();
}
Random& GameObject::random() const {
    // The nearest stream wins. Siblings without their own share the parent's, so the order of
    // their draws decides which numbers each gets.
    for (const GameObject* o = this; o; o = o->parent())
        if (o->random_) return *o->random_;
    return app_.random();
}
Random& Behaviour::random() const {
    return object_->random();
}
unsigned Behaviour::startRoutine(Routine r) {
    return app().startRoutine(*this, std::move(r));
}
void Behaviour::stopRoutine(unsigned id) {
    app().stopRoutine(id);
}
void Behaviour::stopAllRoutines() {
    app().stopRoutines(*this);
}
void Behaviour::callLater(float s, std::function<void()> fn) {
    app().callLater(*this, s, std::move(fn));
}

namespace {

// The first handler of each kind with the wanted name.
struct HandlerFinder : HandlerBinder {
    using HandlerBinder::operator();
    // A reference, so the finder must not outlive the name it was given.
    const std::string& wanted;
    std::function<void()> plain;
    std::function<void(bool)> onBool;
    std::function<void(float)> onFloat;
    explicit HandlerFinder(const std::string& w) : wanted(w) {}
    void operator()(const char* n, std::function<void()> h) override {
        if (!plain && wanted == n) plain = std::move(h);
    }
    void operator()(const char* n, std::function<void(bool)> h) override {
        if (!onBool && wanted == n) onBool = std::move(h);
    }
    void operator()(const char* n, std::function<void(float)> h) override {
        if (!onFloat && wanted == n) onFloat = std::move(h);
    }
};

} // namespace

std::function<void()> Behaviour::handler(const std::string& name) {
    HandlerFinder finder(name);
    handlers(finder);
    // Moved explicitly, since a member of a local is otherwise copied on return. It is empty when
    // no name matched.
    return std::move(finder.plain);
}

std::function<void(bool)> Behaviour::boolHandler(const std::string& name) {
    HandlerFinder finder(name);
    handlers(finder);
    return std::move(finder.onBool);
}

std::function<void(float)> Behaviour::floatHandler(const std::string& name) {
    HandlerFinder finder(name);
    handlers(finder);
    return std::move(finder.onFloat);
}

bool Behaviour::invoke(const std::string& name, float seconds) {
    // Looked up now, not when the delay ends, and among plain handlers only: a name bound just to
    // a bool or float handler counts as missing.
    std::function<void()> h = handler(name);
    if (!h) {
        log::write("invoke: no handler '" + name + "' on " + gameObject().name());
        return false;
    }
    // Even a delay of 0 goes through callLater, so true means scheduled, not done.
    callLater(seconds, std::move(h));
    return true;
}

} // namespace hd
