/*
 * Turns parsed JSON into the engine's definitions and components: bodies, colliders, sprites,
 * widgets, sound, particles, animators and the fields of behaviours. Readers overwrite only what
 * the JSON gives, so a key left out keeps the value already held, and bad data ends in a DataError
 * whose text starts with the path passed down as `where`. References to other scene objects cannot
 * be settled while one object is being read: handler and child names are stored as text and
 * checked by controlTargets(), and object fields are queued through `refs_`. Pictures, sound clips
 * and templates are looked up at once, so they must be known before the data that names them is
 * read.
 */
#include "world/scene_readers.h"

#include "base/message.h"
#include "media/image.h"
#include "media/particles.h"
#include "world/app.h"
#include "world/ui_controls.h"

#include <algorithm>
#include <optional>

namespace hd::read {

using namespace hd::data;

namespace {

// Box2D welds polygon corners closer than half its linear slop (0.0025 m) and then asserts
// on the shape it is left with; a hundredth of a metre keeps every box well clear of that.
constexpr float kMinBoxSide = 0.01f;
// Half the smallest box side, so the smallest circle is as wide as the smallest box: 2 * 0.005 =
// 0.01.
constexpr float kMinRadius = 0.005f;
// Friction and bounce are mixed by products and square roots: small, non-negative numbers.
constexpr Range kSurface{0, 1000};
// Applies only to densities other than 0, which collider() lets through as a case of its own.
constexpr float kMinDensity = 1e-3f;
// Unlike density there is no exception for 0: a mass that is written out must reach this floor.
constexpr float kMinMass = 1e-3f;
constexpr float kMaxDensity = 1e6f;
// Box2D sums a body's rotational inertia about the object's origin and then takes off the
// part its centre of mass accounts for: a small collider far out is lost in float rounding
// and the inertia left is zero or less, which it asserts on. A hundred times its own size
// keeps what is left well above the rounding.
constexpr int kMaxOffsetPerSize = 100;
// The tiled backdrop repeats its picture tens of times; hundreds each way is already more
// quads than a frame should draw for one sprite.
constexpr Range kTiling{0, 256};
// Text is rendered as a texture at its size: past this it is memory, not legibility.
constexpr float kMaxFontSize = 1000;
constexpr float kMaxOutline = 16; // reference pixels: thicker swallows the glyphs
constexpr Range kLevel{0, 16};    // volume and pitch
// Particles per system: a cap on memory and on the work of one frame.
constexpr int kMaxParticles = 100000;
constexpr Range kSpread{0, 360};
// Used in both directions, so drawing orders run from -1000000 to 1000000.
constexpr int kMaxOrder = 1000000;

// Adds one step to the path shown in errors: "Door: animator" with "states" gives "Door: animator:
// states". Nested readers pass the result on as their own `where`, so the message leads to the
// exact key.
std::string at(const std::string& where, const char* key) {
    return where + ": " + key;
}

// Each optional key: read with `read` into `out` when present.
template <class T, class F>
void optional(const json& j, const char* key, const std::string& where, T& out, F&& read) {
    // A missing key leaves `out` untouched, which is how the defaults in the definitions survive.
    // A key that is present with a null value is not missing: it goes to `read` like any other
    // value. If `read` throws, nothing has been assigned.
    auto it = j.find(key);
    if (it != j.end()) out = read(*it, at(where, key));
}

// The range is captured by value because callers pass temporaries such as {0, 1000}, which may be
// gone by the time the returned reader runs.
auto inRange(Range r) {
    return [r](const json& v, const std::string& w) { return number(v, w, r); };
}
auto vectorIn(Range r) {
    return [r](const json& v, const std::string& w) { return vector2(v, w, r); };
}
auto order() {
    return
        [](const json& v, const std::string& w) { return wholeInt(v, w, -kMaxOrder, kMaxOrder); };
}
constexpr auto onOff = [](const json& v, const std::string& w) { return flag(v, w); };
constexpr auto tint = [](const json& v, const std::string& w) { return color(v, w); };

// An unknown name stops the load here, so the callers below can store the result without testing
// it again.
PictureRef pictureNamed(App& app, const json& j, const std::string& where) {
    std::string name = data::text(j, where);
    PictureRef p = app.pictures().find(name);
    if (!p.valid()) throw DataError(where + ": unknown picture '" + shown(name) + "'");
    return p;
}

// [left, top, right, bottom] or one number for all four, in pixels of the picture, which
// the border must fit inside.
glm::vec4 slice(App& app, PictureRef picture, const json& j, const std::string& where) {
    // Only the size: the pixels may still be being painted.
    std::optional<glm::ivec2> size = app.pictures().dimensions(picture);
    // Without a size there is nothing to measure the border against, so the slice is refused
    // instead of being taken unchecked.
    if (!size) throw DataError(where + ": a sliced image needs a picture");
    glm::vec4 s;
    if (j.is_number()) {
        // One number fills all four sides: 12 becomes 12, 12, 12, 12. On a picture 20 pixels wide
        // that is then refused below, since 12 + 12 = 24 is more than 20.
        s = glm::vec4(number(j, where, kExtent));
    } else {
        if (!j.is_array() || j.size() != 4)
            throw DataError(where + ": expected a number or [left, top, right, bottom], got " +
                            describe(j));
        for (int i = 0; i < 4; ++i)
            s[i] = number(j[i], where, kExtent);
    }
    // The components are left, top, right, bottom, so x + z is measured against the width and y +
    // w against the height. A border that uses up the whole picture passes: 10 + 10 on a width of
    // 20 leaves a middle of zero pixels.
    if (s.x + s.z > static_cast<float>(size->x) || s.y + s.w > static_cast<float>(size->y))
        throw DataError(where + ": the border is wider or taller than the picture (" +
                        std::to_string(size->x) + "x" + std::to_string(size->y) + ")");
    return s;
}

// Handler names as "Object.Handler": ASCII names joined by one dot.
std::vector<std::string> handlerNames(const json& j, const std::string& where) {
    // Checks only the form of the names. The objects they speak of may not have been built yet, so
    // whether they exist is left to controlTargets().
    if (!j.is_array()) throw DataError(where + ": expected a list, got " + describe(j));
    std::vector<std::string> out;
    for (const json& e : j) {
        std::string full = data::text(e, where);
        std::string object, handler;
        // The lower bound rules out spaces and control characters. Bytes of non-ASCII text fail
        // whether char is signed or not: they are negative in one case and above 127 in the other.
        bool ascii =
            std::all_of(full.begin(), full.end(), [](char c) { return c > ' ' && c < 127; });
        if (!ascii || !splitHandlerName(full, object, handler))
            throw DataError(where + ": expected \"Object.Handler\", got " + quote(full));
        // The full name is kept, not its two halves; checkHandlers() splits it again and quotes it
        // whole in its errors.
        out.push_back(full);
    }
    return out;
}

// An empty name is refused because partBelow() takes an empty string to mean that no part was
// asked for. Whether the child exists is checked there too, once the control has its children.
std::string childName(const json& j, const std::string& where) {
    std::string name = data::text(j, where);
    if (name.empty()) throw DataError(where + ": expected the name of a child");
    return name;
}

// These are the sound clips held by the app, not the animation clips that clip() reads further
// down.
ClipRef clipNamed(App& app, const json& j, const std::string& where) {
    std::string name = data::text(j, where);
    ClipRef c = app.clips().find(name);
    if (!c.valid()) throw DataError(where + ": unknown clip '" + shown(name) + "'");
    return c;
}

// {"picture": name, "color": colour}; either may be left out.
Material material(App& app, const json& j, const std::string& where) {
    // Starts from a default Material, so {} is valid and gives just that default.
    onlyKeys(j, {"picture", "color"}, where);
    Material m;
    optional(j, "picture", where, m.picture,
             [&](const json& v, const std::string& w) { return pictureNamed(app, v, w); });
    optional(j, "color", where, m.color, tint);
    return m;
}

} // namespace

// ---- physics ----

BodyDef body(const json& j, const std::string& where) {
    // This list and the reads below have to be kept in step: a key that is read but not listed
    // here could not be used in the data.
    onlyKeys(j,
             {"type", "gravityScale", "linearDamping", "angularDamping", "fixedRotation", "bullet",
              "mass"},
             where);
    BodyDef def;
    optional(j, "type", where, def.type, [](const json& v, const std::string& w) {
        return oneOf<BodyType>(v, w,
                               {{"dynamic", BodyType::Dynamic},
                                {"kinematic", BodyType::Kinematic},
                                {"static", BodyType::Static}});
    });
    optional(j, "gravityScale", where, def.gravityScale, inRange({-1000, 1000}));
    optional(j, "linearDamping", where, def.linearDamping, inRange({0, 1000}));
    optional(j, "angularDamping", where, def.angularDamping, inRange({0, 1000}));
    optional(j, "fixedRotation", where, def.fixedRotation, onOff);
    optional(j, "bullet", where, def.bullet, onOff);
    // Box2D scales the inertia by the ratio to the mass its colliders give: a mass far below
    // theirs leaves denormal floats and an inertia of zero, which it asserts on.
    optional(j, "mass", where, def.mass, inRange({kMinMass, kMaxAmount}));
    return def;
}

ColliderData collider(const json& j, const std::string& where) {
    onlyKeys(j,
             {"shape", "size", "radius", "offset", "angle", "trigger", "friction", "restitution",
              "density", "enabled"},
             where);
    ColliderData c;
    // An alias into the value being returned, so filling `d` fills `c.def`.
    ColliderDef& d = c.def;
    optional(j, "shape", where, d.shape, [](const json& v, const std::string& w) {
        return oneOf<ColliderDef::Shape>(
            v, w, {{"box", ColliderDef::Shape::Box}, {"circle", ColliderDef::Shape::Circle}});
    });
    optional(j, "size", where, d.size, vectorIn({kMinBoxSide, kMaxExtent}));
    optional(j, "radius", where, d.radius, inRange({kMinRadius, kMaxExtent}));
    optional(j, "offset", where, d.offset, vectorIn(kCoordinate));
    optional(j, "angle", where, d.angle, inRange(kAngle));
    optional(j, "trigger", where, d.trigger, onOff);
    optional(j, "friction", where, d.friction, inRange(kSurface));
    optional(j, "restitution", where, d.restitution, inRange(kSurface));
    optional(j, "density", where, d.density, [](const json& v, const std::string& w) {
        // None at all (a part that only touches), or enough that the masses and inertias
        // Box2D works out from it stay normal floats.
        float density = number(v, w, {0, kMaxDensity});
        // The range above starts at 0, so it lets 0.0005 through; this test catches it. Exactly 0
        // passes both.
        if (density != 0 && density < kMinDensity)
            throw DataError(w + ": expected 0 or a number from 0.001 to 1e+06, got " + v.dump());
        return density;
    });
    optional(j, "enabled", where, c.enabled, onOff);
    // Worked out after the reads, so it uses the final shape and measures whether they came from
    // the data or from the defaults. It is a radius, or half the longer side of a box.
    float size =
        d.shape == ColliderDef::Shape::Circle ? d.radius : 0.5f * std::max(d.size.x, d.size.y);
    // A box of 0.2 by 0.1 counts as 0.1, so it may sit up to 10 from its object; a circle of
    // radius 0.05 may sit up to 5 away. The test runs even when no offset is written, because it
    // depends on the size as much as on the offset.
    if (glm::length(d.offset) > static_cast<float>(kMaxOffsetPerSize) * size)
        throw DataError(at(where, "offset") + ": a collider may sit at most " +
                        std::to_string(kMaxOffsetPerSize) + " times its own size from its object");
    return c;
}

HingeData hinge(const json& j, const std::string& where) {
    onlyKeys(j, {"anchor", "connected", "limits", "motorSpeed", "maxMotorTorque"}, where);
    HingeData h;
    optional(j, "anchor", where, h.def.anchor, vectorIn(kCoordinate));
    // Only the name is stored; nothing here looks the object up. An empty name is refused, so a
    // hinge that names no object leaves the key out.
    optional(j, "connected", where, h.connected, [](const json& v, const std::string& w) {
        std::string n = data::text(v, w);
        if (n.empty()) throw DataError(w + ": expected an object name");
        return n;
    });
    if (j.contains("limits")) {
        vec2 l = vector2(j["limits"], at(where, "limits"), kAngle);
        // Lower limit first, upper second: [-45, 45] passes and [45, -45] does not. Equal limits
        // such as [30, 30] pass as well. The definition is written only after this check.
        if (l.x > l.y)
            throw DataError(at(where, "limits") + ": the lower limit is above the upper");
        h.def.limits = l;
    }
    if (j.contains("motorSpeed"))
        h.def.motorSpeed = number(j["motorSpeed"], at(where, "motorSpeed"), kSigned);
    optional(j, "maxMotorTorque", where, h.def.maxMotorTorque, inRange({0, 1e9f}));
    return h;
}

// ---- drawing ----

void sprite(App& app, SpriteRenderer& s, const json& j, const std::string& where) {
    // Works on a component that already exists, as the other readers taking a reference do, so
    // keys left out keep whatever the component holds at the moment.
    onlyKeys(j, {"picture", "size", "color", "order", "visible", "tiling", "thickness"}, where);
    optional(j, "picture", where, s.picture,
             [&](const json& v, const std::string& w) { return pictureNamed(app, v, w); });
    optional(j, "size", where, s.size, vectorIn(kScale));
    optional(j, "color", where, s.color, tint);
    optional(j, "order", where, s.order, order());
    // Visibility sits behind a getter and a setter, so it cannot be bound to the `out` reference
    // of optional(). The local starts from the current state, which makes writing it back harmless
    // when the key is absent. It also hides the shown() function for the rest of this body.
    bool shown = s.visible();
    optional(j, "visible", where, shown, onOff);
    s.setVisible(shown);
    optional(j, "tiling", where, s.tiling, vectorIn(kTiling));
    optional(j, "thickness", where, s.thickness, inRange({0, 10}));
}

void camera(Camera& c, const json& j, const std::string& where) {
    onlyKeys(j, {"size", "background"}, where);
    // The lower end is left out: an orthographic view of size 0 would have no area to show.
    optional(j, "size", where, c.orthoSize,
             [](const json& v, const std::string& w) { return above(v, w, 0, kMaxExtent); });
    optional(j, "background", where, c.background, tint);
}

void canvas(Canvas& c, const json& j, const std::string& where) {
    onlyKeys(j, {"reference", "match", "order"}, where);
    // At least 1 on both axes, so neither side of the reference resolution can be zero or
    // negative.
    optional(j, "reference", where, c.referenceResolution, vectorIn({1, kMaxCoordinate}));
    optional(j, "match", where, c.match, inRange(kUnit));
    optional(j, "order", where, c.order, order());
}

void rect(RectTransform& r, const json& j, const std::string& where) {
    onlyKeys(j, {"anchor", "anchorMin", "anchorMax", "pivot", "position", "size"}, where);
    // Anchors and pivots are fractions of the parent's box; a little outside 0..1 places a
    // widget beside its parent.
    constexpr Range kFraction{-100, 100};
    // Read before anchorMin and anchorMax so that either of them can override half of it: anchor
    // [0.5, 0.5] with anchorMax [1, 0.5] ends as a minimum of (0.5, 0.5) and a maximum of (1,
    // 0.5). Read after them, it would wipe both out.
    if (j.contains("anchor"))
        r.anchorMin = r.anchorMax = vector2(j["anchor"], at(where, "anchor"), kFraction);
    optional(j, "anchorMin", where, r.anchorMin, vectorIn(kFraction));
    optional(j, "anchorMax", where, r.anchorMax, vectorIn(kFraction));
    optional(j, "pivot", where, r.pivot, vectorIn(kFraction));
    optional(j, "position", where, r.anchoredPosition, vectorIn(kCoordinate));
    optional(j, "size", where, r.sizeDelta, vectorIn(kCoordinate));
}

void text(TextWidget& t, const json& j, const std::string& where) {
    onlyKeys(j, {"text", "size", "color", "align", "bold", "visible", "outline", "wrap"}, where);
    // The namespace is needed in data::text: inside hd::read the plain name `text` finds this
    // widget reader and hides the one that reads a string.
    optional(j, "text", where, t.text,
             [](const json& v, const std::string& w) { return data::text(v, w); });
    optional(j, "size", where, t.fontSize,
             [](const json& v, const std::string& w) { return above(v, w, 0, kMaxFontSize); });
    optional(j, "color", where, t.color, tint);
    optional(j, "align", where, t.align, [](const json& v, const std::string& w) {
        return oneOf<TextAlign>(v, w,
                                {{"left", TextAlign::Left},
                                 {"center", TextAlign::Center},
                                 {"right", TextAlign::Right}});
    });
    optional(j, "bold", where, t.bold, onOff);
    optional(j, "visible", where, t.visible, onOff);
    optional(j, "outline", where, t.outline, inRange({0, kMaxOutline}));
    optional(j, "wrap", where, t.wrap, onOff);
}

void image(App& app, ImageWidget& im, const json& j, const std::string& where) {
    onlyKeys(j, {"picture", "color", "visible", "raycast", "slice", "sliceScale"}, where);
    optional(j, "picture", where, im.picture,
             [&](const json& v, const std::string& w) { return pictureNamed(app, v, w); });
    optional(j, "color", where, im.color, tint);
    optional(j, "visible", where, im.visible, onOff);
    optional(j, "raycast", where, im.raycast, onOff);
    // Has to come after the picture is read, since the border is measured against it. When the
    // data names no picture, the one the widget already holds is used.
    if (j.contains("slice")) im.slice = slice(app, im.picture, j["slice"], at(where, "slice"));
    optional(j, "sliceScale", where, im.sliceScale, inRange({0.05f, 20}));
}

// ---- controls ----

void button(Button& b, const json& j, const std::string& where) {
    onlyKeys(j, {"onClick", "interactable", "pressedTint", "disabledTint"}, where);
    // Only the names are stored here, as for toggles and sliders below; controlTargets() must run
    // later to check them against real objects.
    optional(j, "onClick", where, b.onClickNames, handlerNames);
    optional(j, "interactable", where, b.interactable, onOff);
    optional(j, "pressedTint", where, b.pressedTint, tint);
    optional(j, "disabledTint", where, b.disabledTint, tint);
}

void toggle(Toggle& t, const json& j, const std::string& where) {
    onlyKeys(j, {"isOn", "interactable", "onValueChanged", "checkmark"}, where);
    optional(j, "isOn", where, t.isOn, onOff);
    optional(j, "interactable", where, t.interactable, onOff);
    optional(j, "onValueChanged", where, t.onValueChangedNames, handlerNames);
    // The name of a child, not a reference to it; controlTargets() reports it if no such child
    // exists.
    optional(j, "checkmark", where, t.checkmark, childName);
}

void slider(Slider& s, const json& j, const std::string& where) {
    onlyKeys(j, {"value", "min", "max", "interactable", "onValueChanged", "fill"}, where);
    // Both ends are read before the value, because the value's range is built from them.
    optional(j, "min", where, s.minValue, inRange(kSigned));
    optional(j, "max", where, s.maxValue, inRange(kSigned));
    // Checks the final pair, so a minimum given alone is held against the maximum the slider
    // already has. Equal ends are refused too, which keeps the span between them above zero.
    if (!(s.minValue < s.maxValue))
        throw DataError(at(where, "max") + ": expected a maximum above the minimum");
    // Without a "value" the slider starts at its minimum: with 10 to 20 it starts at 10, not at an
    // earlier value that might lie outside the new range. A written value of 25 is refused by the
    // next line.
    s.value = s.minValue;
    optional(j, "value", where, s.value, inRange({s.minValue, s.maxValue}));
    optional(j, "interactable", where, s.interactable, onOff);
    optional(j, "onValueChanged", where, s.onValueChangedNames, handlerNames);
    optional(j, "fill", where, s.fill, childName);
}

namespace {

// Which handlers a control's names may reach.
enum class Takes { Nothing, Bool, Float };

// Resolves each "Object.Handler" through `lookup` and searches that object's behaviours for the
// handler: "Door.Open" needs an object "Door" carrying a behaviour that knows "Open". The
// behaviours must be attached before this runs, or good names are reported as missing. Nothing is
// bound here; the names are only checked.
void checkHandlers(const std::vector<std::string>& names, Takes takes, const std::string& where,
                   const std::function<GameObject*(const std::string&)>& lookup) {
    for (const std::string& full : names) {
        std::string object, handler;
        splitHandlerName(full, object, handler); // the shape was checked when read
        GameObject* target = lookup(object);
        if (!target)
            throw DataError(where + ": " + quote(full) + ": no object named " + quote(object));
        bool found = false;
        for (const auto& b : target->behaviours()) {
            // A toggle or slider may also run a handler that ignores the value.
            found = b->handler(handler) || (takes == Takes::Bool && b->boolHandler(handler)) ||
                    (takes == Takes::Float && b->floatHandler(handler));
            // `found` is assigned afresh for each behaviour, so without stopping here a later
            // behaviour lacking the handler would turn a match back into a failure.
            if (found) break;
        }
        if (!found)
            throw DataError(where + ": " + quote(full) + ": " + quote(object) +
                            " has no behaviour with a handler " + quote(handler) +
                            (takes == Takes::Bool    ? " (taking a bool or nothing)"
                             : takes == Takes::Float ? " (taking a float or nothing)"
                                                     : ""));
    }
}

// Returns null only when no name was given. A name that matches no descendant throws, so a caller
// can read null as "not wanted".
GameObject* partBelow(GameObject& control, const std::string& name, const std::string& where) {
    if (name.empty()) return nullptr;
    GameObject* part = descendantNamed(control, name);
    if (!part) throw DataError(where + ": no child named " + quote(name));
    return part;
}

} // namespace

// The second pass over a control, for what its reader could not check alone. It needs the
// control's children in place and the objects that `lookup` finds already carrying their
// behaviours. Apart from giving a slider's fill a box, it changes nothing.
void controlTargets(GameObject& control, const std::string& where,
                    const std::function<GameObject*(const std::string&)>& lookup) {
    if (const Button* b = control.button())
        checkHandlers(b->onClickNames, Takes::Nothing, where + ": button: onClick", lookup);
    if (const Toggle* t = control.toggle()) {
        checkHandlers(t->onValueChangedNames, Takes::Bool, where + ": toggle: onValueChanged",
                      lookup);
        // The result is dropped on purpose: the call is made for the error it throws when the
        // child is missing.
        partBelow(control, t->checkmark, where + ": toggle: checkmark");
    }
    if (const Slider* s = control.slider()) {
        checkHandlers(s->onValueChangedNames, Takes::Float, where + ": slider: onValueChanged",
                      lookup);
        // A fill without a box of its own grows across the slider's whole box.
        if (GameObject* fill = partBelow(control, s->fill, where + ": slider: fill");
            fill && !fill->rect()) {
            // Anchors at opposite corners stretch the box over its parent, and a size delta of
            // zero adds nothing to that. A fill that already has a rect never gets here and keeps
            // its own layout.
            RectTransform& r = fill->addRect();
            r.anchorMin = {0, 0};
            r.anchorMax = {1, 1};
            r.sizeDelta = {0, 0};
        }
    }
}

// ---- sound and effects ----

void audio(App& app, AudioSource& a, const json& j, const std::string& where) {
    onlyKeys(j, {"clip", "volume", "pitch", "loop", "playOnAwake", "enabled"}, where);
    optional(j, "clip", where, a.clip,
             [&](const json& v, const std::string& w) { return clipNamed(app, v, w); });
    optional(j, "volume", where, a.volume, inRange(kLevel));
    optional(j, "pitch", where, a.pitch, inRange(kLevel));
    optional(j, "loop", where, a.loop, onOff);
    optional(j, "playOnAwake", where, a.playOnAwake, onOff);
    optional(j, "enabled", where, a.enabled, onOff);
}

void particles(App& app, ParticleSystem& ps, const json& j, const std::string& where) {
    onlyKeys(j,
             {"rate", "burst", "duration", "playOnAwake", "maxParticles", "lifetime", "speed",
              "spread", "direction", "gravity", "startSize", "endSize", "startColor", "endColor",
              "worldSpace", "material", "order"},
             where);
    // Shared by "burst" and "maxParticles", which are each held to the cap on their own; a burst
    // larger than the system's own maximum is not refused here.
    auto count = [](const json& v, const std::string& w) {
        return wholeInt(v, w, 0, kMaxParticles);
    };
    optional(j, "rate", where, ps.rate, inRange(kAmount));
    optional(j, "burst", where, ps.burst, count);
    optional(j, "duration", where, ps.duration, inRange(kAmount));
    optional(j, "playOnAwake", where, ps.playOnAwake, onOff);
    optional(j, "maxParticles", where, ps.maxParticles, count);
    optional(j, "lifetime", where, ps.lifetime, inRange(kAmount));
    optional(j, "speed", where, ps.speed, inRange(kSigned));
    optional(j, "spread", where, ps.spread, inRange(kSpread));
    optional(j, "direction", where, ps.direction, vectorIn(kCoordinate));
    optional(j, "gravity", where, ps.gravity, vectorIn(kSigned));
    optional(j, "startSize", where, ps.startSize, inRange(kExtent));
    optional(j, "endSize", where, ps.endSize, inRange(kExtent));
    optional(j, "startColor", where, ps.startColor, tint);
    optional(j, "endColor", where, ps.endColor, tint);
    optional(j, "worldSpace", where, ps.worldSpace, onOff);
    // Replaces the material as a whole: data that gives only a picture gets the default colour of
    // a new Material, not the colour the system held before.
    optional(j, "material", where, ps.material,
             [&](const json& v, const std::string& w) { return material(app, v, w); });
    optional(j, "order", where, ps.order, order());
}

// ---- animation ----

namespace {

// Caps on what one animator may hold: far past any wheel or figure, well short of a frame's
// worth of work.
constexpr size_t kMaxParameters = 32;
constexpr size_t kMaxStates = 64;
constexpr size_t kMaxTransitions = 256;
// Counted per transition, and the limit on keys below per track; the three limits above are per
// animator.
constexpr size_t kMaxConditions = 16;
constexpr size_t kMaxKeys = 1000;
// Limits both the length of a clip and the times of its keys.
constexpr float kMaxClipSeconds = 3600;

// Checks the number of entries before the caller reads any of them, and hands back the same list
// without copying it. The reference is good only as long as `j` is.
const json& listOf(const json& j, const std::string& where, size_t most) {
    if (!j.is_array()) throw DataError(where + ": expected a list, got " + describe(j));
    if (j.size() > most)
        throw DataError(where + ": more than " + std::to_string(most) + " entries");
    return j;
}

// The counterpart of optional() for keys that have no sensible default. It returns a reference
// into `j`, so `j` must outlive it.
const json& required(const json& j, const char* key, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) throw DataError(where + ": needs \"" + key + "\"");
    return *it;
}

// Ties a key of the clip's JSON to the kind of track it makes and to the range that each value in
// the track's keys must lie in.
struct TrackKey {
    const char* key;
    TrackKind kind;
    Range range;
};
// clip() walks this table, so tracks are stored in this order whatever their order in the data. A
// new row also needs its key in the list of accepted keys in clip(), and its name in the message
// for a clip without tracks.
constexpr TrackKey kTracks[] = {{"rotationZ", TrackKind::RotationZ, kAngle},
                                {"position", TrackKind::Position, kCoordinate},
                                {"anchoredPosition", TrackKind::AnchoredPosition, kCoordinate},
                                {"scale", TrackKind::Scale, kScale},
                                {"color", TrackKind::Color, kUnit}};

// [[t, value...], ...]: times from 0 to the clip's end, each after the one before.
Track track(const TrackKey& kind, const json& j, const std::string& where, float duration) {
    Track t{kind.kind, {}};
    const json& keys = listOf(j, where, kMaxKeys);
    if (keys.empty()) throw DataError(where + ": expected at least one key");
    // The kind decides how many numbers follow the time. With two values a key has three entries:
    // [0.5, 3, 4] means x = 3 and y = 4 at 0.5 seconds.
    const size_t n = static_cast<size_t>(valuesOf(kind.kind));
    for (size_t i = 0; i < keys.size(); ++i) {
        std::string w = where + "[" + std::to_string(i) + "]";
        const json& k = keys[i];
        if (!k.is_array() || k.size() != n + 1)
            throw DataError(w + ": expected [time" + (n == 1 ? ", degrees" : "") +
                            (n == 2 ? ", x, y" : "") + (n == 4 ? ", r, g, b, a" : "") + "]");
        Keyframe key;
        // Compared as floats: the key at the end of a clip of 2.6 s is at 2.6 s, though
        // neither is 2.6 when made a float.
        key.time = number(k[0], w + ": time", {0, kMaxClipSeconds});
        if (key.time > duration)
            throw DataError(w + ": time: expected a number from 0 to the clip's duration " +
                            formatted(duration) + ", got " + formatted(k[0].get<double>()));
        // Strictly ascending, so two keys at one time are refused and the gap between neighbours
        // is above zero. Times that differ in the data but round to the same float count as equal.
        // back() is valid because each earlier turn of the loop has added its key. The first key
        // need not be at 0, nor the last at the clip's end.
        if (i > 0 && !(key.time > t.keys.back().time))
            throw DataError(w + ": time: keys must come in ascending time");
        // Entry 0 is the time, so value v sits at entry v + 1.
        for (size_t v = 0; v < n; ++v)
            key.value[v] = number(k[v + 1], w, kind.range);
        t.keys.push_back(key);
    }
    return t;
}

// The owner is only asked which components it has, so its rect, image and sprite must be attached
// before its animator is read; otherwise valid tracks are refused.
Clip clip(const GameObject& owner, const json& j, const std::string& where) {
    onlyKeys(
        j,
        {"duration", "loop", "ease", "rotationZ", "position", "anchoredPosition", "scale", "color"},
        where);
    Clip c;
    // Read ahead of the tracks because each key's time is checked against it.
    c.duration = above(required(j, "duration", where), at(where, "duration"), 0, kMaxClipSeconds);
    optional(j, "loop", where, c.loop, onOff);
    optional(j, "ease", where, c.ease, [](const json& v, const std::string& w) {
        return oneOf<Ease>(v, w,
                           {{"linear", Ease::Linear},
                            {"inQuad", Ease::InQuad},
                            {"outQuad", Ease::OutQuad},
                            {"inOutQuad", Ease::InOutQuad},
                            {"outCubic", Ease::OutCubic},
                            {"inOutCubic", Ease::InOutCubic},
                            {"outBack", Ease::OutBack}});
    });
    for (const TrackKey& k : kTracks) {
        auto it = j.find(k.key);
        if (it == j.end()) continue;
        std::string w = at(where, k.key);
        // A track with nothing to drive would play unseen.
        if (k.kind == TrackKind::AnchoredPosition && !owner.rect())
            throw DataError(w + ": the object has no \"rect\" to move");
        // Either one is enough for a colour track. Rotation, position and scale have no such test.
        if (k.kind == TrackKind::Color && !owner.image() && !owner.sprite())
            throw DataError(w + ": the object has no \"image\" or \"sprite\" to tint");
        c.tracks.push_back(track(k, *it, w, c.duration));
    }
    if (c.tracks.empty())
        throw DataError(
            where + ": expected a track: rotationZ, position, anchoredPosition, scale or color");
    return c;
}

// Turns a name into an index into the states read so far, which is why it may only be used once
// the whole list is in. It throws for an unknown name, so callers get a usable index. Names are
// unique by then, so the first match is the only one.
int stateNamed(const AnimatorController& c, const json& j, const std::string& where) {
    std::string name = data::text(j, where);
    for (size_t i = 0; i < c.states.size(); ++i)
        if (c.states[i].name == name) return static_cast<int>(i);
    throw DataError(where + ": no state named " + quote(shown(name)));
}

// [parameter, op, value]
Condition condition(const AnimatorController& c, const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3)
        throw DataError(where + ": expected [parameter, op, value]");
    Condition cond;
    std::string name = data::text(j[0], where);
    // Parameters must already be read. Their position in the list is what the condition stores:
    // ["gear", "greater", 2], with "gear" second in the list, gives parameter 1 and value 2.
    auto p = std::find_if(c.parameters.begin(), c.parameters.end(),
                          [&](const AnimatorController::Parameter& q) { return q.name == name; });
    if (p == c.parameters.end())
        throw DataError(where + ": no parameter named " + quote(shown(name)));
    cond.parameter = static_cast<int>(p - c.parameters.begin());
    cond.op = oneOf<ConditionOp>(j[1], where,
                                 {{"equals", ConditionOp::Equals},
                                  {"notEquals", ConditionOp::NotEquals},
                                  {"greater", ConditionOp::Greater},
                                  {"less", ConditionOp::Less}});
    cond.value = wholeInt(j[2], where);
    return cond;
}

Transition transition(const AnimatorController& c, const json& j, const std::string& where) {
    onlyKeys(j, {"from", "to", "when", "exitTime"}, where);
    Transition t;
    const json& from = required(j, "from", where);
    // "any" leaves `from` at its default, which therefore has to stand for every state. The type
    // is tested first because get_ref throws an error of its own on a value that is not a string;
    // other types go on to stateNamed(), where the path is known.
    if (!(from.is_string() && from.get_ref<const std::string&>() == "any"))
        t.from = stateNamed(c, from, at(where, "from"));
    t.to = stateNamed(c, required(j, "to", where), at(where, "to"));
    // With no "when" the list of conditions stays empty.
    if (j.contains("when")) {
        const json& when = listOf(j["when"], at(where, "when"), kMaxConditions);
        for (size_t i = 0; i < when.size(); ++i)
            t.when.push_back(
                condition(c, when[i], at(where, "when") + "[" + std::to_string(i) + "]"));
    }
    optional(j, "exitTime", where, t.exitTime, inRange(kUnit));
    return t;
}

} // namespace

AnimatorController animator(const GameObject& owner, const json& j, const std::string& where) {
    // The order of the steps below matters: parameters and all states come first, and only then
    // the default state and the transitions, which refer to both by index.
    onlyKeys(j, {"parameters", "defaultState", "states", "transitions"}, where);
    AnimatorController c;
    if (j.contains("parameters")) {
        // `j` is const, and operator[] on a const json requires the key to exist, so the
        // contains() test has to stay in front of it.
        const json& ps = j["parameters"];
        std::string w = at(where, "parameters");
        if (!ps.is_object()) throw DataError(w + ": expected an object, got " + describe(ps));
        if (ps.size() > kMaxParameters)
            throw DataError(w + ": more than " + std::to_string(kMaxParameters) + " entries");
        for (auto it = ps.begin(); it != ps.end(); ++it) {
            if (it.key().empty()) throw DataError(w + ": a parameter needs a name");
            c.parameters.push_back({it.key(), wholeInt(it.value(), w + ": " + shown(it.key()))});
        }
    }
    const json& states = listOf(required(j, "states", where), at(where, "states"), kMaxStates);
    if (states.empty()) throw DataError(at(where, "states") + ": expected at least one state");
    for (size_t i = 0; i < states.size(); ++i) {
        std::string w = at(where, "states") + "[" + std::to_string(i) + "]";
        onlyKeys(states[i], {"name", "clip"}, w);
        AnimatorState s;
        s.name = data::text(required(states[i], "name", w), at(w, "name"));
        // "any" stands for every state where a transition starts.
        if (s.name.empty() || s.name == "any")
            throw DataError(at(w, "name") + ": expected a name other than '' and 'any'");
        // Transitions and the default state find states by name, so a second state of the same
        // name could never be reached. With at most 64 states, comparing each with all earlier
        // ones takes at most 2016 comparisons.
        for (const AnimatorState& earlier : c.states)
            if (earlier.name == s.name)
                throw DataError(at(w, "name") + ": a second state named " + quote(shown(s.name)));
        s.clip = clip(owner, required(states[i], "clip", w), at(w, "clip"));
        c.states.push_back(std::move(s));
    }
    // Looked up after the loop, so it may name any state in the list, not just an earlier one.
    if (j.contains("defaultState"))
        c.defaultState = stateNamed(c, j["defaultState"], at(where, "defaultState"));
    if (j.contains("transitions")) {
        // Transitions come last for the same reason: one may lead to a state listed further down.
        const json& ts = listOf(j["transitions"], at(where, "transitions"), kMaxTransitions);
        for (size_t i = 0; i < ts.size(); ++i)
            c.transitions.push_back(
                transition(c, ts[i], at(where, "transitions") + "[" + std::to_string(i) + "]"));
    }
    return c;
}

// ---- behaviour fields ----

void Fields::finish() const {
    // Call this after the behaviour has asked for all its fields. `seen_` holds the keys that
    // get() found, so a key left over is one the behaviour does not know, such as a misspelt name.
    // Called too early, it would report valid fields as unknown.
    for (auto it = j_.begin(); it != j_.end(); ++it)
        if (!seen_.count(it.key()))
            throw DataError(where_ + ": unknown field '" + shown(it.key()) + "'");
}

namespace {

// A behaviour's own numbers mean what the behaviour says; the loader only keeps them finite
// and well inside a float, and the behaviour rejects what it cannot use.
constexpr Range kFieldRange{-kMaxFieldNumber, kMaxFieldNumber};

// This and fieldFloat() serve both the single fields and the lists, so a number has the same
// limits in either place.
int fieldInt(const json& v, const std::string& w) {
    return wholeInt(v, w);
}
float fieldFloat(const json& v, const std::string& w) {
    return number(v, w, kFieldRange);
}

} // namespace

// The pattern for the overloads below: the behaviour passes a field's name and its variable, and a
// field absent from the data leaves the variable at the behaviour's own default.
void Fields::operator()(const char* n, int& v) {
    if (const json* j = get(n)) v = fieldInt(*j, at(n));
}
void Fields::operator()(const char* n, float& v) {
    if (const json* j = get(n)) v = fieldFloat(*j, at(n));
}
void Fields::operator()(const char* n, bool& v) {
    if (const json* j = get(n)) v = flag(*j, at(n));
}
void Fields::operator()(const char* n, std::string& v) {
    if (const json* j = get(n)) v = data::text(*j, at(n));
}
void Fields::operator()(const char* n, Color& v) {
    if (const json* j = get(n)) v = color(*j, at(n));
}
void Fields::operator()(const char* n, vec2& v) {
    if (const json* j = get(n)) v = vector2(*j, at(n), kCoordinate);
}
void Fields::operator()(const char* n, vec3& v) {
    if (const json* j = get(n)) v = vector3(*j, at(n), vec3(0), kCoordinate);
}
void Fields::operator()(const char* n, TemplateRef& v) {
    if (const json* j = get(n)) v = templ(*j, at(n));
}
void Fields::operator()(const char* n, PictureRef& v) {
    if (const json* j = get(n)) v = pictureNamed(app_, *j, at(n));
}
void Fields::operator()(const char* n, ClipRef& v) {
    if (const json* j = get(n)) v = clipNamed(app_, *j, at(n));
}
void Fields::operator()(const char* n, Material& v) {
    if (const json* j = get(n)) v = material(app_, *j, at(n));
}
// The variable is not written here. Its address is queued, so it must stay in place until the
// queue has been worked through.
void Fields::operator()(const char* n, Ref<GameObject>& v) {
    if (const json* j = get(n)) objectRef(*j, at(n), v);
}
void Fields::operator()(const char* n, std::vector<int>& v) {
    list(n, v, fieldInt);
}
void Fields::operator()(const char* n, std::vector<float>& v) {
    list(n, v, fieldFloat);
}
void Fields::operator()(const char* n, std::vector<Color>& v) {
    list(n, v, [](const json& e, const std::string& w) { return color(e, w); });
}
void Fields::operator()(const char* n, std::vector<TemplateRef>& v) {
    list(n, v, [&](const json& e, const std::string& w) { return templ(e, w); });
}
void Fields::operator()(const char* n, std::vector<PictureRef>& v) {
    list(n, v, [&](const json& e, const std::string& w) { return pictureNamed(app_, e, w); });
}
void Fields::operator()(const char* n, std::vector<ClipRef>& v) {
    list(n, v, [&](const json& e, const std::string& w) { return clipNamed(app_, e, w); });
}
void Fields::operator()(const char* n, std::vector<Ref<GameObject>>& v) {
    if (const json* j = get(n)) {
        if (!j->is_array()) throw DataError(at(n) + ": expected a list, got " + describe(*j));
        // Sized once, before any address is taken: the queue keeps pointers to the elements, and
        // growing the vector step by step, as list() does, would move them and leave those
        // pointers dangling. The behaviour must not resize it either while entries are queued. A
        // null entry stays an empty Ref, so the others keep their positions.
        v.assign(j->size(), Ref<GameObject>());
        for (size_t i = 0; i < j->size(); ++i)
            objectRef((*j)[i], at(n), v[i]);
    }
}
// Lets a behaviour refuse a value by its own rules with the same path in front as the loader's
// errors. It does not return.
void Fields::reject(const char* n, const std::string& why) {
    throw DataError(at(n) + ": " + why);
}

// All field reads go through here, since this is what marks a key as known for finish(). The
// pointer leads into the behaviour's JSON and is null when the field is absent.
const json* Fields::get(const char* n) {
    auto it = j_.find(n);
    if (it == j_.end()) return nullptr;
    seen_.insert(n);
    return &*it;
}

// Inside the class this hides the free function at(). With "Door: Mover" as the place, the field
// "speed" gives "Door: Mover: field 'speed'".
std::string Fields::at(const char* n) const {
    return where_ + ": field '" + n + "'";
}

template <class T, class F> void Fields::list(const char* n, std::vector<T>& v, F&& convert) {
    // A list in the data replaces the default as a whole, and [] empties it; without the field the
    // default stays. The old content is cleared before converting, so an entry that throws leaves
    // the vector partly filled.
    if (const json* j = get(n)) {
        if (!j->is_array()) throw DataError(at(n) + ": expected a list, got " + describe(*j));
        v.clear();
        for (const json& e : *j)
            v.push_back(convert(e, at(n)));
    }
}

TemplateRef Fields::templ(const json& j, const std::string& w) {
    // Null is a valid way to say "no template", in a single field as well as inside a list.
    if (j.is_null()) return {};
    std::string name = data::text(j, w);
    try {
        const Template& t = app_.assets().templ(name);
        // A template named in a field is built by game code later, where a fault could
        // only be logged: find it now, while the data is being loaded.
        app_.checkTemplate(t);
        // Keeps the address of the template held by the assets, so that template must stay where
        // it is for as long as the reference is used.
        return TemplateRef{&t};
    } catch (const DataError& e) {
        // Puts the field's path in front of the inner message, so a fault deep inside a template
        // also shows which field led to it.
        throw DataError(w + ": " + e.what());
    }
}

void Fields::objectRef(const json& j, const std::string& w, Ref<GameObject>& slot) {
    // Null queues nothing and leaves the slot as it is: the behaviour's own value for a single
    // field, an empty Ref for a list entry.
    if (j.is_null()) return;
    // Stores where to write, which name to find and the path of the field. The name is not looked
    // up here, so it may belong to an object that is built later.
    refs_->push_back({&slot, data::text(j, w), w});
}

} // namespace hd::read
