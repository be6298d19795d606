#pragma once
// Scene objects: a name, a tag, an active flag, a placement, optional sprite, camera, sound,
// particles, animator and physics body, and the behaviours that give it a role.
#include "base/ref.h"
#include "media/audio.h"
#include "media/sprite.h"
#include "world/tag.h"
#include "world/transform.h"
#include "world/ui.h"
#include "world/ui_controls.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace hd {

class Animator;
struct AnimatorController;
class App;
class Behaviour;
class ParticleSystem;
class RigidBody;
class Random;

// Its sounds ask it through AudioOwner whether it is in the world.
class GameObject final : public AudioOwner, public SpriteOwner {
public:
    GameObject(App& app, uint64_t id, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    App& app() const { return app_; }
    uint64_t id() const { return id_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_.name(); }
    Tag tagId() const { return tag_; }
    // Both keep the tag index current and are free when the tag is unchanged.
    void setTag(std::string_view tag);
    void setTag(Tag tag);
    bool compareTag(std::string_view tag) const { return tag_.name() == tag; }
    bool compareTag(Tag tag) const { return tag_ == tag; }

    bool activeSelf() const { return active_; }
    // Kept while nothing on the chain above is shown, hidden or re-parented.
    bool activeInHierarchy() const {
        if (!activeKnown_) learnActive();
        return activeInHierarchy_;
    }
    void setActive(bool active);

    // Marked for destruction (reads as absent through every Ref from then on).
    bool destroyed() const { return destroyed_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const {
        Transform* p = transform_.parent();
        return p ? &p->gameObject() : nullptr;
    }

    SpriteRenderer* sprite() const { return sprite_.get(); }
    SpriteRenderer& addSprite();
    Camera* camera() { return camera_.get(); }
    Camera& addCamera();
    RigidBody* body() { return body_.get(); }
    // A second body replaces the first.
    RigidBody& addBody(const BodyDef& def);
    // UI parts: a canvas on a root object, boxes and widgets on the objects below it.
    Canvas* canvas() const { return canvas_.get(); }
    Canvas& addCanvas();
    RectTransform* rect() const { return rect_.get(); }
    RectTransform& addRect();
    TextWidget* text() const { return text_.get(); }
    TextWidget& addText();
    ImageWidget* image() const { return image_.get(); }
    ImageWidget& addImage();
    Button* button() const { return button_.get(); }
    Button& addButton();
    Toggle* toggle() const { return toggle_.get(); }
    Toggle& addToggle();
    Slider* slider() const { return slider_.get(); }
    Slider& addSlider();
    AudioSource* audio() { return audio_.get(); }
    AudioSource& addAudio();
    ParticleSystem* particles() { return particles_.get(); }
    // Seeded from the app's seed and this object's id, so headless runs repeat exactly.
    ParticleSystem& addParticles();
    Animator* animator() const { return animator_.get(); }
    // A second controller replaces the first.
    Animator& addAnimator(AnimatorController controller);

    template <class T> T* behaviour() const {
        for (auto& b : behaviours_)
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

    // The draws its behaviours take, and those of the objects below it: its own stream when it
    // was given one at instantiation, else its parent's, up to the app's.
    Random& random() const;
    void setRandom(std::shared_ptr<Random> stream) { random_ = std::move(stream); }

    Ref<GameObject> ref() { return Ref<GameObject>(this, alive_); }
    const std::shared_ptr<Liveness>& liveness() const { return alive_; }

private:
    friend class App;
    friend class SceneBuilder;
    friend class Transform;
    friend class ViewRows;
    void learnActive() const;
    // A watched placement went stale: its sprite may have moved.
    void noteMoved();
    // What the visibility pass measured here and below must be measured again: for this
    // object and those above it (a sprite moved, turned, showed or hid, or went), or for
    // everything below it as well (shown or hidden, or hung elsewhere).
    void measureAgain() {
        for (GameObject* g = this; g && !g->measureStale_; g = g->parent())
            g->measureStale_ = true;
    }
    void measureAllAgain();
    void spriteShownChanged() override { measureAgain(); }
    bool audioShown() const override { return activeInHierarchy(); }
    bool audioDestroyed() const override { return destroyed_; }
    // As with placements, an unknown flag has only unknown ones below it.
    void forgetActive() {
        if (!activeKnown_) return;
        activeKnown_ = false;
        for (Transform* c : transform_.children())
            c->gameObject().forgetActive();
    }

    // What every frame's passes read comes first, so one object costs them few cache lines.
    App& app_;
    bool active_ = true;
    mutable bool activeKnown_ = false;
    mutable bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    bool persistent_ = false;   // kept across scene changes
    bool visible_ = false;      // inside the camera's view at the last check
    uint64_t createdFrame_ = 0; // frame count when created; visibility starts a frame later
    bool boundsShown_ = false;  // the last measure found a shown sprite here or below
    vec2 boundsMin_{0, 0}, boundsMax_{0, 0};
    // What the visibility pass keeps between frames. The reach: where the own sprite can
    // be at any turn (a square about the placement, as wide as the sprite's diagonal). The
    // room, for objects with behaviours: a box holding the reach of every sprite here or
    // below, never too small and at times too big, by which the object is filed in the
    // view rows.
    bool inMoved_ = false; // in the list of moved sprites that the next pass reads
    // Nothing here or below changed since the last measure while this is false; a stale
    // object has only stale ones above it.
    bool measureStale_ = true;
    bool filed_ = false;   // in the view rows (or the tall list)
    uint64_t candidatePass_ = 0;
    vec2 reachLo_{0, 0}, reachHi_{0, 0};
    vec2 roomLo_{0, 0}, roomHi_{0, 0};
    bool tall_ = false;          // filed in the tall list, not by rows
    int rowLo_ = 0, rowHi_ = -1; // the rows it is filed under (none for an empty room)
    std::shared_ptr<Random> random_; // own draws, given at instantiation (rare)
    std::unique_ptr<SpriteRenderer> sprite_;
    // The own sprite's world box, kept while nothing moved (most of the shaft stands still).
    struct SpriteBox {
        uint64_t stamp = ~uint64_t(0);
        const Transform* parent = nullptr;
        vec2 size{0, 0};
        vec2 lo{0, 0}, hi{0, 0};
    } spriteBox_;
    Transform transform_;
    uint64_t id_;
    std::string name_;
    Tag tag_;
    std::unique_ptr<Camera> camera_;
    std::unique_ptr<RigidBody> body_;
    std::unique_ptr<Canvas> canvas_;
    std::unique_ptr<RectTransform> rect_;
    std::unique_ptr<TextWidget> text_;
    std::unique_ptr<ImageWidget> image_;
    std::unique_ptr<Button> button_;
    std::unique_ptr<Toggle> toggle_;
    std::unique_ptr<Slider> slider_;
    std::unique_ptr<AudioSource> audio_;
    std::unique_ptr<ParticleSystem> particles_;
    std::unique_ptr<Animator> animator_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    // The token every Ref, subscription and routine of this object watches. It lives in the
    // object itself, so its address names the object until the object is freed: a destroyed
    // object's onDestroy still finds its own liveness (to cancel what it asked for) though
    // every handle to it already reads absent.
    Liveness life_;
    std::shared_ptr<Liveness> alive_{&life_, [](Liveness*) {}};
};

} // namespace hd
