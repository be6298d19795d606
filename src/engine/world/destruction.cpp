// How objects leave the world: marked at once (every handle reads absent from then on),
// freed at the end of the frame, after the onDestroy of every one of them.
#include "world/app.h"

#include <vector>

namespace hd {

App::~App() {
    // Behaviours may look at other objects in onDestroy; free everything while the world
    // still exists, then let the members go.
    for (auto& o : objects_.objects())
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
    obj.measureAgain();
    // Every Ref reads absent from now on; the object keeps its own token's address for its
    // onDestroy (a pointer that owns nothing, so nothing new can hold on to it).
    obj.alive_ = std::shared_ptr<Liveness>(std::shared_ptr<Liveness>(), &obj.life_);
    if (obj.body_) physics_.setBodyEnabled(*obj.body_, false);
    objects_.doom(obj);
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
    if (!objects_.anyDoomed()) return;
    std::vector<GameObject*> doomed = objects_.takeDoomed();
    runOnDestroy(doomed);
    for (GameObject* o : doomed)
        release(*o);
    scheduler_.dropStopped();
    objects_.prune(doomed);
}

// onDestroy may destroy more; those go in this frame too, and join the list.
void App::runOnDestroy(std::vector<GameObject*>& doomed) {
    for (size_t told = 0; told < doomed.size();) {
        for (size_t end = doomed.size(); told < end; ++told)
            for (auto& b : doomed[told]->behaviours_)
                if (b->created_) b->onDestroy();
        std::vector<GameObject*> more = objects_.takeDoomed();
        doomed.insert(doomed.end(), more.begin(), more.end());
    }
}

// What ties a doomed object to the living: its routines and its place in the hierarchy.
void App::release(GameObject& obj) {
    for (auto& b : obj.behaviours_) {
        stopRoutines(*b);
        b->started_ = true; // never again picked for a first frame
    }
    obj.transform().setParent(nullptr, false);
    // Children keep their parent link until they are freed themselves; cut it now so
    // nothing walks into a freed parent.
    for (Transform* c : std::vector<Transform*>(obj.transform().children()))
        c->setParent(nullptr, false);
}

} // namespace hd
