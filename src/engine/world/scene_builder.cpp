// Builds objects from scene and template data (assets/scenes, assets/templates). The
// builder walks the tree; what each component's data must be is in scene_readers.
// A template's first whole build (its trial, or its first copy) also keeps what it read as
// the template's prototype, and every later copy is made from that: the shaft places dozens
// of chunks a minute, and walking their data each time made the slowest frames. Checking
// stays with the reading; a copy checks only what depends on where it lands and on the scene
// (bodies inside the world, objects its fields name).
#include "base/log.h"
#include "base/message.h"
#include "base/off_thread.h"
#include "world/app.h"
#include "world/notice.h"
#include "world/scene_readers.h"

#include "media/particles.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <set>

namespace hd {

using nlohmann::json;
using namespace hd::data;

namespace {

template <class T> void copyValue(const void* from, void* to) {
    *static_cast<T*>(to) = *static_cast<const T*>(from);
}
using CopyValue = void (*)(const void*, void*);

enum class RefKind { None, One, List };

// Where each field a behaviour declares lives, in the order it declares them.
class FieldSlots : public FieldBinder {
public:
    struct Slot {
        const char* name;
        void* at;
        CopyValue copy;
        RefKind refs;
    };
    std::vector<Slot> slots;

    void operator()(const char* n, int& v) override { add(n, v); }
    void operator()(const char* n, float& v) override { add(n, v); }
    void operator()(const char* n, bool& v) override { add(n, v); }
    void operator()(const char* n, std::string& v) override { add(n, v); }
    void operator()(const char* n, Color& v) override { add(n, v); }
    void operator()(const char* n, vec2& v) override { add(n, v); }
    void operator()(const char* n, vec3& v) override { add(n, v); }
    void operator()(const char* n, TemplateRef& v) override { add(n, v); }
    void operator()(const char* n, PictureRef& v) override { add(n, v); }
    void operator()(const char* n, ClipRef& v) override { add(n, v); }
    void operator()(const char* n, Material& v) override { add(n, v); }
    void operator()(const char* n, Ref<GameObject>& v) override { add(n, v, RefKind::One); }
    void operator()(const char* n, std::vector<int>& v) override { add(n, v); }
    void operator()(const char* n, std::vector<float>& v) override { add(n, v); }
    void operator()(const char* n, std::vector<Color>& v) override { add(n, v); }
    void operator()(const char* n, std::vector<TemplateRef>& v) override { add(n, v); }
    void operator()(const char* n, std::vector<PictureRef>& v) override { add(n, v); }
    void operator()(const char* n, std::vector<ClipRef>& v) override { add(n, v); }
    void operator()(const char* n, std::vector<Ref<GameObject>>& v) override {
        add(n, v, RefKind::List);
    }

private:
    template <class T> void add(const char* n, T& v, RefKind refs = RefKind::None) {
        slots.push_back({n, &v, &copyValue<T>, refs});
    }
};

// An object a field names: found anew for every copy, in the copy or the scene.
struct NamedRef {
    size_t index = 0; // in a list of references
    std::string name;
    std::string where;
};

// A field the data gave a value, kept in the prototype's own behaviour.
struct PreparedField {
    const char* name;
    const void* from;
    CopyValue copy;
    std::vector<NamedRef> refs; // what the references among the value name
};

struct PreparedBehaviour {
    const BehaviourRegistry::Factory* factory = nullptr;
    std::optional<bool> enabled;
    std::unique_ptr<Behaviour> values; // holds the fields as the data set them
    std::vector<PreparedField> fields; // those the data set, in declaration order
};

// What the sound settings of an object are (the source itself belongs to its object).
struct PreparedAudio {
    ClipRef clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool enabled = true;
};

// The settings a particles reader fills in, not the particles alive or the generator.
void copyParticleSettings(ParticleSystem& to, const ParticleSystem& from) {
    to.rate = from.rate;
    to.burst = from.burst;
    to.duration = from.duration;
    to.playOnAwake = from.playOnAwake;
    to.maxParticles = from.maxParticles;
    to.lifetime = from.lifetime;
    to.speed = from.speed;
    to.spread = from.spread;
    to.direction = from.direction;
    to.gravity = from.gravity;
    to.startSize = from.startSize;
    to.endSize = from.endSize;
    to.startColor = from.startColor;
    to.endColor = from.endColor;
    to.worldSpace = from.worldSpace;
    to.material = from.material;
    to.order = from.order;
}

} // namespace

// One object of a template as its data was read and checked, or one template placed in it:
// everything a copy needs, so making one reads no data.
struct PreparedNode {
    // ---- a template placed here ----
    bool instance = false;
    vec3 position{0};
    quat rotation{1, 0, 0, 0};
    int repeat = 1;
    vec3 step{0};
    std::string rename;
    std::optional<bool> activeOverride;
    std::unique_ptr<PreparedNode> copy; // the placed template's root

    // ---- an object ----
    std::string name;
    std::string where; // for what can still go wrong where a copy lands
    std::optional<Tag> tag;
    std::optional<vec3> scale;
    std::optional<bool> active;
    bool persistent = false;
    std::optional<SpriteRenderer> sprite; // shown, and told whether to hide once it has an owner
    bool spriteShown = true;
    std::optional<Camera> camera;
    std::optional<Canvas> canvas;
    std::optional<RectTransform> rect;
    std::optional<TextWidget> text;
    std::optional<ImageWidget> image;
    std::optional<Button> button;
    std::optional<Toggle> toggle;
    std::optional<Slider> slider;
    std::optional<PreparedAudio> audio;
    std::unique_ptr<ParticleSystem> particles; // its settings
    std::optional<AnimatorController> animator;
    std::vector<std::unique_ptr<PreparedBehaviour>> behaviours;
    std::vector<std::unique_ptr<PreparedNode>> children;
    bool hasBody = false;
    BodyDef body;
    std::vector<read::ColliderData> colliders;
    std::optional<read::HingeData> hinge;
};

struct Prototype {
    PreparedNode root;
};

// One build: a scene's objects or one template's copy. Objects are made first, then the
// behaviours get their fields (so references between them resolve), then onCreate runs.
class SceneBuilder {
public:
    // Deeper than any layout needs, and far from what the stack holds.
    static constexpr int kMaxDepth = 64;
    // One scene or one template copy, `repeat` counted: the largest chunk has a few dozen.
    static constexpr size_t kMaxObjects = 1000;
    static constexpr int kMaxRepeat = 1000;
    // Behaviours and colliders on one object, and in one build as objects are: ours have one
    // or two on an object and a few dozen in a build. Past these, one list could make every
    // frame crawl or fill the memory on its own, once for each copy the shaft places.
    static constexpr size_t kMaxPerObject = 16;
    static constexpr size_t kMaxBehaviours = 1000;
    static constexpr size_t kMaxColliders = 1000;
    // Where a body may be: Box2D keeps about a decimetre of precision this far out.
    static constexpr float kMaxWorld = 1e6f;

    SceneBuilder(App& app, std::string file) : app_(app), file_(file), topFile_(std::move(file)) {}

    // `into`, when given, keeps what the data said for later copies.
    GameObject& build(const json& j, GameObject* parent, const std::string& path,
                      const vec3* position = nullptr, const quat* rotation = nullptr,
                      PreparedNode* into = nullptr) {
        std::string where = placeOf(path);
        if (!j.is_object()) throw DataError(where + ": expected an object, got " + describe(j));
        // Children and template instances both nest; either could be written to any depth.
        if (++depth_ > kMaxDepth)
            throw DataError(where + ": objects nest more than " + std::to_string(kMaxDepth) +
                            " deep (does a template contain itself?)");
        GameObject& o = j.contains("template")
                            ? buildInstance(j, parent, path, into)
                            : buildObject(j, parent, path, position, rotation, into);
        --depth_;
        return o;
    }

    // A copy of what an earlier build read: the same objects in the same order, and what
    // depends on where the copy lands or on the scene checked again.
    GameObject& make(const PreparedNode& n, GameObject* parent, const vec3* position = nullptr,
                     const quat* rotation = nullptr) {
        return n.instance ? makeInstance(n, parent) : makeObject(n, parent, position, rotation);
    }

    // Fields, hinges, then onCreate of every behaviour made by this build, in order (a trial
    // build stops before onCreate).
    void finish(bool create = true) {
        for (auto& f : fieldJobs_) {
            read::Fields binder(app_, *f.data, f.where, &refs_);
            f.behaviour->fields(binder);
            binder.finish();
            if (f.into) prepareFields(*f.into, *f.data, f.where);
        }
        for (auto& c : copyJobs_) {
            CopyFields binder(c.from->fields, madeRefs_);
            c.behaviour->fields(binder);
        }
        for (auto& r : refs_)
            *r.slot = findRef(r.name, r.where);
        for (auto& r : madeRefs_)
            *r.slot = findRef(*r.name, *r.where);
        // Controls name their handlers' objects like fields do: in this build, else in the
        // scene (a persistent object from an earlier scene counts).
        for (auto& c : controls_)
            read::controlTargets(*c.obj, c.where, [&](const std::string& name) {
                GameObject* target = madeNamed(name);
                return target ? target : app_.find(name);
            });
        for (auto& h : hinges_) {
            if (!h.data.connected.empty()) {
                GameObject* other = madeNamed(h.data.connected);
                if (!other || !other->body())
                    throw DataError(h.where + ": connected: no object with a body named '" +
                                    shown(h.data.connected) + "'");
                // Box2D asserts on a joint between a body and itself.
                if (other == h.obj)
                    throw DataError(h.where + ": connected: an object cannot be hinged to itself");
                h.data.def.connected = other->body();
            }
            h.obj->body()->addHinge(h.data.def);
        }
        if (!create) return;
        for (auto& f : fieldJobs_) {
            f.behaviour->created_ = true;
            f.behaviour->onCreate();
        }
        for (auto& c : copyJobs_) {
            c.behaviour->created_ = true;
            c.behaviour->onCreate();
        }
    }

    // Undo a build that failed half-way, so bad data leaves nothing behind.
    void abandon() {
        for (GameObject* o : made_)
            if (!o->destroyed()) app_.markDestroyed(*o);
        made_.clear();
    }

    const std::vector<GameObject*>& made() const { return made_; }

    // A template's prototype, once a whole build of it has been read.
    static const Prototype* prototypeOf(const App& app, const Template& t) {
        auto it = app.prototypes_.find(t.serial);
        return it == app.prototypes_.end() ? nullptr : it->second.get();
    }
    static void keep(App& app, const Template& t, std::unique_ptr<Prototype> p) {
        app.prototypes_.emplace(t.serial, std::move(p));
    }

private:
    // The file, and the object path within it once there is one.
    std::string placeOf(const std::string& path) const {
        if (path.empty()) return file_;
        // A deep path keeps its end, which says where to look.
        constexpr size_t kLongest = 120;
        if (path.size() <= kLongest) return file_ + ": " + shown(path);
        return file_ + ": ..." + shown(path.substr(path.size() - kLongest));
    }

    // A list of `count` behaviours or colliders on the object at `where`, after the `made`
    // this build has so far.
    void capped(size_t count, size_t made, size_t most, const char* what,
                const std::string& where) const {
        if (count > kMaxPerObject)
            throw DataError(where + ": " + what + ": more than " + std::to_string(kMaxPerObject) +
                            " on one object");
        if (made + count > most)
            throw DataError(topFile_ + ": more than " + std::to_string(most) + " " + what +
                            " in one build (a 'repeat' too large?), reached at " + where);
    }

    GameObject* madeNamed(const std::string& name) const {
        for (GameObject* o : made_)
            if (o->name() == name) return o;
        return nullptr;
    }

    Ref<GameObject> findRef(const std::string& name, const std::string& where) const {
        GameObject* target = madeNamed(name);
        if (!target) target = app_.find(name);
        if (!target) throw DataError(where + ": no object named '" + shown(name) + "'");
        return target->ref();
    }

    GameObject& createObject(const std::string& name, GameObject* parent,
                             const std::string& where) {
        if (made_.size() >= kMaxObjects)
            throw DataError(topFile_ + ": more than " + std::to_string(kMaxObjects) +
                            " objects in one build (a 'repeat' too large?), reached at " + where);
        GameObject& obj = app_.createObject(name, parent);
        made_.push_back(&obj);
        return obj;
    }

    GameObject& buildObject(const json& j, GameObject* parent, const std::string& path,
                            const vec3* position, const quat* rotation, PreparedNode* into) {
        static const std::set<std::string> keys = {
            "name",    "tag",    "active",    "position", "rotation",   "scale",    "sprite",
            "camera",  "body",   "colliders", "hinge",    "behaviours", "children", "persistent",
            "comment", "canvas", "rect",      "text",     "image",      "audio",    "particles",
            "button",  "toggle", "slider",    "animator"};
        std::string where = placeOf(path);
        onlyKeys(j, keys, where);
        std::string name = j.contains("name") ? text(j["name"], where + ": name") : "Object";
        where = placeOf(path.empty() ? name : path + "/" + name);
        GameObject& obj = createObject(name, parent, where);
        auto key = [&](const char* k) { return where + ": " + k; };
        if (j.contains("tag")) {
            obj.setTag(text(j["tag"], key("tag")));
            if (into) into->tag = obj.tagId();
        }
        Transform& t = obj.transform();
        // Read even where the caller places the copy itself, so bad data is bad everywhere.
        vec3 ownPosition = j.contains("position")
                               ? vector3(j["position"], key("position"), vec3(0), kCoordinate)
                               : vec3(0);
        quat ownRotation = j.contains("rotation") ? data::rotation(j["rotation"], key("rotation"))
                                                  : quat(1, 0, 0, 0);
        t.setLocalPosition(position ? *position : ownPosition);
        t.setLocalRotation(rotation ? *rotation : ownRotation);
        if (j.contains("scale"))
            t.setLocalScale(vector3(j["scale"], key("scale"), vec3(1), kScale));
        if (j.contains("active")) {
            obj.active_ = flag(j["active"], key("active"));
            obj.forgetActive();
        }
        if (j.contains("persistent") && flag(j["persistent"], key("persistent")))
            obj.persistent_ = true;
        if (into) {
            into->name = name;
            into->where = where;
            into->position = ownPosition;
            into->rotation = ownRotation;
            if (j.contains("scale")) into->scale = t.localScale();
            if (j.contains("active")) into->active = obj.active_;
            into->persistent = obj.persistent_;
        }
        if (j.contains("sprite")) read::sprite(app_, obj.addSprite(), j["sprite"], key("sprite"));
        if (j.contains("camera")) read::camera(obj.addCamera(), j["camera"], key("camera"));
        if (j.contains("canvas")) read::canvas(obj.addCanvas(), j["canvas"], key("canvas"));
        if (j.contains("rect")) read::rect(obj.addRect(), j["rect"], key("rect"));
        if (j.contains("text")) read::text(obj.addText(), j["text"], key("text"));
        if (j.contains("image")) read::image(app_, obj.addImage(), j["image"], key("image"));
        if (j.contains("button")) read::button(obj.addButton(), j["button"], key("button"));
        if (j.contains("toggle")) read::toggle(obj.addToggle(), j["toggle"], key("toggle"));
        if (j.contains("slider")) read::slider(obj.addSlider(), j["slider"], key("slider"));
        if (obj.button() || obj.toggle() || obj.slider()) controls_.push_back({&obj, where});
        if (j.contains("audio")) read::audio(app_, obj.addAudio(), j["audio"], key("audio"));
        if (j.contains("particles"))
            read::particles(app_, obj.addParticles(), j["particles"], key("particles"));
        if (into) prepareParts(*into, obj);
        // After the parts its tracks drive.
        if (j.contains("animator")) {
            AnimatorController c = read::animator(obj, j["animator"], key("animator"));
            if (into) into->animator = c;
            obj.addAnimator(std::move(c));
        }
        if (j.contains("behaviours")) behaviours(obj, j["behaviours"], where, into);
        if (j.contains("children")) {
            const json& kids = j["children"];
            if (!kids.is_array())
                throw DataError(key("children") + ": expected a list, got " + describe(kids));
            std::string childPath = path.empty() ? name : path + "/" + name;
            for (const json& k : kids) {
                PreparedNode* child = nullptr;
                if (into)
                    child = into->children.emplace_back(std::make_unique<PreparedNode>()).get();
                build(k, &obj, childPath, nullptr, nullptr, child);
            }
        }
        // Bodies last, once the placement (and the children's) is known.
        bool hasBody = j.contains("body") || j.contains("colliders");
        if (hasBody) body(obj, j, where, into);
        if (j.contains("hinge")) {
            if (!hasBody) throw DataError(key("hinge") + ": a hinge needs a body on its object");
            hinges_.push_back({&obj, read::hinge(j["hinge"], key("hinge")), key("hinge")});
            if (into) into->hinge = hinges_.back().data;
        }
        return obj;
    }

    // The parts the readers filled in on `obj`, kept as they are now.
    static void prepareParts(PreparedNode& n, GameObject& obj) {
        if (SpriteRenderer* s = obj.sprite()) {
            n.sprite = *s;
            n.spriteShown = s->visible();
            n.sprite->setOwner(nullptr);
            n.sprite->setVisible(true);
        }
        if (obj.camera()) n.camera = *obj.camera();
        if (obj.canvas()) n.canvas = *obj.canvas();
        if (obj.rect()) n.rect = *obj.rect();
        if (obj.text()) n.text = *obj.text();
        if (obj.image()) n.image = *obj.image();
        if (obj.button()) n.button = *obj.button();
        if (obj.toggle()) n.toggle = *obj.toggle();
        if (obj.slider()) n.slider = *obj.slider();
        if (AudioSource* a = obj.audio())
            n.audio =
                PreparedAudio{a->clip, a->volume, a->pitch, a->loop, a->playOnAwake, a->enabled};
        if (ParticleSystem* ps = obj.particles()) {
            n.particles = std::make_unique<ParticleSystem>();
            copyParticleSettings(*n.particles, *ps);
        }
    }

    // The behaviour's fields read once more, into a behaviour of the prototype's own: the
    // data was checked by the first reading, and references stay names.
    void prepareFields(PreparedBehaviour& b, const json& data, const std::string& where) {
        b.values = (*b.factory)();
        std::vector<read::PendingRef> refs;
        read::Fields binder(app_, data, where, &refs);
        b.values->fields(binder);
        FieldSlots slots;
        b.values->fields(slots);
        for (const FieldSlots::Slot& slot : slots.slots) {
            if (!binder.gave(slot.name)) continue;
            PreparedField f{slot.name, slot.at, slot.copy, {}};
            for (const read::PendingRef& r : refs) {
                if (slot.refs == RefKind::One && r.slot == slot.at) {
                    f.refs.push_back({0, r.name, r.where});
                } else if (slot.refs == RefKind::List) {
                    auto& list = *static_cast<std::vector<Ref<GameObject>>*>(slot.at);
                    if (r.slot >= list.data() && r.slot < list.data() + list.size())
                        f.refs.push_back(
                            {static_cast<size_t>(r.slot - list.data()), r.name, r.where});
                }
            }
            b.fields.push_back(std::move(f));
        }
    }

    GameObject& makeObject(const PreparedNode& n, GameObject* parent, const vec3* position,
                           const quat* rotation) {
        GameObject& obj = app_.createObject(n.name, parent);
        made_.push_back(&obj);
        if (n.tag) obj.setTag(*n.tag);
        Transform& t = obj.transform();
        t.setLocalPosition(position ? *position : n.position);
        t.setLocalRotation(rotation ? *rotation : n.rotation);
        if (n.scale) t.setLocalScale(*n.scale);
        if (n.active) {
            obj.active_ = *n.active;
            obj.forgetActive();
        }
        if (n.persistent) obj.persistent_ = true;
        if (n.sprite) {
            SpriteRenderer& s = obj.addSprite();
            s = *n.sprite;
            s.setOwner(&obj);
            s.setVisible(n.spriteShown);
        }
        if (n.camera) obj.addCamera() = *n.camera;
        if (n.canvas) obj.addCanvas() = *n.canvas;
        if (n.rect) obj.addRect() = *n.rect;
        if (n.text) obj.addText() = *n.text;
        if (n.image) obj.addImage() = *n.image;
        if (n.button) obj.addButton() = *n.button;
        if (n.toggle) obj.addToggle() = *n.toggle;
        if (n.slider) obj.addSlider() = *n.slider;
        if (obj.button() || obj.toggle() || obj.slider()) controls_.push_back({&obj, n.where});
        if (n.audio) {
            AudioSource& a = obj.addAudio();
            a.clip = n.audio->clip;
            a.volume = n.audio->volume;
            a.pitch = n.audio->pitch;
            a.loop = n.audio->loop;
            a.playOnAwake = n.audio->playOnAwake;
            a.enabled = n.audio->enabled;
        }
        if (n.particles) copyParticleSettings(obj.addParticles(), *n.particles);
        if (n.animator) obj.addAnimator(*n.animator);
        for (const auto& b : n.behaviours) {
            std::unique_ptr<Behaviour> beh = (*b->factory)();
            if (b->enabled) beh->enabled = *b->enabled;
            Behaviour* raw = beh.get();
            app_.attach(obj, std::move(beh));
            copyJobs_.push_back({raw, b.get()});
        }
        for (const auto& c : n.children)
            make(*c, &obj);
        if (n.hasBody) {
            checkInWorld(obj, n.where);
            RigidBody& rb = obj.addBody(n.body);
            for (const auto& c : n.colliders) {
                Collider& made = rb.addCollider(c.def);
                if (!c.enabled) made.setEnabled(false);
            }
        }
        if (n.hinge) hinges_.push_back({&obj, *n.hinge, n.where + ": hinge"});
        return obj;
    }

    GameObject& makeInstance(const PreparedNode& n, GameObject* parent) {
        GameObject* first = nullptr;
        for (int i = 0; i < n.repeat; ++i) {
            vec3 p = n.position + n.step * static_cast<float>(i);
            GameObject& o = make(*n.copy, parent, &p, &n.rotation);
            if (!n.rename.empty()) o.setName(n.rename);
            if (n.activeOverride) {
                o.active_ = *n.activeOverride;
                o.forgetActive();
                app_.refreshBodies(o);
            }
            if (!first) first = &o;
        }
        return *first;
    }

    GameObject& buildInstance(const json& j, GameObject* parent, const std::string& path,
                              PreparedNode* into) {
        std::string where = placeOf(path);
        static const std::set<std::string> keys = {"template", "name", "position", "rotation",
                                                   "repeat",   "step", "active",   "comment"};
        onlyKeys(j, keys, where);
        std::string name = text(j["template"], where + ": template");
        where += (path.empty() ? ": " : "/") + std::string("(template ") + shown(name) + ")";
        const Template* t;
        try {
            t = &app_.assets().templ(name);
        } catch (const DataError& e) {
            throw DataError(where + ": " + e.what());
        }
        // A template that holds itself, directly or through others, would nest for ever: say
        // which one, rather than only how deep it went.
        if (std::find(building_.begin(), building_.end(), t) != building_.end())
            throw DataError(where + ": template " + quote(name) + " contains itself");
        vec3 pos = j.contains("position")
                       ? vector3(j["position"], where + ": position", vec3(0), kCoordinate)
                       : vec3(0);
        quat rot = j.contains("rotation") ? data::rotation(j["rotation"], where + ": rotation")
                                          : quat(1, 0, 0, 0);
        int repeat =
            j.contains("repeat") ? wholeInt(j["repeat"], where + ": repeat", 1, kMaxRepeat) : 1;
        vec3 step = j.contains("step") ? vector3(j["step"], where + ": step", vec3(0), kCoordinate)
                                       : vec3(0);
        // Every copy must stay inside the world, the last one too.
        vec3 last = pos + step * static_cast<float>(repeat - 1);
        for (int i = 0; i < 3; ++i)
            if (std::abs(last[i]) > kMaxCoordinate)
                throw DataError(where + ": step: the last copy lies outside the world");
        std::string rename = j.contains("name") ? text(j["name"], where + ": name") : "";
        std::optional<bool> active;
        if (j.contains("active")) active = flag(j["active"], where + ": active");
        if (into) {
            into->instance = true;
            into->position = pos;
            into->rotation = rot;
            into->repeat = repeat;
            into->step = step;
            into->rename = rename;
            into->activeOverride = active;
            into->copy = std::make_unique<PreparedNode>();
        }
        GameObject* first = nullptr;
        std::string savedFile = file_;
        file_ = t->file;
        building_.push_back(t);
        for (int i = 0; i < repeat; ++i) {
            vec3 p = pos + step * static_cast<float>(i);
            // The copies are alike: what the first one read stands for all of them.
            PreparedNode* copy = into && i == 0 ? into->copy.get() : nullptr;
            GameObject& o = build(t->data, parent, "", &p, &rot, copy);
            if (!rename.empty()) o.setName(rename);
            if (active) {
                // The bodies below were made for the template's own state: follow the override.
                o.active_ = *active;
                o.forgetActive();
                app_.refreshBodies(o);
            }
            if (!first) first = &o;
        }
        building_.pop_back();
        file_ = savedFile;
        return *first;
    }

    void behaviours(GameObject& obj, const json& list, const std::string& where,
                    PreparedNode* into) {
        if (!list.is_array())
            throw DataError(where + ": behaviours: expected a list, got " + describe(list));
        capped(list.size(), fieldJobs_.size(), kMaxBehaviours, "behaviours", where);
        for (const json& b : list) {
            if (!b.is_object() || !b.contains("type") || !b["type"].is_string())
                throw DataError(where + ": a behaviour needs a \"type\"");
            std::string type = b["type"].get<std::string>();
            std::string at = where + ": behaviour '" + shown(type) + "'";
            onlyKeys(b, {"type", "fields", "enabled"}, at);
            const BehaviourRegistry::Factory* factory = app_.registry().factory(type);
            if (!factory) throw DataError(where + ": unknown behaviour '" + shown(type) + "'");
            std::unique_ptr<Behaviour> beh = (*factory)();
            PreparedBehaviour* kept = nullptr;
            if (into) {
                kept = into->behaviours.emplace_back(std::make_unique<PreparedBehaviour>()).get();
                kept->factory = factory;
            }
            if (b.contains("enabled")) {
                beh->enabled = flag(b["enabled"], at + ": enabled");
                if (kept) kept->enabled = beh->enabled;
            }
            static const json empty = json::object();
            const json* fields = b.contains("fields") ? &b["fields"] : &empty;
            if (!fields->is_object())
                throw DataError(at + ": fields: expected an object, got " + describe(*fields));
            Behaviour* raw = beh.get();
            app_.attach(obj, std::move(beh));
            fieldJobs_.push_back({raw, fields, at, kept});
        }
    }

    void body(GameObject& obj, const json& j, const std::string& where, PreparedNode* into) {
        BodyDef def = j.contains("body") ? read::body(j["body"], where + ": body") : BodyDef{};
        // Read every collider before Box2D sees the first.
        std::vector<read::ColliderData> colliders;
        if (j.contains("colliders")) {
            const json& cs = j["colliders"];
            if (!cs.is_array())
                throw DataError(where + ": colliders: expected a list, got " + describe(cs));
            capped(cs.size(), colliders_, kMaxColliders, "colliders", where);
            colliders_ += cs.size();
            for (size_t i = 0; i < cs.size(); ++i)
                colliders.push_back(
                    read::collider(cs[i], where + ": colliders[" + std::to_string(i) + "]"));
        }
        checkInWorld(obj, where);
        if (into) {
            into->hasBody = true;
            into->body = def;
            into->colliders = colliders;
        }
        RigidBody& rb = obj.addBody(def);
        for (const auto& c : colliders) {
            Collider& made = rb.addCollider(c.def);
            if (!c.enabled) made.setEnabled(false);
        }
    }

    // The object's world placement comes from data checked before, but a parent's scale or
    // a deep chain of offsets can still add up past the world's bounds, and a copy lands
    // wherever the game puts it.
    static void checkInWorld(GameObject& obj, const std::string& where) {
        vec3 p = obj.transform().position();
        if (!(std::abs(p.x) <= kMaxWorld && std::abs(p.y) <= kMaxWorld))
            throw DataError(where + ": position: the body lies outside the world");
    }

    // A prepared behaviour's fields copied into a new one; its references are left to be
    // found, in the order the fields are declared.
    struct MadeRef {
        Ref<GameObject>* slot;
        const std::string* name;
        const std::string* where;
    };
    class CopyFields : public FieldBinder {
    public:
        CopyFields(const std::vector<PreparedField>& fields, std::vector<MadeRef>& refs)
            : fields_(fields), refs_(refs) {}
        void operator()(const char* n, int& v) override { put(n, v); }
        void operator()(const char* n, float& v) override { put(n, v); }
        void operator()(const char* n, bool& v) override { put(n, v); }
        void operator()(const char* n, std::string& v) override { put(n, v); }
        void operator()(const char* n, Color& v) override { put(n, v); }
        void operator()(const char* n, vec2& v) override { put(n, v); }
        void operator()(const char* n, vec3& v) override { put(n, v); }
        void operator()(const char* n, TemplateRef& v) override { put(n, v); }
        void operator()(const char* n, PictureRef& v) override { put(n, v); }
        void operator()(const char* n, ClipRef& v) override { put(n, v); }
        void operator()(const char* n, Material& v) override { put(n, v); }
        void operator()(const char* n, Ref<GameObject>& v) override {
            if (const PreparedField* f = put(n, v))
                for (const NamedRef& r : f->refs)
                    refs_.push_back({&v, &r.name, &r.where});
        }
        void operator()(const char* n, std::vector<int>& v) override { put(n, v); }
        void operator()(const char* n, std::vector<float>& v) override { put(n, v); }
        void operator()(const char* n, std::vector<Color>& v) override { put(n, v); }
        void operator()(const char* n, std::vector<TemplateRef>& v) override { put(n, v); }
        void operator()(const char* n, std::vector<PictureRef>& v) override { put(n, v); }
        void operator()(const char* n, std::vector<ClipRef>& v) override { put(n, v); }
        void operator()(const char* n, std::vector<Ref<GameObject>>& v) override {
            if (const PreparedField* f = put(n, v))
                for (const NamedRef& r : f->refs)
                    refs_.push_back({&v[r.index], &r.name, &r.where});
        }

    private:
        // The fields the data set are in declaration order, so each is the next one to come
        // by, or not yet.
        template <class T> const PreparedField* put(const char* n, T& v) {
            if (next_ == fields_.size()) return nullptr;
            const PreparedField& f = fields_[next_];
            if (f.name != n && std::strcmp(f.name, n) != 0) return nullptr;
            ++next_;
            f.copy(f.from, &v);
            return &f;
        }
        const std::vector<PreparedField>& fields_;
        std::vector<MadeRef>& refs_;
        size_t next_ = 0;
    };

    struct FieldJob {
        Behaviour* behaviour;
        const json* data;
        std::string where;
        PreparedBehaviour* into; // kept for later copies
    };
    struct CopyJob {
        Behaviour* behaviour;
        const PreparedBehaviour* from;
    };
    struct ControlJob {
        GameObject* obj;
        std::string where;
    };
    struct HingeJob {
        GameObject* obj;
        read::HingeData data;
        std::string where;
    };

    App& app_;
    std::string file_;
    std::string topFile_;
    int depth_ = 0;
    size_t colliders_ = 0;
    std::vector<const Template*> building_; // the templates being built, outermost first
    std::vector<GameObject*> made_;
    std::vector<FieldJob> fieldJobs_;
    std::vector<CopyJob> copyJobs_;
    std::vector<MadeRef> madeRefs_;
    std::vector<HingeJob> hinges_;
    std::vector<ControlJob> controls_;
    std::vector<read::PendingRef> refs_;
};

// ---- App: templates and scenes ----

namespace {

// A value of the wrong type deep in the data surfaces as the JSON library's own error;
// give it the file so it reads like every other data error.
[[noreturn]] void rethrowAsDataError(const std::string& file) {
    try {
        throw;
    } catch (const DataError&) {
        throw;
    } catch (const nlohmann::json::exception& e) {
        std::string what = e.what();
        auto pos = what.find("] ");
        throw DataError(file + ": " + (pos == std::string::npos ? what : what.substr(pos + 2)));
    } catch (const std::exception& e) {
        // Out of memory, most likely: still this file's fault, and still one line.
        throw DataError(file + ": " + e.what());
    }
}

} // namespace

namespace {

// A copy of a template: placed as given, or as the template says relative to `parent`.
// The first copy is built from the data and kept as the template's prototype; later ones are
// made from that.
GameObject* buildCopy(App& app, const Template& t, GameObject* parent, const vec3* position,
                      const quat* rotation, std::shared_ptr<Random> stream = nullptr) {
    SceneBuilder b(app, t.file);
    try {
        try {
            const Prototype* made = SceneBuilder::prototypeOf(app, t);
            std::unique_ptr<Prototype> reading;
            if (!made) reading = std::make_unique<Prototype>();
            GameObject& root =
                made ? b.make(made->root, parent, position, rotation)
                     : b.build(t.data, parent, "", position, rotation, &reading->root);
            if (stream) root.setRandom(std::move(stream));
            b.finish();
            if (reading) SceneBuilder::keep(app, t, std::move(reading));
            return &root;
        } catch (...) {
            rethrowAsDataError(t.file);
        }
    } catch (const DataError& e) {
        b.abandon();
        log::write(std::string("instantiate: ") + e.what());
        return nullptr;
    }
}

} // namespace

GameObject* App::instantiate(const Template& t, vec3 position, quat rotation) {
    return buildCopy(*this, t, nullptr, &position, &rotation);
}

GameObject* App::instantiate(TemplateRef t, vec3 position, quat rotation,
                             std::shared_ptr<Random> stream) {
    if (!t) {
        log::write("instantiate: no template");
        return nullptr;
    }
    return buildCopy(*this, *t, nullptr, &position, &rotation, std::move(stream));
}

GameObject* App::instantiateUnder(TemplateRef t, GameObject& parent) {
    if (!t) {
        log::write("instantiate: no template");
        return nullptr;
    }
    return buildCopy(*this, *t, &parent, nullptr, nullptr);
}

void App::checkTemplate(const Template& t) {
    if (!checkedTemplates_.insert(t.serial).second) return; // checked, or being checked further up
    // Built far from the play and at once undone: marked destroyed, its bodies are off and
    // no behaviour of it was ever created.
    const vec3 far(0, 5e5f, 0); // half the world's bound: its own placements stay inside
    const quat upright(1, 0, 0, 0);
    SceneBuilder b(*this, t.file);
    try {
        try {
            auto reading = std::make_unique<Prototype>();
            b.build(t.data, nullptr, "", &far, &upright, &reading->root);
            b.finish(false);
            if (!SceneBuilder::prototypeOf(*this, t))
                SceneBuilder::keep(*this, t, std::move(reading));
        } catch (...) {
            rethrowAsDataError(t.file);
        }
    } catch (const DataError&) {
        b.abandon();
        checkedTemplates_.erase(t.serial);
        throw;
    }
    b.abandon();
}

namespace {

// The scene's own settings: its gravity, if it sets one.
std::optional<vec2> sceneGravity(const SceneData& scene) {
    const json& d = scene.data;
    onlyKeys(d, {"objects", "physics", "comment"}, scene.file);
    if (!d.contains("physics")) return std::nullopt;
    const json& p = d["physics"];
    onlyKeys(p, {"gravity"}, scene.file + ": physics");
    if (!p.contains("gravity")) return std::nullopt;
    return vector2(p["gravity"], scene.file + ": physics: gravity", kSigned);
}

} // namespace

void App::buildScene(const SceneData& scene, bool create) {
    SceneBuilder b(*this, scene.file);
    try {
        try {
            std::optional<vec2> gravity = sceneGravity(scene);
            if (gravity && create) physics_.setGravity(*gravity);
            for (const json& o : scene.data["objects"])
                b.build(o, nullptr, "");
            b.finish(create);
        } catch (...) {
            rethrowAsDataError(scene.file);
        }
    } catch (const DataError&) {
        b.abandon();
        throw;
    }
    // A trial leaves nothing behind: its objects read as absent and go with the frame's end.
    if (!create) b.abandon();
}

void App::switchTo(std::shared_ptr<const SceneData> scene) {
    for (auto& o : objects_.objects())
        if (!o->destroyed_ && !o->persistent_ && !o->parent()) markDestroyed(*o);
    freeDestroyed();
    activeScene_ = scene->name;
    try {
        buildScene(*scene, true);
    } catch (const DataError&) {
        freeDestroyed();
        throw;
    }
    activeData_ = scene;
    builtScenes_.insert(scene);
    std::string name = activeScene_;
    log::write("scene '" + name + "': " + std::to_string(objectCount()) + " objects");
    sceneLoaded.send(name);
}

void App::checkScene(const std::string& name) {
    std::shared_ptr<const SceneData> scene = assets_.scene(name);
    if (builtScenes_.count(scene)) return;
    buildScene(*scene, false);
    builtScenes_.insert(scene);
}

void App::switchOrStay(std::shared_ptr<const SceneData> scene) {
    const std::string stay = activeScene_;
    // What has not been built before, by the start's checks or a switch, is tried first, with
    // the screen the player is on still whole.
    try {
        if (!builtScenes_.count(scene)) buildScene(*scene, false);
    } catch (const DataError& e) {
        sceneFailed(scene->name, stay, e.what());
        return;
    }
    const std::shared_ptr<const SceneData> back = activeData_;
    try {
        switchTo(scene);
        return;
    } catch (const DataError& e) {
        // Built on trial but not for real: the screen the player was on comes back as it
        // began, since it is gone.
        if (back) try {
                switchTo(back);
            } catch (const DataError& again) {
                log::write(std::string("loadScene: ") + again.what());
            }
        sceneFailed(scene->name, stay, e.what());
    }
}

void App::sceneFailed(const std::string& name, const std::string& stay, const std::string& what) {
    std::string line =
        "cannot open scene " + quote(name) + ", staying on " + quote(stay) + ": " + what;
    log::write(line);
    sceneRefused.send(line);
    showNotice(*this, "Cannot open " + printable(name) + ": its data is damaged");
}

void App::loadSceneNow(const std::string& name) {
    switchTo(assets_.scene(name));
}

void App::loadScene(const std::string& name) {
    pendingScene_ = name;
}

std::shared_ptr<SceneLoadOperation> App::loadSceneAsync(int buildIndex) {
    auto op = std::make_shared<SceneLoadOperation>();
    std::vector<std::string> build;
    try {
        build = assets_.buildScenes();
    } catch (const DataError& e) {
        log::write(std::string("loadSceneAsync: ") + e.what());
    }
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build.size())) {
        log::write("loadSceneAsync: no scene at build index " + std::to_string(buildIndex));
        op->done_ = true;
        return op;
    }
    op->name_ = build[buildIndex];
    // Reading and parsing the file happens off the frame thread; building the objects
    // happens on it, at the start of a frame.
    op->future_ = std::async(kOffThread, [root = assets_.root(), name = op->name_] {
        return Assets::loadSceneFile(root, name);
    });
    asyncLoads_.push_back(op);
    return op;
}

std::shared_ptr<const SceneData> App::asBuilt(std::shared_ptr<const SceneData> read) const {
    for (const auto& s : builtScenes_)
        if (s->name == read->name && s->data == read->data) return s;
    return read;
}

void App::applyPendingScene() {
    for (auto it = asyncLoads_.begin(); it != asyncLoads_.end();) {
        std::shared_ptr<SceneLoadOperation> keep = *it; // the caller may have let go of it
        auto& op = *keep;
        // Reading and parsing run on a worker; the frame count they take is fixed, so a
        // seeded headless run stays the same run: after kLoadFrames frames the frame thread
        // waits for the worker if it has not finished.
        if (!op.data_) {
            ++op.frames_;
            bool ready = !config_.fixedLoadFrames &&
                         op.future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            if (op.frames_ < SceneLoadOperation::kLoadFrames && !ready) {
                op.progress_ =
                    0.9f * static_cast<float>(op.frames_) / SceneLoadOperation::kLoadFrames;
            } else {
                try {
                    // The file as it was checked needs no second trial.
                    op.data_ = asBuilt(op.future_.get());
                    op.progress_ = 0.9f;
                } catch (const DataError& e) {
                    sceneFailed(op.name_, activeScene_, e.what());
                    op.done_ = true;
                    it = asyncLoads_.erase(it);
                    continue;
                }
            }
        }
        if (op.data_ && op.allowSceneActivation) {
            auto data = op.data_;
            it = asyncLoads_.erase(it);
            switchOrStay(data);
            op.progress_ = 1;
            op.done_ = true;
            continue;
        }
        ++it;
    }
    if (pendingScene_.empty()) return;
    std::string name = std::exchange(pendingScene_, {});
    std::shared_ptr<const SceneData> scene;
    try {
        scene = assets_.scene(name);
    } catch (const DataError& e) {
        sceneFailed(name, activeScene_, e.what());
        return;
    }
    switchOrStay(scene);
}

} // namespace hd
