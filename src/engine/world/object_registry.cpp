/*
 * Keeps the registry's raw-pointer indexes in step with objects_, which alone owns the objects.
 * Retagging moves one pointer between tag lists, and new listeners are sorted, then merged into
 * the id-ordered list. takeDoomed() must empty doomed_ before prune() frees the objects, as
 * prune() leaves that list alone.
 */
#include "world/object_registry.h"

#include "world/behaviour.h"
#include "world/game_object.h"

#include <algorithm>

namespace hd {

ObjectRegistry::ObjectRegistry() = default;
ObjectRegistry::~ObjectRegistry() = default;

void ObjectRegistry::retag(GameObject& obj, Tag oldTag) {
    // An emptied list keeps its key, so tagged() may return an empty list as well as null.
    if (!oldTag.empty()) std::erase(byTag_[oldTag], &obj);
    if (!obj.tagId().empty()) byTag_[obj.tagId()].push_back(&obj);
}

std::vector<GameObject*> ObjectRegistry::takeDoomed() {
    std::vector<GameObject*> out;
    out.swap(doomed_);
    return out;
}

void ObjectRegistry::dropStarted() {
    std::erase_if(unstarted_, [](const Behaviour* b) { return b->started(); });
}

namespace {
// Ids rise from 1 as objects are created, so this is creation order.
bool byId(const GameObject* a, const GameObject* b) {
    return a->id() < b->id();
}
} // namespace

void ObjectRegistry::sortNewListeners() {
    std::sort(newListeners_.begin(), newListeners_.end(), byId);
}

void ObjectRegistry::mergeNewListeners() {
    // Mostly objects made since the last pass, so newer than every one in the list.
    size_t old = listeners_.size();
    listeners_.insert(listeners_.end(), newListeners_.begin(), newListeners_.end());
    newListeners_.clear();
    // Both halves must already be sorted: 2, 5, 9 with new 4, 11 becomes 2, 4, 5, 9, 11.
    std::inplace_merge(listeners_.begin(), listeners_.begin() + static_cast<long>(old),
                       listeners_.end(), byId);
}

// A destroyed object absent from `doomed` would still be freed, leaving dangling pointers in the
// keyed indexes.
void ObjectRegistry::prune(const std::vector<GameObject*>& doomed) {
    for (GameObject* o : doomed) {
        if (!o->tagId().empty()) std::erase(byTag_[o->tagId()], o);
        for (auto& b : o->behaviours()) {
            Behaviour& behaviour = *b;
            // typeid of the reference gives the derived type, the key addBehaviour() used.
            std::erase(byType_[typeid(behaviour)], &behaviour);
        }
        viewRows_.remove(*o);
    }
    auto gone = [](const GameObject* o) { return o->destroyed(); };
    // Reads through the behaviour to its object, so both must still be alive here.
    auto ownerGone = [](const Behaviour* b) { return b->gameObject().destroyed(); };
    std::erase_if(behaviours_, ownerGone);
    std::erase_if(unstarted_, ownerGone);
    for (std::vector<Behaviour*>& list : hooked_)
        std::erase_if(list, ownerGone);
    std::erase_if(emitters_, [](const Emitter& e) { return e.obj->destroyed(); });
    std::erase_if(animated_, gone);
    std::erase_if(sprited_, gone);
    std::erase_if(listeners_, gone);
    std::erase_if(newListeners_, gone);
    std::erase_if(moved_, gone);
    std::erase_if(inView_, gone);
    // Last, as this frees them.
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed(); });
}

} // namespace hd
