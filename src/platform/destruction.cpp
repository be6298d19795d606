// How objects leave the world: marked at once (every handle reads absent from then on),
// freed at the end of the frame, after the onDestroy of every one of them.
#include "platform/app.h"

#include <algorithm>
#include <vector>

namespace hd {

App::~App() {
    // Behaviours may look at other objects in onDestroy; free everything while the world
    // still exists, then let the members go.
    for (auto& o : objects_)
        if (!o->destroyed_) markDestroyed(*o);
    freeDestroyed();
    scheduler_.stopAll();
}

void App::destroy(GameObject& obj, float delaySeconds) {
    if (obj.destroyed_) return;
    if (delaySeconds > 0) {
        scheduler_.destroyLater(obj, delaySeconds);
        return;
    }
    markDestroyed(obj);
}

void App::markDestroyed(GameObject& obj) {
    if (obj.destroyed_) return;
    obj.destroyed_ = true;
    // Every Ref reads absent from now on; the object keeps its own token's address for its
    // onDestroy (a pointer that owns nothing, so nothing new can hold on to it).
    obj.alive_ = std::shared_ptr<Liveness>(std::shared_ptr<Liveness>(), &obj.life_);
    --liveCount_;
    unindexTag(obj, obj.tag_);
    if (obj.body_) physics_.setBodyEnabled(*obj.body_, false);
    doomed_.push_back(&obj);
    for (Transform* c : obj.transform().children())
        markDestroyed(c->gameObject());
}

void App::dontDestroyOnLoad(GameObject& obj) {
    GameObject* root = &obj;
    while (root->parent())
        root = root->parent();
    root->persistent_ = true;
}

void App::freeDestroyed() {
    if (doomed_.empty()) return;
    std::vector<GameObject*> doomed;
    doomed.swap(doomed_);
    for (GameObject* o : doomed)
        for (auto& b : o->behaviours_)
            if (b->created_) b->onDestroy();
    // onDestroy may destroy more; those go in this frame too.
    while (!doomed_.empty()) {
        std::vector<GameObject*> more;
        more.swap(doomed_);
        for (GameObject* o : more)
            for (auto& b : o->behaviours_)
                if (b->created_) b->onDestroy();
        doomed.insert(doomed.end(), more.begin(), more.end());
    }
    for (GameObject* o : doomed) {
        for (auto& b : o->behaviours_) {
            Behaviour* raw = b.get();
            auto& v = byType_[typeid(*raw)];
            v.erase(std::remove(v.begin(), v.end(), raw), v.end());
            stopRoutines(*raw);
            raw->started_ = true; // never again picked for a first frame
        }
        o->transform().setParent(nullptr, false);
        // Children keep their parent link until they are freed themselves; cut it now so
        // nothing walks into a freed parent.
        for (Transform* c : std::vector<Transform*>(o->transform().children()))
            c->setParent(nullptr, false);
    }
    std::erase_if(order_, [](Behaviour* b) { return b->object_->destroyed_; });
    std::erase_if(unstarted_, [](const Behaviour* b) { return b->object_->destroyed_; });
    std::erase_if(emitters_, [](const Emitter& e) { return e.obj->destroyed_; });
    std::erase_if(animated_, [](GameObject* o) { return o->destroyed_; });
    auto gone = [](const GameObject* o) { return o->destroyed_; };
    std::erase_if(sprited_, gone);
    std::erase_if(listeners_, gone);
    std::erase_if(newListeners_, gone);
    scheduler_.dropStopped();
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
}

} // namespace hd
