#include "world/view_rows.h"

#include "world/game_object.h"

#include <algorithm>
#include <cmath>

namespace hd {

namespace {

void drop(std::vector<GameObject*>& list, GameObject* obj) {
    auto it = std::find(list.begin(), list.end(), obj);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

} // namespace

int ViewRows::rowOf(float y) {
    // Placements are finite and inside the world's bound; the clamp keeps the cast defined
    // whatever comes.
    float r = std::floor(y / kRowHeight);
    return static_cast<int>(std::clamp(r, -1.0e9f, 1.0e9f));
}

void ViewRows::file(GameObject& obj) {
    int lo = rowOf(obj.roomLo_.y), hi = rowOf(obj.roomHi_.y);
    bool tall = hi - lo >= kMostRows;
    if (tall) lo = 0, hi = -1;
    if (obj.filed_ && tall == obj.tall_ && lo == obj.rowLo_ && hi == obj.rowHi_) return;
    leave(obj);
    obj.filed_ = true;
    obj.tall_ = tall;
    obj.rowLo_ = lo;
    obj.rowHi_ = hi;
    if (tall) {
        tall_.push_back(&obj);
        return;
    }
    for (int r = lo; r <= hi; ++r)
        rows_[r].push_back(&obj);
}

void ViewRows::remove(GameObject& obj) {
    if (!obj.filed_) return;
    leave(obj);
    obj.filed_ = false;
}

void ViewRows::leave(GameObject& obj) {
    if (!obj.filed_) return;
    if (obj.tall_) {
        drop(tall_, &obj);
        return;
    }
    for (int r = obj.rowLo_; r <= obj.rowHi_; ++r) {
        auto it = rows_.find(r);
        if (it == rows_.end()) continue;
        drop(it->second, &obj); // an empty row is kept for the next to come
    }
}

} // namespace hd
