#include "world/tag.h"

#include <mutex>
#include <unordered_set>

namespace hd {

namespace {

// Names are never removed, and the set's nodes never move, so a pointer to one stays good
// for the life of the process. Scenes may be read on a loader thread, hence the lock.
struct Names {
    std::mutex lock;
    std::unordered_set<std::string> all;
};

Names& names() {
    static Names* n = new Names(); // outlives every object that may read a tag at exit
    return *n;
}

const std::string& untagged() {
    static const std::string none;
    return none;
}

} // namespace

Tag::Tag(std::string_view name) {
    if (name.empty()) return;
    Names& n = names();
    std::lock_guard<std::mutex> hold(n.lock);
    name_ = &*n.all.emplace(name).first;
}

Tag Tag::find(std::string_view name) {
    Tag t;
    if (name.empty()) return t;
    Names& n = names();
    std::lock_guard<std::mutex> hold(n.lock);
    auto it = n.all.find(std::string(name));
    if (it != n.all.end()) t.name_ = &*it;
    return t;
}

const std::string& Tag::name() const {
    return name_ ? *name_ : untagged();
}

} // namespace hd
