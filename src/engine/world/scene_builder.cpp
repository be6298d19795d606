// Builds objects from scene and template data (assets/scenes, assets/templates). The
// builder walks the tree; what each component's data must be is in scene_readers.
#include "base/log.h"
#include "base/message.h"
#include "base/off_thread.h"
#include "world/app.h"
#include "world/notice.h"
#include "world/scene_readers.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>

namespace hd {

using nlohmann::json;
using namespace hd::data;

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

    GameObject& build(const json& j, GameObject* parent, const std::string& path,
                      const vec3* position = nullptr, const quat* rotation = nullptr) {
        std::string where = placeOf(path);
        if (!j.is_object()) throw DataError(where + ": expected an object, got " + describe(j));
        // Children and template instances both nest; either could be written to any depth.
        if (++depth_ > kMaxDepth)
            throw DataError(where + ": objects nest more than " + std::to_string(kMaxDepth) +
                            " deep (does a template contain itself?)");
        GameObject& o = j.contains("template") ? buildInstance(j, parent, path)
                                               : buildObject(j, parent, path, position, rotation);
        --depth_;
        return o;
    }

    // Fields, hinges, then onCreate of every behaviour made by this build, in order (a trial
    // build stops before onCreate).
    void finish(bool create = true) {
        for (auto& f : fieldJobs_) {
            read::Fields binder(app_, *f.data, f.where, &refs_);
            f.behaviour->fields(binder);
            binder.finish();
        }
        for (auto& r : refs_) {
            GameObject* target = madeNamed(r.name);
            if (!target) target = app_.find(r.name);
            if (!target) throw DataError(r.where + ": no object named '" + shown(r.name) + "'");
            *r.slot = target->ref();
        }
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
    }

    // Undo a build that failed half-way, so bad data leaves nothing behind.
    void abandon() {
        for (GameObject* o : made_)
            if (!o->destroyed()) app_.markDestroyed(*o);
        made_.clear();
    }

    const std::vector<GameObject*>& made() const { return made_; }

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
                            const vec3* position, const quat* rotation) {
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
        if (j.contains("tag")) obj.setTag(text(j["tag"], key("tag")));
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
        // After the parts its tracks drive.
        if (j.contains("animator"))
            obj.addAnimator(read::animator(obj, j["animator"], key("animator")));
        if (j.contains("behaviours")) behaviours(obj, j["behaviours"], where);
        if (j.contains("children")) {
            const json& kids = j["children"];
            if (!kids.is_array())
                throw DataError(key("children") + ": expected a list, got " + describe(kids));
            std::string childPath = path.empty() ? name : path + "/" + name;
            for (const json& k : kids)
                build(k, &obj, childPath);
        }
        // Bodies last, once the placement (and the children's) is known.
        bool hasBody = j.contains("body") || j.contains("colliders");
        if (hasBody) body(obj, j, where);
        if (j.contains("hinge")) {
            if (!hasBody) throw DataError(key("hinge") + ": a hinge needs a body on its object");
            hinges_.push_back({&obj, read::hinge(j["hinge"], key("hinge")), key("hinge")});
        }
        return obj;
    }

    GameObject& buildInstance(const json& j, GameObject* parent, const std::string& path) {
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
        GameObject* first = nullptr;
        std::string savedFile = file_;
        file_ = t->file;
        building_.push_back(t);
        for (int i = 0; i < repeat; ++i) {
            vec3 p = pos + step * static_cast<float>(i);
            GameObject& o = build(t->data, parent, "", &p, &rot);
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

    void behaviours(GameObject& obj, const json& list, const std::string& where) {
        if (!list.is_array())
            throw DataError(where + ": behaviours: expected a list, got " + describe(list));
        capped(list.size(), fieldJobs_.size(), kMaxBehaviours, "behaviours", where);
        for (const json& b : list) {
            if (!b.is_object() || !b.contains("type") || !b["type"].is_string())
                throw DataError(where + ": a behaviour needs a \"type\"");
            std::string type = b["type"].get<std::string>();
            std::string at = where + ": behaviour '" + shown(type) + "'";
            onlyKeys(b, {"type", "fields", "enabled"}, at);
            auto beh = app_.registry().create(type);
            if (!beh) throw DataError(where + ": unknown behaviour '" + shown(type) + "'");
            if (b.contains("enabled")) beh->enabled = flag(b["enabled"], at + ": enabled");
            static const json empty = json::object();
            const json* fields = b.contains("fields") ? &b["fields"] : &empty;
            if (!fields->is_object())
                throw DataError(at + ": fields: expected an object, got " + describe(*fields));
            Behaviour* raw = beh.get();
            app_.attach(obj, std::move(beh));
            fieldJobs_.push_back({raw, fields, at});
        }
    }

    void body(GameObject& obj, const json& j, const std::string& where) {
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
        // The object's world placement comes from data checked above, but a parent's scale
        // or a deep chain of offsets can still add up past the world's bounds.
        vec3 p = obj.transform().position();
        if (!(std::abs(p.x) <= kMaxWorld && std::abs(p.y) <= kMaxWorld))
            throw DataError(where + ": position: the body lies outside the world");
        RigidBody& rb = obj.addBody(def);
        for (const auto& c : colliders) {
            Collider& made = rb.addCollider(c.def);
            if (!c.enabled) made.setEnabled(false);
        }
    }

    struct FieldJob {
        Behaviour* behaviour;
        const json* data;
        std::string where;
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
GameObject* buildCopy(App& app, const Template& t, GameObject* parent, const vec3* position,
                      const quat* rotation, std::shared_ptr<Random> stream = nullptr) {
    SceneBuilder b(app, t.file);
    try {
        try {
            GameObject& root = b.build(t.data, parent, "", position, rotation);
            if (stream) root.setRandom(std::move(stream));
            b.finish();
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
    if (!checkedTemplates_.insert(&t).second) return; // checked, or being checked further up
    // Built far from the play and at once undone: marked destroyed, its bodies are off and
    // no behaviour of it was ever created.
    const vec3 far(0, 5e5f, 0); // half the world's bound: its own placements stay inside
    const quat upright(1, 0, 0, 0);
    SceneBuilder b(*this, t.file);
    try {
        try {
            b.build(t.data, nullptr, "", &far, &upright);
            b.finish(false);
        } catch (...) {
            rethrowAsDataError(t.file);
        }
    } catch (const DataError&) {
        b.abandon();
        checkedTemplates_.erase(&t);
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
