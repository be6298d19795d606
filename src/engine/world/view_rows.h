#pragma once
// The shaft cut into rows: objects with behaviours filed under the rows their room covers,
// so the visibility pass asks only those near the view instead of every object.
#include <unordered_map>
#include <vector>

namespace hd {

class GameObject;

class ViewRows {
public:
    static constexpr float kRowHeight = 2; // world units: a fifth of the usual view
    // Rooms taller than this many rows (something that moved a long way since it was last
    // near the view) are kept in one list that every pass reads.
    static constexpr int kMostRows = 32;

    // Files the object under the rows of its room as it stands now, leaving those it left.
    void file(GameObject& obj);
    void remove(GameObject& obj);
    // Everything filed under a row that meets [lo, hi], and everything tall; one object may
    // come more than once.
    template <class F> void near(float lo, float hi, F&& each) const {
        for (GameObject* o : tall_)
            each(*o);
        for (int r = rowOf(lo), end = rowOf(hi); r <= end; ++r) {
            auto it = rows_.find(r);
            if (it == rows_.end()) continue;
            for (GameObject* o : it->second)
                each(*o);
        }
    }

    static int rowOf(float y);

private:
    void leave(GameObject& obj);

    std::unordered_map<int, std::vector<GameObject*>> rows_;
    std::vector<GameObject*> tall_;
};

} // namespace hd
