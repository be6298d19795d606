#pragma once
// One reader per component kind of scene and template data. Each holds every rule its
// component's data must meet, so that what it fills in can go to Box2D, the renderer, the
// mixer or a behaviour as it is. The scene builder only walks the tree and calls these.
#include "data/data_check.h"
#include "physics/physics.h"
#include "world/animator.h"
#include "world/fields.h"

#include <functional>
#include <string>
#include <vector>

namespace hd {

class App;
class AudioSource;
class Camera;
class ParticleSystem;
class SpriteRenderer;
struct Button;
struct Canvas;
struct Slider;
struct Toggle;
struct ImageWidget;
struct RectTransform;
struct TextWidget;

namespace read {

using nlohmann::json;

BodyDef body(const json& j, const std::string& where);

struct ColliderData {
    ColliderDef def;
    bool enabled = true; // a collider may start switched off
};
ColliderData collider(const json& j, const std::string& where);

// A hinge as written: the object it connects to is named, and found once the build has made
// every object.
struct HingeData {
    HingeDef def;
    std::string connected; // empty: hinged to the world
};
HingeData hinge(const json& j, const std::string& where);

void sprite(App& app, SpriteRenderer& s, const json& j, const std::string& where);
void camera(Camera& c, const json& j, const std::string& where);
void canvas(Canvas& c, const json& j, const std::string& where);
void rect(RectTransform& r, const json& j, const std::string& where);
void text(TextWidget& t, const json& j, const std::string& where);
void image(App& app, ImageWidget& im, const json& j, const std::string& where);
// Controls. Handler names are checked for their shape here; that their objects and
// handlers exist is checked by `controlTargets` once the whole build is made.
void button(Button& b, const json& j, const std::string& where);
void toggle(Toggle& t, const json& j, const std::string& where);
void slider(Slider& s, const json& j, const std::string& where);
// The objects a control's handlers name (found by `lookup`, in the build or the scene) have
// a behaviour with each handler, and its fill or checkmark is below it.
void controlTargets(GameObject& control, const std::string& where,
                    const std::function<GameObject*(const std::string&)>& lookup);
void audio(App& app, AudioSource& a, const json& j, const std::string& where);
void particles(App& app, ParticleSystem& ps, const json& j, const std::string& where);
// Read once the object's other components are: a track that tints or moves a UI box needs
// the picture or the box on `owner`.
AnimatorController animator(const GameObject& owner, const json& j, const std::string& where);

// A behaviour's object references name objects of the same build, or of the scene.
struct PendingRef {
    Ref<GameObject>* slot;
    std::string name;
    std::string where;
};

// Fills a behaviour's declared fields from its "fields" object; references to objects are
// left in `refs` for the builder to resolve.
class Fields : public FieldBinder {
public:
    Fields(App& app, const json& j, std::string where, std::vector<PendingRef>* refs)
        : app_(app), j_(j), where_(std::move(where)), refs_(refs) {}

    // Every key in the data was a field of the behaviour.
    void finish() const;
    // The data gave this field a value.
    bool gave(const char* n) const { return seen_.count(n) != 0; }

    void operator()(const char* n, int& v) override;
    void operator()(const char* n, float& v) override;
    void operator()(const char* n, bool& v) override;
    void operator()(const char* n, std::string& v) override;
    void operator()(const char* n, Color& v) override;
    void operator()(const char* n, vec2& v) override;
    void operator()(const char* n, vec3& v) override;
    void operator()(const char* n, TemplateRef& v) override;
    void operator()(const char* n, PictureRef& v) override;
    void operator()(const char* n, ClipRef& v) override;
    void operator()(const char* n, Material& v) override;
    void operator()(const char* n, Ref<GameObject>& v) override;
    void operator()(const char* n, std::vector<int>& v) override;
    void operator()(const char* n, std::vector<float>& v) override;
    void operator()(const char* n, std::vector<Color>& v) override;
    void operator()(const char* n, std::vector<TemplateRef>& v) override;
    void operator()(const char* n, std::vector<PictureRef>& v) override;
    void operator()(const char* n, std::vector<ClipRef>& v) override;
    void operator()(const char* n, std::vector<Ref<GameObject>>& v) override;
    void reject(const char* n, const std::string& why) override;

private:
    const json* get(const char* n);
    std::string at(const char* n) const;
    template <class T, class F> void list(const char* n, std::vector<T>& v, F&& convert);
    TemplateRef templ(const json& j, const std::string& w);
    void objectRef(const json& j, const std::string& w, Ref<GameObject>& slot);

    App& app_;
    const json& j_;
    std::string where_;
    std::vector<PendingRef>* refs_;
    std::set<std::string> seen_;
};

} // namespace read
} // namespace hd
