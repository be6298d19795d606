#pragma once
// The app: one world of objects with its clock, input, physics, randomness, assets and
// scenes. Two apps in one process share nothing, so tests and simulations stay apart.
#include "base/random.h"
#include "base/time.h"
#include "data/assets.h"
#include "data/input.h"
#include "media/audio.h"
#include "media/picture_library.h"
#include "physics/physics.h"
#include "providers/services.h"
#include "world/behaviour.h"
#include "world/game_object.h"
#include "world/object_registry.h"
#include "world/routine.h"
#include "world/scheduler.h"
#include "world/tween.h"
#include "world/ui_controls.h"

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace hd {

class Image;
struct Prototype;

class BehaviourRegistry {
public:
    using Factory = std::function<std::unique_ptr<Behaviour>()>;
    template <class T> void add(const std::string& name) {
        factories_[name] = [] { return std::unique_ptr<Behaviour>(new T()); };
    }
    std::unique_ptr<Behaviour> create(const std::string& name) const;
    // The maker of a type, found once and kept (a later `add` of the name replaces what it
    // makes, not where it lives); null for an unknown type.
    const Factory* factory(const std::string& name) const;
    bool has(const std::string& name) const { return factories_.count(name) != 0; }

private:
    std::map<std::string, Factory> factories_;
};

// A scene being loaded by build index in the background.
class SceneLoadOperation {
public:
    float progress() const { return progress_; } // 0..0.9 while loading, 1 once active
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return name_; }

private:
    friend class App;
    std::string name_;
    std::future<std::shared_ptr<const SceneData>> future_;
    std::shared_ptr<const SceneData> data_;
    float progress_ = 0;
    bool done_ = false;
    int frames_ = 0;
    static constexpr int kLoadFrames = 3;
};

struct AppConfig {
    std::string assetsDir = HUEDROP_ASSETS_DIR;
    uint64_t seed = 1;
    glm::ivec2 screen{540, 960};
    // Headless runs and tests: a background scene load takes a fixed number of frames, so a
    // seeded run is the same run on any machine. A window switches as soon as it is read.
    bool fixedLoadFrames = true;
};

class App {
public:
    explicit App(AppConfig config = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // ---- subsystems ----
    Time& time() { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    PhysicsWorld& physics() { return physics_; }
    Assets& assets() { return assets_; }
    PictureLibrary& pictures() { return pictures_; }
    ClipLibrary& clips() { return clips_; }
    BehaviourRegistry& registry() { return registry_; }
    Services& services() { return services_; }
    Tweens& tweens() { return tweens_; }
    UiInput& uiInput() { return uiInput_; }

    // Per-app state of the game (its shared fields), created on first use.
    template <class T> T& context() {
        // A slot number per type, so the many lookups a frame makes cost an index, not a hash.
        static const size_t slot = nextContextSlot();
        if (slot >= contexts_.size()) contexts_.resize(slot + 1);
        if (!contexts_[slot]) contexts_[slot] = std::make_shared<T>();
        return *static_cast<T*>(contexts_[slot].get());
    }

    // ---- objects ----
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // Builds a copy of the template; its behaviours' onCreate run before this returns.
    // A template that cannot be built is logged and gives null.
    GameObject* instantiate(const Template& t, vec3 position, quat rotation = quat(1, 0, 0, 0));
    GameObject* instantiate(TemplateRef t, vec3 position, quat rotation = quat(1, 0, 0, 0));
    // A copy whose behaviours draw from `stream` (already in their onCreate), not from the
    // app's generator: what it draws then does not depend on when it is built.
    GameObject* instantiate(TemplateRef t, vec3 position, quat rotation,
                            std::shared_ptr<Random> stream);
    // A copy placed under `parent` with the placement (and UI box) the template gives it
    // relative to that parent: an icon added to a canvas keeps its layout there.
    GameObject* instantiateUnder(TemplateRef t, GameObject& parent);
    // Builds the template once on trial and undoes it; throws DataError if it cannot be
    // built. Each template is tried once per app.
    void checkTemplate(const Template& t);
    template <class T> T& addBehaviour(GameObject& obj) {
        auto* b = new T();
        attach(obj, std::unique_ptr<Behaviour>(b));
        b->created_ = true;
        b->onCreate();
        return *b;
    }
    void destroy(GameObject& obj, float delaySeconds = 0);
    void dontDestroyOnLoad(GameObject& obj);
    void setActive(GameObject& obj, bool active);

    GameObject* findWithTag(Tag tag) const;
    GameObject* findWithTag(std::string_view tag) const { return findWithTag(Tag::find(tag)); }
    std::vector<GameObject*> findAllWithTag(Tag tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const {
        return findAllWithTag(Tag::find(tag));
    }
    GameObject* find(std::string_view name) const;
    template <class T> T* findBehaviour() const {
        const std::vector<Behaviour*>* all = objects_.ofType(typeid(T));
        if (!all) return nullptr;
        for (Behaviour* b : *all)
            if (!b->gameObject().destroyed() && b->gameObject().activeInHierarchy())
                return static_cast<T*>(b);
        return nullptr;
    }
    template <class T> std::vector<T*> findBehaviours() const {
        std::vector<T*> out;
        forEachBehaviour<T>([&](T& b) { out.push_back(&b); });
        return out;
    }
    // The same behaviours handed to `f` one by one, with no list made: for code that looks
    // at them every frame.
    template <class T, class F> void forEachBehaviour(F&& f) const {
        const std::vector<Behaviour*>* all = objects_.ofType(typeid(T));
        if (!all) return;
        for (Behaviour* b : *all)
            if (!b->gameObject().destroyed() && b->gameObject().activeInHierarchy())
                f(*static_cast<T*>(b));
    }
    // Objects alive (not marked for destruction).
    size_t objectCount() const { return objects_.liveCount(); }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_.objects(); }
    GameObject* mainCamera() const;

    // ---- scenes ----
    // Loads now (used at start-up); throws DataError on bad data or an unknown name.
    void loadSceneNow(const std::string& name);
    // Reads the scene and builds it once on trial, undone at once; throws DataError if it
    // cannot be built. A start checks every scene it can switch to, so a switch never fails
    // on the files as they were.
    void checkScene(const std::string& name);
    // Takes effect at the start of the next frame. A scene that cannot be built (a file changed
    // under the game) leaves the player where they were, with a notice on the screen.
    void loadScene(const std::string& name);
    std::shared_ptr<SceneLoadOperation> loadSceneAsync(int buildIndex);
    const std::string& activeSceneName() const { return activeScene_; }
    // Sent with the new scene's name once all its objects exist (their onCreate has run).
    Event<const std::string&> sceneLoaded;
    // Sent with one line, which scene could not be opened, where the player stays and why.
    Event<const std::string&> sceneRefused;

    // ---- routines and timers ----
    unsigned startRoutine(Behaviour& owner, Routine routine) {
        return scheduler_.start(owner, std::move(routine));
    }
    void stopRoutine(unsigned id) { scheduler_.stop(id); }
    void stopRoutines(Behaviour& owner) { scheduler_.stop(owner); }
    void callLater(Behaviour& owner, float seconds, std::function<void()> fn) {
        scheduler_.callLater(owner, seconds, std::move(fn));
    }

    // ---- the frame ----
    // Frame order: pending scene switch, input (touches read, controls pressed), first-frame
    // hooks, the input hooks (onInput of all, then onLateInput of all), sounds and particles
    // that play on awake, fixed physics steps (each: onPhysicsStep of all, world step,
    // contact and trigger hooks), onFrame of all, particle systems, timed routines and
    // delayed calls, animators, visibility changes, deferred destruction, sound fields to
    // the device.
    void frame(float dt, const std::vector<InputEvent>& events = {});
    // onAppPause of every behaviour; sounds pause and resume. A host runs no frames while the
    // app is paused, as a phone gives a paused app none. Telling it twice changes nothing.
    void pause(bool paused);
    bool paused() const { return paused_; }
    // Sent after each change of pause() has told the behaviours, with the new state.
    Event<bool> pauseChanged;
    uint64_t frameCount() const { return time_.frameCount(); }

private:
    friend class SceneBuilder;
    void attach(GameObject& obj, std::unique_ptr<Behaviour> b);
    void markDestroyed(GameObject& obj);
    void refreshBodies(GameObject& obj);
    void stopRoutines(GameObject& obj);
    void applyPendingScene();
    // Builds the scene's objects, or tries them (`create` false) and undoes them; throws
    // DataError having undone what it made.
    void buildScene(const SceneData& scene, bool create);
    void switchTo(std::shared_ptr<const SceneData> scene);
    void switchOrStay(std::shared_ptr<const SceneData> scene);
    void sceneFailed(const std::string& name, const std::string& stay, const std::string& what);
    // A scene read again that is the same as one built before, as that one.
    std::shared_ptr<const SceneData> asBuilt(std::shared_ptr<const SceneData> read) const;
    void runFirstFrames();
    void physicsStep();
    void deliver(const ContactEvent& e);
    void wakeParticles();
    void simulateParticles();
    void animate();
    void restartAnimators(GameObject& obj);
    void updateVisibility();
    void measureBelow(GameObject& o);
    static void takeReach(GameObject& o, const SpriteRenderer& sprite);
    static void takeBox(GameObject& o, const SpriteRenderer& sprite);
    void freeDestroyed();
    void runOnDestroy(std::vector<GameObject*>& doomed);
    void release(GameObject& obj);
    template <class F> void forEachLive(F&& f);

    friend class GameObject;

    AppConfig config_;
    Time time_;
    Input input_;
    Random random_;
    Assets assets_;
    PictureLibrary pictures_;
    ClipLibrary clips_;
    AudioMixer mixer_{time_, clips_};
    BehaviourRegistry registry_;
    PhysicsWorld physics_;
    Services services_;
    Tweens tweens_;
    UiInput uiInput_;
    static size_t nextContextSlot();
    std::vector<std::shared_ptr<void>> contexts_;

    ObjectRegistry objects_;
    uint64_t visibilityPass_ = 0;
    std::vector<GameObject*> askedInView_, nearView_; // kept for their capacity
    std::set<uint64_t> checkedTemplates_; // by serial
    // Each template as its first whole build read it: later copies are made from this,
    // without going back to the data.
    std::unordered_map<uint64_t, std::shared_ptr<const Prototype>> prototypes_; // by serial
    Scheduler scheduler_{time_, [this](GameObject& obj) { markDestroyed(obj); }};

    std::string activeScene_;
    std::shared_ptr<const SceneData> activeData_;
    std::set<std::shared_ptr<const SceneData>> builtScenes_; // on trial or for real
    std::string pendingScene_;
    bool paused_ = false;
    std::vector<std::shared_ptr<SceneLoadOperation>> asyncLoads_;
};

} // namespace hd
