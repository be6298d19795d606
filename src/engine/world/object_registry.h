#pragma once
// Every object of an app and every index the frame's passes walk. An object joins the
// indexes as it gains what they list; it leaves all of them in one place, prune(), when it
// is freed. A new index is one more member here and one more line in prune().
//
// The lists keep the order things joined in: the passes call behaviours and particle
// systems in that order, so a seeded run depends on it.
#include "world/behaviour.h"
#include "world/game_object.h"
#include "world/tag.h"
#include "world/view_rows.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace hd {

class App;

class ObjectRegistry {
public:
    ObjectRegistry();
    ~ObjectRegistry();
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;

    // ---- joining ----
    GameObject& create(App& app, std::string name) {
        objects_.push_back(std::make_unique<GameObject>(app, nextId_++, std::move(name)));
        ++liveCount_;
        return *objects_.back();
    }
    // A behaviour just attached; `first` when it is its object's first one.
    void addBehaviour(Behaviour& b, GameObject& obj, bool first) {
        if (first) newListeners_.push_back(&obj);
        behaviours_.push_back(&b);
        unstarted_.push_back(&b);
        for (std::vector<Behaviour*>& list : hooked_)
            list.push_back(&b);
        byType_[typeid(b)].push_back(&b);
    }
    void addSprited(GameObject& obj) { sprited_.push_back(&obj); }
    // A sprite whose placement went stale since the last visibility pass.
    void addMoved(GameObject& obj) { moved_.push_back(&obj); }
    void addEmitter(GameObject& obj, uint64_t frame) { emitters_.push_back({&obj, frame}); }
    void addAnimated(GameObject& obj) { animated_.push_back(&obj); }
    // The object's tag has changed from `oldTag`. Untagged objects (most of them) stay out of
    // the tag index, so it holds only what is searched.
    void retag(GameObject& obj, Tag oldTag);

    // ---- leaving ----
    // Marked for destruction: no longer counted as alive, and freed by the next prune.
    void doom(GameObject& obj) {
        --liveCount_;
        doomed_.push_back(&obj);
    }
    bool anyDoomed() const { return !doomed_.empty(); }
    // The objects marked since the last call, in the order they were marked.
    std::vector<GameObject*> takeDoomed();
    // Takes every destroyed object out of every index, then frees them. `doomed` lists them
    // all (the keyed indexes are looked up by each one; the lists are walked once).
    void prune(const std::vector<GameObject*>& doomed);

    // ---- what the passes read ----
    // Objects and their behaviours in creation order. Those marked for destruction stay in
    // every index until they are freed, so readers skip them.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }
    size_t liveCount() const { return liveCount_; }
    // The frame's hooks, each with its own list of the behaviours that may use it, in the
    // order they joined: a behaviour leaves a hook's list once its default shows it has no
    // use for it.
    enum class Hook { Input, LateInput, Frame, PhysicsStep };
    // Calls `call(b)` for every behaviour of the hook's list that is started, enabled and on
    // a live object in the world, and drops from the list those found not to use the hook.
    // Behaviours that join during the walk are met at its end, not yet started.
    template <class F> void forEachHooked(Hook hook, F&& call);
    // Behaviours still waiting for their first frame, in order.
    const std::vector<Behaviour*>& unstarted() const { return unstarted_; }
    void dropStarted();
    // Objects with a particle system, in the order the systems were added.
    struct Emitter {
        GameObject* obj;
        uint64_t addedFrame; // play on awake waits for the first frame after this one
        bool awake = false;
    };
    std::vector<Emitter>& emitters() { return emitters_; }
    const std::vector<GameObject*>& animated() const { return animated_; }
    const std::vector<GameObject*>& sprited() const { return sprited_; }
    // Objects with behaviours, by id. Those that got their first behaviour wait aside until
    // the visibility pass admits them, so a pass never sees the list change under it.
    // `admit(obj)` hears of each first, in id order.
    template <class F> void admitNewListeners(F&& admit) {
        if (newListeners_.empty()) return;
        sortNewListeners();
        for (GameObject* o : newListeners_)
            admit(*o);
        mergeNewListeners();
    }
    const std::vector<GameObject*>& listeners() const { return listeners_; }
    // What the visibility pass keeps: sprites moved since it last ran, the listeners by the
    // rows of the shaft their room covers, and the listeners it last found in view.
    std::vector<GameObject*>& moved() { return moved_; }
    ViewRows& viewRows() { return viewRows_; }
    std::vector<GameObject*>& inView() { return inView_; }
    const std::vector<GameObject*>* tagged(Tag tag) const {
        auto it = byTag_.find(tag);
        return it == byTag_.end() ? nullptr : &it->second;
    }
    const std::vector<Behaviour*>* ofType(std::type_index type) const {
        auto it = byType_.find(type);
        return it == byType_.end() ? nullptr : &it->second;
    }

private:
    void sortNewListeners();
    void mergeNewListeners();

    std::vector<std::unique_ptr<GameObject>> objects_;
    uint64_t nextId_ = 1;
    size_t liveCount_ = 0;
    std::vector<Behaviour*> behaviours_;
    std::vector<Behaviour*> unstarted_;
    std::array<std::vector<Behaviour*>, 4> hooked_;
    std::unordered_map<Tag, std::vector<GameObject*>, TagHash> byTag_;
    std::unordered_map<std::type_index, std::vector<Behaviour*>> byType_;
    std::vector<GameObject*> doomed_;
    std::vector<Emitter> emitters_;
    std::vector<GameObject*> animated_;
    std::vector<GameObject*> sprited_;
    std::vector<GameObject*> listeners_;
    std::vector<GameObject*> newListeners_;
    std::vector<GameObject*> moved_;
    ViewRows viewRows_;
    std::vector<GameObject*> inView_;
};

template <class F> void ObjectRegistry::forEachHooked(Hook hook, F&& call) {
    static constexpr bool Behaviour::*kUses[] = {&Behaviour::usesInput_,
                                                 &Behaviour::usesLateInput_,
                                                 &Behaviour::usesFrame_,
                                                 &Behaviour::usesPhysicsStep_};
    bool Behaviour::*uses = kUses[static_cast<size_t>(hook)];
    // Indexed, as a hook may add behaviours (and so move the list); those it keeps are packed
    // to the front as it goes. Nothing is freed during a frame's hooks, only at its end.
    std::vector<Behaviour*>& list = hooked_[static_cast<size_t>(hook)];
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        if (!(b->*uses)) continue;
        const GameObject& o = b->gameObject();
        if (b->started() && b->enabled && !o.destroyed() && o.activeInHierarchy()) {
            call(*b);
            if (!(b->*uses)) continue;
        }
        list[kept++] = b;
    }
    list.resize(kept);
}

} // namespace hd
