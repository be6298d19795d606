#pragma once
// Notifications with subscribe and unsubscribe. A handler may subscribe or unsubscribe
// (itself or others) while the event is being sent: a handler added then waits for the
// next send, one removed then is not called. A subscription tied to an owner's liveness is
// skipped (and dropped) once that owner is gone, so a destroyed behaviour is never called.
#include "base/ref.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace hd {

template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for unsubscribe; 0 is never an id.
    unsigned subscribe(Handler h) { return add(std::move(h), {}, false); }
    // Skipped and dropped once the owner (a behaviour's object, say) is gone.
    unsigned subscribe(Handler h, const std::shared_ptr<Liveness>& owner) {
        return add(std::move(h), owner, true);
    }
    // Runs at the next send only, then removes itself.
    unsigned subscribeOnce(Handler h) {
        auto id = std::make_shared<unsigned>(0);
        *id = subscribe([this, id, h = std::move(h)](Args... args) {
            unsubscribe(*id);
            h(args...);
        });
        return *id;
    }
    // False when no such subscription was left.
    bool unsubscribe(unsigned id) {
        for (Sub& s : subs_)
            if (s.id == id && !s.removed) {
                s.removed = true;
                return true;
            }
        return false;
    }
    bool subscribed(unsigned id) const {
        for (const Sub& s : subs_)
            if (s.id == id && !s.removed) return true;
        return false;
    }
    size_t count() const {
        return static_cast<size_t>(std::count_if(subs_.begin(), subs_.end(), [](const Sub& s) {
            return !s.removed && !(s.owned && s.owner.expired());
        }));
    }
    void clear() {
        for (Sub& s : subs_)
            s.removed = true;
    }

    void send(Args... args) {
        ++sending_;
        size_t n = subs_.size(); // those added while sending wait for the next send
        for (size_t i = 0; i < n; ++i) {
            if (subs_[i].removed) continue;
            if (subs_[i].owned && subs_[i].owner.expired()) {
                subs_[i].removed = true;
                continue;
            }
            Handler h = subs_[i].handler; // the vector may grow inside the call
            h(args...);
        }
        if (--sending_ == 0) std::erase_if(subs_, [](const Sub& s) { return s.removed; });
    }

private:
    unsigned add(Handler h, std::weak_ptr<Liveness> owner, bool owned) {
        unsigned id = nextId_++;
        subs_.push_back({id, std::move(h), std::move(owner), owned, false});
        return id;
    }
    struct Sub {
        unsigned id;
        Handler handler;
        std::weak_ptr<Liveness> owner;
        bool owned; // tied to an owner's liveness
        bool removed;
    };
    std::vector<Sub> subs_;
    unsigned nextId_ = 1;
    int sending_ = 0;
};

} // namespace hd
