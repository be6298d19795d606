// Builds objects from scene and template data (assets/scenes, assets/templates).
#include "platform/app.h"
#include "platform/log.h"
#include "platform/particles.h"

#include <set>

namespace hd {

using nlohmann::json;

namespace {

// Phrases the kind of a value so that it reads well after "got" in an error message. Signed,
// unsigned and floating values share the default case.
std::string describe(const json& j) {
    switch (j.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return "a boolean";
    case json::value_t::string:
        return "a string";
    case json::value_t::array:
        return "a list";
    case json::value_t::object:
        return "an object";
    default:
        return "a number";
    }
}

// Takes whole and fractional numbers alike. It throws on any other kind, so callers test with
// contains first when a key is optional. The where text becomes the start of the message.
float number(const json& j, const std::string& where) {
    if (!j.is_number()) throw DataError(where + ": expected a number, got " + describe(j));
    return j.get<float>();
}

// A two-number list keeps z from fallback, which lets each caller choose the neutral value: [2, 3]
// as a scale with fallback 1 gives (2, 3, 1), and as a position with fallback 0 gives (2, 3, 0).
vec3 vector3(const json& j, const std::string& where, vec3 fallback) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3)
        throw DataError(where + ": expected [x, y] or [x, y, z]");
    vec3 v = fallback;
    for (size_t i = 0; i < j.size(); ++i)
        v[static_cast<int>(i)] = number(j[i], where);
    return v;
}

// Unlike vector3 this takes exactly two numbers; a third is an error and is not dropped silently.
vec2 vector2(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 2) throw DataError(where + ": expected [x, y]");
    return {number(j[0], where), number(j[1], where)};
}

// Returns 0 to 15 for a digit of either case, or -1 for anything else, which color uses to reject
// the whole string.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts a hex string or a list of three or four numbers, with alpha 1 when it is left out. List
// channels are not limited to 0..1 here; drawing clamps them.
Color color(const json& j, const std::string& where) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            bool ok = true;
            // i walks over the digit pairs and k over the channels: "#ff8000" gives 1, 128/255 and
            // 0, and leaves alpha at its starting 1. The size test above guarantees that s[i + 1]
            // exists.
            for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
                int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
                // A bad digit only clears ok. The channel computed from it is meaningless, but it
                // is never returned, because the throw below follows.
                if (hi < 0 || lo < 0) ok = false;
                c[k] = static_cast<float>(hi * 16 + lo) / 255.f;
            }
            if (ok) return {c[0], c[1], c[2], c[3]};
        }
        throw DataError(where + ": expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4)
        throw DataError(where + ": expected a colour [r, g, b, a]");
    Color c;
    c.r = number(j[0], where);
    c.g = number(j[1], where);
    c.b = number(j[2], where);
    c.a = j.size() == 4 ? number(j[3], where) : 1;
    return c;
}

// An object, or a part of one, whose keys are all known.
void onlyKeys(const json& j, const std::set<std::string>& keys, const std::string& where) {
    if (!j.is_object()) throw DataError(where + ": expected an object, got " + describe(j));
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!keys.count(it.key())) throw DataError(where + ": unknown key '" + it.key() + "'");
}

// Only a JSON true or false will do; 1 and "true" are errors.
bool flag(const json& j, const std::string& where) {
    if (!j.is_boolean()) throw DataError(where + ": expected true or false, got " + describe(j));
    return j.get<bool>();
}

// An unknown name stops the load here, so data that loads has no dangling clip names.
ClipRef clipNamed(App& app, const json& j, const std::string& where) {
    if (!j.is_string()) throw DataError(where + ": expected a clip name, got " + describe(j));
    ClipRef c = app.clips().find(j.get<std::string>());
    if (!c.valid()) throw DataError(where + ": unknown clip '" + j.get<std::string>() + "'");
    return c;
}

PictureRef pictureNamed(App& app, const json& j, const std::string& where) {
    if (!j.is_string()) throw DataError(where + ": expected a picture name");
    PictureRef p = app.pictures().find(j.get<std::string>());
    if (!p.valid()) throw DataError(where + ": unknown picture '" + j.get<std::string>() + "'");
    return p;
}

// {"picture": name, "color": colour}; either may be left out.
Material material(App& app, const json& j, const std::string& where) {
    onlyKeys(j, {"picture", "color"}, where);
    Material m;
    if (j.contains("picture")) m.picture = pictureNamed(app, j["picture"], where + ": picture");
    if (j.contains("color")) m.color = color(j["color"], where + ": color");
    return m;
}

// A single number goes to rotationZ, the usual case in a flat world. A list holds Euler angles in
// degrees about x, y and z, so [0, 90] turns about the vertical axis with z left at 0.
quat rotation(const json& j, const std::string& where) {
    if (j.is_number()) return rotationZ(j.get<float>());
    vec3 e = vector3(j, where, vec3(0));
    return glm::quat(glm::radians(e));
}

// A behaviour's object references name objects of the same build, or of the scene.
struct PendingRef {
    // Address inside the behaviour that owns the field. It is written only in
    // SceneBuilder::finish, so the field, or the vector holding it, must not move before then.
    Ref<GameObject>* slot;
    std::string name;
    std::string where;
};

// Fills a behaviour's fields from its JSON object. The behaviour's fields() hands over each name
// with a reference to the variable; the overload for that type looks the name up, checks and
// converts the value, and leaves the variable at its default when the key is absent. Names that
// were found are noted in seen_, so finish can report the rest. Object references are only queued
// in refs, since their targets may not exist yet.
class JsonFields : public FieldBinder {
public:
    JsonFields(App& app, const json& j, std::string where, std::vector<PendingRef>* refs)
        : app_(app), j_(j), where_(std::move(where)), refs_(refs) {}

    // Call after the behaviour's fields() has run: a key it never asked for is then most likely
    // misspelt, and is refused instead of being ignored. Called earlier, it would refuse them all.
    void finish() const {
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (!seen_.count(it.key()))
                throw DataError(where_ + ": unknown field '" + it.key() + "'");
    }

    void operator()(const char* n, int& v) override {
        if (const json* j = get(n)) {
            // A number written with a fraction is refused even when it is whole, so 3.0 does not
            // pass for 3.
            if (!j->is_number_integer())
                throw DataError(at(n) + ": expected a whole number, got " + describe(*j));
            v = j->get<int>();
        }
    }
    void operator()(const char* n, float& v) override {
        if (const json* j = get(n)) v = number(*j, at(n));
    }
    void operator()(const char* n, bool& v) override {
        if (const json* j = get(n)) {
            if (!j->is_boolean())
                throw DataError(at(n) + ": expected true or false, got " + describe(*j));
            v = j->get<bool>();
        }
    }
    void operator()(const char* n, std::string& v) override {
        if (const json* j = get(n)) {
            if (!j->is_string())
                throw DataError(at(n) + ": expected a string, got " + describe(*j));
            v = j->get<std::string>();
        }
    }
    void operator()(const char* n, Color& v) override {
        if (const json* j = get(n)) v = color(*j, at(n));
    }
    void operator()(const char* n, vec2& v) override {
        if (const json* j = get(n)) v = vector2(*j, at(n));
    }
    void operator()(const char* n, vec3& v) override {
        // A two-number list sets z to 0, not to the value the field had before.
        if (const json* j = get(n)) v = vector3(*j, at(n), vec3(0));
    }
    void operator()(const char* n, TemplateRef& v) override {
        if (const json* j = get(n)) v = templ(*j, at(n));
    }
    void operator()(const char* n, PictureRef& v) override {
        if (const json* j = get(n)) v = picture(*j, at(n));
    }
    void operator()(const char* n, ClipRef& v) override {
        if (const json* j = get(n)) v = clipNamed(app_, *j, at(n));
    }
    void operator()(const char* n, Material& v) override {
        if (const json* j = get(n)) v = material(app_, *j, at(n));
    }
    // Leaves v as it is for now; SceneBuilder::finish writes it once the named object can be
    // found.
    void operator()(const char* n, Ref<GameObject>& v) override {
        if (const json* j = get(n)) objectRef(*j, at(n), v);
    }
    void operator()(const char* n, std::vector<int>& v) override {
        list(n, v, [&](const json& e, const std::string& w) {
            if (!e.is_number_integer())
                throw DataError(w + ": expected a whole number, got " + describe(e));
            return e.get<int>();
        });
    }
    void operator()(const char* n, std::vector<float>& v) override {
        list(n, v, [&](const json& e, const std::string& w) { return number(e, w); });
    }
    void operator()(const char* n, std::vector<Color>& v) override {
        list(n, v, [&](const json& e, const std::string& w) { return color(e, w); });
    }
    void operator()(const char* n, std::vector<TemplateRef>& v) override {
        list(n, v, [&](const json& e, const std::string& w) { return templ(e, w); });
    }
    void operator()(const char* n, std::vector<PictureRef>& v) override {
        list(n, v, [&](const json& e, const std::string& w) { return picture(e, w); });
    }
    void operator()(const char* n, std::vector<ClipRef>& v) override {
        list(n, v, [&](const json& e, const std::string& w) { return clipNamed(app_, e, w); });
    }
    void operator()(const char* n, std::vector<Ref<GameObject>>& v) override {
        if (const json* j = get(n)) {
            if (!j->is_array()) throw DataError(at(n) + ": expected a list");
            // The vector gets its full size before any address is taken. Growing it entry by entry
            // could move the earlier slots and leave the queued pointers dangling. Entries given
            // as null stay the empty references made here.
            v.assign(j->size(), Ref<GameObject>());
            for (size_t i = 0; i < j->size(); ++i)
                objectRef((*j)[i], at(n), v[i]);
        }
    }
    // Lets a behaviour refuse a value that has the right type but makes no sense, with the field's
    // place in the message.
    void reject(const char* n, const std::string& why) override {
        throw DataError(at(n) + ": " + why);
    }

private:
    // Null means the key is absent and the default stays. A key whose value is JSON null does
    // count as present: the template and object converters accept it as "none", while the others
    // refuse it by type.
    const json* get(const char* n) {
        auto it = j_.find(n);
        if (it == j_.end()) return nullptr;
        seen_.insert(n);
        return &*it;
    }
    std::string at(const char* n) const { return where_ + ": field '" + n + "'"; }

    // A list replaces the default entries and does not add to them, so an empty list empties the
    // field. The convert callback gets one element and the field's place, and throws on a bad one.
    template <class T, class F> void list(const char* n, std::vector<T>& v, F&& convert) {
        if (const json* j = get(n)) {
            if (!j->is_array()) throw DataError(at(n) + ": expected a list, got " + describe(*j));
            v.clear();
            for (const json& e : *j)
                v.push_back(convert(e, at(n)));
        }
    }
    TemplateRef templ(const json& j, const std::string& w) {
        // An explicit null clears the field, even if the behaviour had a default template.
        if (j.is_null()) return {};
        if (!j.is_string()) throw DataError(w + ": expected a template name");
        try {
            const Template& t = app_.assets().templ(j.get<std::string>());
            // A template named in a field is built by game code later, where a fault could
            // only be logged: find it now, while the data is being loaded.
            app_.checkTemplate(t);
            return TemplateRef{&t};
        } catch (const DataError& e) {
            // Puts the field in front of the template's own message, so a fault several templates
            // down reads as a trail from the outer data to the inner.
            throw DataError(w + ": " + e.what());
        }
    }
    PictureRef picture(const json& j, const std::string& w) { return pictureNamed(app_, j, w); }
    void objectRef(const json& j, const std::string& w, Ref<GameObject>& slot) {
        // Null leaves the slot as it was.
        if (j.is_null()) return;
        if (!j.is_string()) throw DataError(w + ": expected an object name");
        refs_->push_back({&slot, j.get<std::string>(), w});
    }

    App& app_;
    // Held by reference, so the scene or template data must outlive the binder.
    const json& j_;
    std::string where_;
    std::vector<PendingRef>* refs_;
    std::set<std::string> seen_;
};

} // namespace

// One build: a scene's objects or one template's copy. Objects are made first, then the
// behaviours get their fields (so references between them resolve), then onCreate runs.
class SceneBuilder {
public:
    // The expected use is build for each root object, then finish once; if either throws, abandon.
    // The file name only serves error messages, and changes while a template from another file is
    // being built.
    SceneBuilder(App& app, std::string file) : app_(app), file_(std::move(file)) {}

    // Makes one object with its components and, by recursion, its children. A position or rotation
    // given by the caller replaces the one in the data; null uses the data's. The path collects
    // the parents' names for messages. Behaviour fields and hinges are only queued here, and a
    // throw leaves half-built objects for abandon to clear.
    GameObject& build(const json& j, GameObject* parent, const std::string& path,
                      const vec3* position = nullptr, const quat* rotation = nullptr) {
        std::string where = file_ + ": " + path;
        if (!j.is_object()) throw DataError(where + ": expected an object, got " + describe(j));
        if (j.contains("template")) {
            // A template that holds itself, directly or not, would recurse for ever.
            if (++instanceDepth_ > kMaxInstanceDepth)
                throw DataError(where + ": templates nest too deep (does one contain itself?)");
            GameObject& o = buildInstance(j, parent, path);
            // Counts nesting and not the number of instances: siblings give their level back, so a
            // long list of instances never reaches the limit, while a seventeenth level inside one
            // another does.
            --instanceDepth_;
            return o;
        }

        // Checked only after the template branch, because an instance allows a different and much
        // shorter set of keys.
        static const std::set<std::string> keys = {
            "name",    "tag",    "active",    "position", "rotation",   "scale",    "sprite",
            "camera",  "body",   "colliders", "hinge",    "behaviours", "children", "persistent",
            "comment", "canvas", "rect",      "text",     "image",      "audio",    "particles"};
        onlyKeys(j, keys, where);

        std::string name = j.value("name", std::string("Object"));
        GameObject& obj = app_.createObject(name, parent);
        // Recorded at once, before anything below can throw, so abandon also finds the object that
        // was being filled. Parents come before their children in this list.
        made_.push_back(&obj);
        where = file_ + ": " + path + (path.empty() ? "" : "/") + name;
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) throw DataError(where + ": 'tag' must be a string");
            obj.setTag(j["tag"].get<std::string>());
        }
        // The order of choice is the caller's position, then the data's, then the origin; the
        // rotation below works the same way. Scale has no override, so a template's own scale
        // holds wherever it is placed.
        obj.transform().setLocalPosition(position ? *position
                                         : j.contains("position")
                                             ? vector3(j["position"], where + ": position", vec3(0))
                                             : vec3(0));
        obj.transform().setLocalRotation(rotation ? *rotation
                                         : j.contains("rotation")
                                             ? hd::rotation(j["rotation"], where + ": rotation")
                                             : quat(1, 0, 0, 0));
        if (j.contains("scale"))
            obj.transform().setLocalScale(vector3(j["scale"], where + ": scale", vec3(1)));
        if (j.contains("active")) {
            if (!j["active"].is_boolean())
                throw DataError(where + ": 'active' must be true or false");
            // This object's body is made at the end of build, so no refreshBodies call is needed
            // here, unlike the override in buildInstance.
            obj.active_ = j["active"].get<bool>();
        }
        // value() throws the JSON library's own error if the key is present with the wrong type;
        // rethrowAsDataError later turns that into a DataError.
        if (j.value("persistent", false)) obj.persistent_ = true;
        if (j.contains("sprite")) sprite(obj, j["sprite"], where + ": sprite");
        if (j.contains("camera")) camera(obj, j["camera"], where + ": camera");
        if (j.contains("canvas")) canvas(obj, j["canvas"], where + ": canvas");
        if (j.contains("rect")) rect(obj, j["rect"], where + ": rect");
        if (j.contains("text")) text(obj, j["text"], where + ": text");
        if (j.contains("image")) image(obj, j["image"], where + ": image");
        if (j.contains("audio")) audio(obj, j["audio"], where + ": audio");
        if (j.contains("particles")) particles(obj, j["particles"], where + ": particles");
        // Queued before the children are built, so in finish a parent's behaviours get their
        // fields and their onCreate before those of its children.
        if (j.contains("behaviours")) behaviours(obj, j["behaviours"], where);
        if (j.contains("children")) {
            const json& kids = j["children"];
            if (!kids.is_array()) throw DataError(where + ": 'children' must be a list");
            // Children get the names from the root down, so a message can say Player/Arm/Hand and
            // not just Hand.
            std::string childPath = path.empty() ? name : path + "/" + name;
            for (const json& k : kids)
                build(k, &obj, childPath);
        }
        // Bodies last, once the placement (and the children's) is known.
        if (j.contains("body") || j.contains("colliders")) body(obj, j, where);
        return obj;
    }

    // Fields, hinges, then onCreate of every behaviour made by this build, in order (a trial
    // build stops before onCreate).
    void finish(bool create = true) {
        // All behaviours get their fields before any onCreate runs, so one may read another's
        // fields from onCreate whatever their order in the data. This loop also fills refs_, which
        // is why the names are resolved after it.
        for (auto& f : fieldJobs_) {
            JsonFields binder(app_, *f.data, f.where, &refs_);
            f.behaviour->fields(binder);
            binder.finish();
        }
        for (auto& r : refs_) {
            GameObject* target = nullptr;
            // Objects of this build win over others in the app, so each copy of a template refers
            // to its own parts even when other copies with the same names exist. Among equal names
            // in the build the first one made is taken.
            for (GameObject* o : made_)
                if (o->name() == r.name) {
                    target = o;
                    break;
                }
            // Only a name this build did not make is looked for in the rest of the app.
            if (!target) target = app_.find(r.name);
            if (!target) throw DataError(r.where + ": no object named '" + r.name + "'");
            *r.slot = target->ref();
        }
        // Hinges wait until here because both bodies must exist, and the connected object may
        // stand later in the data. The hinge's own object has a body for sure: the job is queued
        // in body(), after createBody.
        for (auto& h : hinges_) {
            HingeDef def;
            const json& j = *h.data;
            if (j.contains("anchor")) def.anchor = vector2(j["anchor"], h.where + ": anchor");
            if (j.contains("connected")) {
                std::string n = j["connected"].get<std::string>();
                for (GameObject* o : made_)
                    if (o->name() == n) def.connected = o;
                // The other end is searched only among this build's objects, and one without a
                // body is refused, since there is nothing to join.
                if (!def.connected || !def.connected->body())
                    throw DataError(h.where + ": no object with a body named '" + n + "'");
            }
            if (j.contains("limits")) def.limits = vector2(j["limits"], h.where + ": limits");
            if (j.contains("motorSpeed"))
                def.motorSpeed = number(j["motorSpeed"], h.where + ": motorSpeed");
            if (j.contains("maxMotorTorque"))
                def.maxMotorTorque = number(j["maxMotorTorque"], h.where);
            h.obj->body()->addHinge(def);
        }
        // A trial build has by now checked the fields, the references and the hinges, which is all
        // that can be checked without running game code.
        if (!create) return;
        for (auto& f : fieldJobs_) {
            // Set before the call, so the behaviour already counts as created while its own
            // onCreate runs.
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
    // Builds one or more copies of a template under the same parent and returns the first. Copy i
    // stands at position + step * i: position [0, 0], step [2, 0] and repeat 3 give x 0, 2 and 4.
    // The placement passed on always replaces that of the template's root, so an instance without
    // "position" sits at its parent's origin.
    GameObject& buildInstance(const json& j, GameObject* parent, const std::string& path) {
        std::string where = file_ + ": " + path;
        static const std::set<std::string> keys = {"template", "name", "position", "rotation",
                                                   "repeat",   "step", "active",   "comment"};
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!keys.count(it.key()))
                throw DataError(where + ": unknown key '" + it.key() + "' in a template instance");
        if (!j["template"].is_string()) throw DataError(where + ": 'template' must be a name");
        const Template* t;
        try {
            t = &app_.assets().templ(j["template"].get<std::string>());
        } catch (const DataError& e) {
            // The asset lookup does not know who asked for the template, so the place in the
            // referring file is put in front.
            throw DataError(where + ": " + e.what());
        }
        vec3 pos = j.contains("position") ? vector3(j["position"], where + ": position", vec3(0))
                                          : vec3(0);
        quat rot = j.contains("rotation") ? rotation(j["rotation"], where + ": rotation")
                                          : quat(1, 0, 0, 0);
        int repeat = 1;
        if (j.contains("repeat")) {
            // The range is checked on the 64-bit value before it is narrowed to int, so a huge
            // number is refused and cannot wrap round to a small one. Since repeat is at least 1,
            // the loop below runs and first is set by the time it is returned.
            if (!j["repeat"].is_number_integer() || j["repeat"].get<int64_t>() < 1 ||
                j["repeat"].get<int64_t>() > kMaxRepeat)
                throw DataError(where + ": 'repeat' must be a whole number from 1 to " +
                                std::to_string(kMaxRepeat));
            repeat = j["repeat"].get<int>();
        }
        vec3 step = j.contains("step") ? vector3(j["step"], where + ": step", vec3(0)) : vec3(0);
        GameObject* first = nullptr;
        // While the copies are built, messages should name the template's file, because that is
        // where a fault inside it lies. The name is put back for the rest of the outer file.
        std::string savedFile = file_;
        file_ = t->file;
        for (int i = 0; i < repeat; ++i) {
            vec3 p = pos + step * static_cast<float>(i);
            // The path starts empty again, as it describes a place within the template's file and
            // not within the outer one.
            GameObject& o = build(t->data, parent, "", &p, &rot);
            // With repeat above 1 all the copies get this same name, so a reference by that name
            // finds the first of them.
            if (j.contains("name")) o.setName(j["name"].get<std::string>());
            if (j.contains("active")) {
                // The bodies below were made for the template's own state: follow the override.
                o.active_ = j["active"].get<bool>();
                app_.refreshBodies(o);
            }
            if (!first) first = &o;
        }
        file_ = savedFile;
        return *first;
    }

    // Keys left out keep the defaults of a fresh SpriteRenderer; the other component readers below
    // follow the same pattern.
    void sprite(GameObject& obj, const json& j, const std::string& where) {
        static const std::set<std::string> keys = {"picture", "size",    "color",
                                                   "order",   "visible", "tiling"};
        onlyKeys(j, keys, where);
        SpriteRenderer& s = obj.addSprite();
        if (j.contains("picture")) {
            s.picture = app_.pictures().find(j["picture"].get<std::string>());
            if (!s.picture.valid())
                throw DataError(where + ": unknown picture '" + j["picture"].get<std::string>() +
                                "'");
        }
        if (j.contains("size")) s.size = vector2(j["size"], where + ": size");
        if (j.contains("color")) s.color = color(j["color"], where + ": color");
        // A fractional order is accepted and cut towards zero: 2.7 becomes 2.
        if (j.contains("order")) s.order = static_cast<int>(number(j["order"], where + ": order"));
        if (j.contains("visible")) s.visible = j["visible"].get<bool>();
        if (j.contains("tiling")) s.tiling = vector2(j["tiling"], where + ": tiling");
    }

    void camera(GameObject& obj, const json& j, const std::string& where) {
        Camera& c = obj.addCamera();
        // The size is half the visible height in world units, so 10 shows 20 units from top to
        // bottom.
        if (j.contains("size")) c.orthoSize = number(j["size"], where + ": size");
        if (j.contains("background")) c.background = color(j["background"], where + ": background");
    }

    void canvas(GameObject& obj, const json& j, const std::string& where) {
        onlyKeys(j, {"reference", "match", "order"}, where);
        Canvas& c = obj.addCanvas();
        if (j.contains("reference"))
            c.referenceResolution = vector2(j["reference"], where + ": reference");
        if (j.contains("match")) {
            c.match = number(j["match"], where + ": match");
            // Checked here, while the file and object can still be named in the message. Both ends
            // of the range are allowed.
            if (c.match < 0 || c.match > 1) throw DataError(where + ": match must be from 0 to 1");
        }
        if (j.contains("order")) c.order = static_cast<int>(number(j["order"], where + ": order"));
    }

    void rect(GameObject& obj, const json& j, const std::string& where) {
        onlyKeys(j, {"anchor", "anchorMin", "anchorMax", "pivot", "position", "size"}, where);
        RectTransform& r = obj.addRect();
        // Shorthand that sets both corners. It is read first so that anchorMin or anchorMax can
        // still change one of them: anchor [0.5, 0.5] with anchorMax [1, 0.5] gives min (0.5, 0.5)
        // and max (1, 0.5).
        if (j.contains("anchor"))
            r.anchorMin = r.anchorMax = vector2(j["anchor"], where + ": anchor");
        if (j.contains("anchorMin")) r.anchorMin = vector2(j["anchorMin"], where + ": anchorMin");
        if (j.contains("anchorMax")) r.anchorMax = vector2(j["anchorMax"], where + ": anchorMax");
        if (j.contains("pivot")) r.pivot = vector2(j["pivot"], where + ": pivot");
        if (j.contains("position"))
            r.anchoredPosition = vector2(j["position"], where + ": position");
        if (j.contains("size")) r.sizeDelta = vector2(j["size"], where + ": size");
    }

    void text(GameObject& obj, const json& j, const std::string& where) {
        onlyKeys(j, {"text", "size", "color", "align", "bold", "visible"}, where);
        TextWidget& t = obj.addText();
        if (j.contains("text")) {
            if (!j["text"].is_string())
                throw DataError(where + ": text: expected a string, got " + describe(j["text"]));
            t.text = j["text"].get<std::string>();
        }
        if (j.contains("size")) t.fontSize = number(j["size"], where + ": size");
        if (j.contains("color")) t.color = color(j["color"], where + ": color");
        if (j.contains("align")) {
            const json& a = j["align"];
            // Comparing the JSON value itself needs no type check: a number or a list equals none
            // of the words and ends in the error below.
            if (a == "left")
                t.align = TextAlign::Left;
            else if (a == "center")
                t.align = TextAlign::Center;
            else if (a == "right")
                t.align = TextAlign::Right;
            else
                throw DataError(where + ": align must be left, center or right");
        }
        if (j.contains("bold")) t.bold = flag(j["bold"], where + ": bold");
        if (j.contains("visible")) t.visible = flag(j["visible"], where + ": visible");
    }

    void image(GameObject& obj, const json& j, const std::string& where) {
        onlyKeys(j, {"picture", "color", "visible"}, where);
        ImageWidget& im = obj.addImage();
        if (j.contains("picture")) {
            const json& p = j["picture"];
            if (p.is_string()) im.picture = app_.pictures().find(p.get<std::string>());
            // dump() prints a value of any kind, so the message also works when the picture was
            // not given as a string.
            if (!im.picture.valid()) throw DataError(where + ": unknown picture " + p.dump());
        }
        if (j.contains("color")) im.color = color(j["color"], where + ": color");
        if (j.contains("visible")) im.visible = flag(j["visible"], where + ": visible");
    }

    void audio(GameObject& obj, const json& j, const std::string& where) {
        onlyKeys(j, {"clip", "volume", "pitch", "loop", "playOnAwake", "enabled"}, where);
        AudioSource& a = obj.addAudio();
        if (j.contains("clip")) a.clip = clipNamed(app_, j["clip"], where + ": clip");
        // Reads an optional number that must be zero or more; an absent key leaves the component's
        // default untouched.
        auto level = [&](const char* key, float& out) {
            if (!j.contains(key)) return;
            out = number(j[key], where + ": " + key);
            if (out < 0) throw DataError(where + ": " + key + " must not be negative");
        };
        level("volume", a.volume);
        level("pitch", a.pitch);
        if (j.contains("loop")) a.loop = flag(j["loop"], where + ": loop");
        if (j.contains("playOnAwake"))
            a.playOnAwake = flag(j["playOnAwake"], where + ": playOnAwake");
        if (j.contains("enabled")) a.enabled = flag(j["enabled"], where + ": enabled");
    }

    // The small lambdas below each read one optional key into the component and leave its default
    // when the key is absent. The limits are tested at the end, on the values the system will
    // really use.
    void particles(GameObject& obj, const json& j, const std::string& where) {
        static const std::set<std::string> keys = {
            "rate",       "burst",    "duration",   "playOnAwake", "maxParticles", "lifetime",
            "speed",      "spread",   "direction",  "gravity",     "startSize",    "endSize",
            "startColor", "endColor", "worldSpace", "material",    "order"};
        onlyKeys(j, keys, where);
        ParticleSystem& ps = obj.addParticles();
        auto at = [&](const char* key) { return where + ": " + key; };
        auto num = [&](const char* key, float& out) {
            if (j.contains(key)) out = number(j[key], at(key));
        };
        // Stricter than num: counts and the drawing order must be whole numbers, and 2.5 is an
        // error here, not cut down to 2.
        auto whole = [&](const char* key, int& out) {
            if (!j.contains(key)) return;
            if (!j[key].is_number_integer())
                throw DataError(at(key) + ": expected a whole number, got " + describe(j[key]));
            out = j[key].get<int>();
        };
        auto vec = [&](const char* key, vec2& out) {
            if (j.contains(key)) out = vector2(j[key], at(key));
        };
        auto tint = [&](const char* key, Color& out) {
            if (j.contains(key)) out = color(j[key], at(key));
        };
        auto onOff = [&](const char* key, bool& out) {
            if (j.contains(key)) out = flag(j[key], at(key));
        };
        auto notNegative = [&](const char* key, float value) {
            if (value < 0) throw DataError(where + ": " + key + " must not be negative");
        };
        num("rate", ps.rate);
        whole("burst", ps.burst);
        num("duration", ps.duration);
        onOff("playOnAwake", ps.playOnAwake);
        whole("maxParticles", ps.maxParticles);
        num("lifetime", ps.lifetime);
        num("speed", ps.speed);
        num("spread", ps.spread);
        vec("direction", ps.direction);
        vec("gravity", ps.gravity);
        // Sizes may reach zero or below; drawWorld skips such a particle, so an endSize of 0
        // simply shrinks it away.
        num("startSize", ps.startSize);
        num("endSize", ps.endSize);
        tint("startColor", ps.startColor);
        tint("endColor", ps.endColor);
        onOff("worldSpace", ps.worldSpace);
        if (j.contains("material")) ps.material = material(app_, j["material"], at("material"));
        whole("order", ps.order);
        // Zero passes all of these tests. Speed, spread, gravity and the sizes have no lower limit
        // here.
        notNegative("rate", ps.rate);
        notNegative("burst", static_cast<float>(ps.burst));
        notNegative("duration", ps.duration);
        notNegative("maxParticles", static_cast<float>(ps.maxParticles));
        notNegative("lifetime", ps.lifetime);
    }

    // Creates and attaches the behaviours in list order and queues a field job for each. Neither
    // their fields nor onCreate are touched yet, as references may name objects that are still to
    // be built.
    void behaviours(GameObject& obj, const json& list, const std::string& where) {
        if (!list.is_array()) throw DataError(where + ": 'behaviours' must be a list");
        for (const json& b : list) {
            if (!b.is_object() || !b.contains("type") || !b["type"].is_string())
                throw DataError(where + ": a behaviour needs a \"type\"");
            std::string type = b["type"].get<std::string>();
            // The registry makes a behaviour from its type name and gives null for a name it does
            // not know.
            auto beh = app_.registry().create(type);
            if (!beh) throw DataError(where + ": unknown behaviour '" + type + "'");
            for (auto it = b.begin(); it != b.end(); ++it)
                if (it.key() != "type" && it.key() != "fields" && it.key() != "enabled")
                    throw DataError(where + ": behaviour '" + type + "': unknown key '" + it.key() +
                                    "'");
            if (b.contains("enabled")) beh->enabled = b["enabled"].get<bool>();
            // Taken before the move below hands the ownership over; the field job needs the
            // pointer later.
            Behaviour* raw = beh.get();
            app_.attach(obj, std::move(beh));
            // Static because the job keeps a pointer to it long after this loop has ended.
            static const json empty = json::object();
            const json* fields = b.contains("fields") ? &b["fields"] : &empty;
            if (!fields->is_object())
                throw DataError(where + ": behaviour '" + type + "': 'fields' must be an object");
            // A behaviour without fields is queued as well, since finish calls onCreate by walking
            // this same list.
            fieldJobs_.push_back({raw, fields, where + ": behaviour '" + type + "'"});
        }
    }

    // Makes the body, then its colliders, and queues the hinge. build calls it after the children
    // are done.
    void body(GameObject& obj, const json& j, const std::string& where) {
        BodyDef def;
        if (j.contains("body")) {
            const json& b = j["body"];
            static const std::set<std::string> keys = {
                "type",          "gravityScale", "linearDamping", "angularDamping",
                "fixedRotation", "bullet",       "mass"};
            onlyKeys(b, keys, where + ": body");
            // A "body" that names no type is static.
            std::string type = b.value("type", std::string("static"));
            if (type == "dynamic")
                def.type = BodyType::Dynamic;
            else if (type == "kinematic")
                def.type = BodyType::Kinematic;
            else if (type == "static")
                def.type = BodyType::Static;
            else
                throw DataError(where + ": body: type must be dynamic, kinematic or static");
            if (b.contains("gravityScale"))
                def.gravityScale = number(b["gravityScale"], where + ": gravityScale");
            if (b.contains("linearDamping"))
                def.linearDamping = number(b["linearDamping"], where + ": linearDamping");
            if (b.contains("angularDamping"))
                def.angularDamping = number(b["angularDamping"], where + ": angularDamping");
            if (b.contains("mass")) def.mass = number(b["mass"], where + ": mass");
            def.fixedRotation = b.value("fixedRotation", false);
            def.bullet = b.value("bullet", false);
        }
        RigidBody& rb = app_.physics().createBody(obj, def);
        if (j.contains("colliders")) {
            const json& cs = j["colliders"];
            if (!cs.is_array()) throw DataError(where + ": 'colliders' must be a list");
            for (const json& c : cs)
                rb.addCollider(collider(c, where + ": collider"));
        }
        // Only queued: the object it connects to may not have been built yet.
        if (j.contains("hinge")) hinges_.push_back({&obj, &j["hinge"], where + ": hinge"});
    }

    // Turns one entry of "colliders" into a definition. The shape is a box unless "circle" is
    // given, and keys left out keep ColliderDef's defaults.
    ColliderDef collider(const json& c, const std::string& where) {
        static const std::set<std::string> keys = {"shape",   "size",    "radius",   "offset",
                                                   "angle",   "trigger", "friction", "restitution",
                                                   "density", "enabled"};
        onlyKeys(c, keys, where);
        ColliderDef d;
        std::string shape = c.value("shape", std::string("box"));
        if (shape == "circle")
            d.shape = ColliderDef::Shape::Circle;
        else if (shape != "box")
            throw DataError(where + ": shape must be box or circle");
        if (c.contains("size")) d.size = vector2(c["size"], where + ": size");
        if (c.contains("radius")) d.radius = number(c["radius"], where + ": radius");
        if (c.contains("offset")) d.offset = vector2(c["offset"], where + ": offset");
        if (c.contains("angle")) d.angle = number(c["angle"], where + ": angle");
        if (c.contains("friction")) d.friction = number(c["friction"], where + ": friction");
        if (c.contains("restitution"))
            d.restitution = number(c["restitution"], where + ": restitution");
        if (c.contains("density")) d.density = number(c["density"], where + ": density");
        // The key and a plain default are enough here, since value() itself throws when the type
        // is wrong.
        d.trigger = c.value("trigger", false);
        return d;
    }

    struct FieldJob {
        Behaviour* behaviour;
        // Points into the scene or template data, or at the shared empty object in behaviours(),
        // so that data must stay alive until finish has run.
        const json* data;
        std::string where;
    };
    struct HingeJob {
        GameObject* obj;
        // Points into the build's data, like the one in FieldJob.
        const json* data;
        std::string where;
    };

    // Limits how deep templates may sit inside one another, not how many a scene may hold.
    static constexpr int kMaxInstanceDepth = 16;
    // The largest "repeat" that is still accepted.
    static constexpr int kMaxRepeat = 10000;
    App& app_;
    std::string file_;
    int instanceDepth_ = 0;
    // All objects of this build in the order they were made, those from nested templates included.
    // finish searches it by name and abandon clears it; it does not own them.
    std::vector<GameObject*> made_;
    std::vector<FieldJob> fieldJobs_;
    std::vector<HingeJob> hinges_;
    std::vector<PendingRef> refs_;
};

// ---- App: templates and scenes ----

namespace {

// A value of the wrong type deep in the data surfaces as the JSON library's own error;
// give it the file so it reads like every other data error.
[[noreturn]] void rethrowAsDataError(const std::string& file) {
    // May only be called from inside a catch block: the bare throw picks up the exception being
    // handled, and with none active the program would terminate. Exceptions of other types pass
    // through unchanged.
    try {
        throw;
    } catch (const DataError&) {
        throw;
    } catch (const nlohmann::json::exception& e) {
        std::string what = e.what();
        // Drops the library's bracketed prefix: "[json.exception.type_error.302] type must be
        // string" becomes "type must be string". The 2 skips the bracket and the space; a message
        // without them is kept whole.
        auto pos = what.find("] ");
        throw DataError(file + ": " + (pos == std::string::npos ? what : what.substr(pos + 2)));
    }
}

} // namespace

namespace {

// A copy of a template: placed as given, or as the template says relative to `parent`.
GameObject* buildCopy(App& app, const Template& t, GameObject* parent, const vec3* position,
                      const quat* rotation) {
    SceneBuilder b(app, t.file);
    try {
        // The inner try turns JSON errors into DataError and the outer one handles them, so both
        // kinds end in the same clean-up. Game code that asks for a copy gets null and a log line,
        // not an exception.
        try {
            GameObject& root = b.build(t.data, parent, "", position, rotation);
            b.finish();
            return &root;
        } catch (...) {
            rethrowAsDataError(t.file);
        }
    } catch (const DataError& e) {
        // Also undoes a build whose onCreate threw a DataError, when the objects were already
        // complete.
        b.abandon();
        log::write(std::string("instantiate: ") + e.what());
        return nullptr;
    }
}

} // namespace

// Makes a root object; the given position and rotation replace those in the template, while its
// scale stays.
GameObject* App::instantiate(const Template& t, vec3 position, quat rotation) {
    return buildCopy(*this, t, nullptr, &position, &rotation);
}

// Passes no placement, so the template's own position and rotation apply, relative to parent.
// Returns null for an empty reference or a failed build.
GameObject* App::instantiateUnder(TemplateRef t, GameObject& parent) {
    if (!t) {
        log::write("instantiate: no template");
        return nullptr;
    }
    return buildCopy(*this, *t, &parent, nullptr, nullptr);
}

void App::checkTemplate(const Template& t) {
    // Entered before the build and not after it: a template whose fields name itself, directly or
    // through others, comes back here during its own check and must find itself listed, or the
    // checks would never end.
    if (!checkedTemplates_.insert(&t).second) return; // checked, or being checked further up
    // Built far from the play and at once undone: marked destroyed, its bodies are off and
    // no behaviour of it was ever created.
    const vec3 far(0, 1e6f, 0);
    const quat upright(1, 0, 0, 0);
    SceneBuilder b(*this, t.file);
    try {
        try {
            b.build(t.data, nullptr, "", &far, &upright);
            // Fills fields and resolves names, which also checks the templates named in them
            // through JsonFields, but runs no onCreate.
            b.finish(false);
        } catch (...) {
            rethrowAsDataError(t.file);
        }
    } catch (const DataError&) {
        b.abandon();
        // Forgotten again, so the next use of the faulty template reports the error too and does
        // not pass as checked.
        checkedTemplates_.erase(&t);
        throw;
    }
    // The trial objects go away after a success as well; only the entry in checkedTemplates_
    // stays.
    b.abandon();
}

// Replaces the running scene on the spot. The shared pointer is taken by value because the builder
// keeps pointers into the scene's data until finish is done. Throws DataError if the data is bad,
// and by then the old scene is already gone.
void App::switchTo(std::shared_ptr<const SceneData> scene) {
    // Only roots are looked at, so "persistent" counts on a root object and is not considered for
    // a child.
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->persistent_ && !o->parent()) markDestroyed(*o);
    // Run before the build, so the new scene's names are not matched against leftovers of the old
    // one.
    freeDestroyed();
    // Set before the build, so the new name is already in place when onCreate runs.
    activeScene_ = scene->name;
    const json& d = scene->data;
    SceneBuilder b(*this, scene->file);
    try {
        try {
            // A scene that gives no gravity leaves the current one as it is.
            if (d.contains("physics") && d["physics"].contains("gravity"))
                physics_.setGravity(
                    vector2(d["physics"]["gravity"], scene->file + ": physics: gravity"));
            for (const json& o : d["objects"])
                b.build(o, nullptr, "");
            b.finish();
        } catch (...) {
            rethrowAsDataError(scene->file);
        }
    } catch (const DataError&) {
        // Clears what was built so far and frees it at once; the caller decides whether to log the
        // error or pass it on.
        b.abandon();
        freeDestroyed();
        throw;
    }
    // A copy, because a callback below might switch scenes and change activeScene_ while the name
    // is still being handed out.
    std::string name = activeScene_;
    log::write("scene '" + name + "': " + std::to_string(objectCount()) + " objects");
    // The size is read again on each step, so the loop stays valid and reaches new entries if a
    // callback makes order_ grow. Behaviours of persistent objects are told as well.
    for (size_t i = 0; i < order_.size(); ++i) {
        Behaviour* beh = order_[i];
        if (!beh->object_->destroyed_) beh->onSceneLoaded(name);
    }
}

// Switches within the call, so errors reach the caller as DataError. loadScene puts the switch off
// and only logs them.
void App::loadSceneNow(const std::string& name) {
    switchTo(assets_.scene(name));
}

// Only notes the name; applyPendingScene does the switch. A second request before then replaces
// the first.
void App::loadScene(const std::string& name) {
    pendingScene_ = name;
}

std::shared_ptr<SceneLoadOperation> App::loadSceneAsync(int buildIndex) {
    auto op = std::make_shared<SceneLoadOperation>();
    const auto& build = assets_.buildScenes();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build.size())) {
        log::write("loadSceneAsync: no scene at build index " + std::to_string(buildIndex));
        // Reported as done straight away and never queued, so a caller waiting on the operation
        // does not wait for ever.
        op->done_ = true;
        return op;
    }
    op->name_ = build[buildIndex];
    // Reading and parsing the file happens off the frame thread; building the objects
    // happens on it, at the start of a frame.
    op->future_ = std::async(std::launch::async, [root = assets_.root(), name = op->name_] {
        return Assets::loadSceneFile(root, name);
    });
    asyncLoads_.push_back(op);
    return op;
}

// Moves the async loads on by one frame each, activating those that are ready, and then does a
// plain loadScene request. As that comes last, it decides which scene is left running when both
// fall in the same frame.
void App::applyPendingScene() {
    for (auto it = asyncLoads_.begin(); it != asyncLoads_.end();) {
        std::shared_ptr<SceneLoadOperation> keep = *it; // the caller may have let go of it
        auto& op = *keep;
        // Reading and parsing run on a worker; the frame count they take is fixed, so a
        // seeded headless run stays the same run: after kLoadFrames frames the frame thread
        // waits for the worker if it has not finished.
        if (!op.data_) {
            ++op.frames_;
            // Progress is counted in frames and not in work done. If kLoadFrames were 3, it would
            // show 0.3, then 0.6, and 0.9 on the frame the data is taken.
            if (op.frames_ < SceneLoadOperation::kLoadFrames) {
                op.progress_ =
                    0.9f * static_cast<float>(op.frames_) / SceneLoadOperation::kLoadFrames;
            } else {
                try {
                    // Waits if needed, and throws here whatever the worker threw. A future gives
                    // its result only once; setting data_ keeps later frames from asking again.
                    op.data_ = op.future_.get();
                    op.progress_ = 0.9f;
                } catch (const DataError& e) {
                    log::write(std::string("loadSceneAsync: ") + e.what());
                    // A failed read also counts as done, so callers that poll the operation stop
                    // waiting. The running scene is not touched.
                    op.done_ = true;
                    it = asyncLoads_.erase(it);
                    continue;
                }
            }
        }
        // While allowSceneActivation is false the loaded data stays in the queue at progress 0.9,
        // and the switch happens on the first call after it becomes true.
        if (op.data_ && op.allowSceneActivation) {
            auto data = op.data_;
            it = asyncLoads_.erase(it);
            try {
                switchTo(data);
            } catch (const DataError& e) {
                log::write(std::string("loadSceneAsync: ") + e.what());
            }
            // Set whether the switch worked or not; a failure shows only in the log.
            op.progress_ = 1;
            op.done_ = true;
            continue;
        }
        ++it;
    }
    if (pendingScene_.empty()) return;
    // Emptied before the switch, so a loadScene made by the new scene's onCreate is kept for the
    // next call and not wiped afterwards.
    std::string name = std::exchange(pendingScene_, {});
    try {
        switchTo(assets_.scene(name));
    } catch (const DataError& e) {
        log::write(std::string("loadScene: ") + e.what());
    }
}

} // namespace hd
