#pragma once
// The row of dots under the shop strip: one per panel, left to right, the selected one lit.
#include "core/game_behaviour.h"

#include <vector>

namespace hd {

class stripDots : public GameBehaviour {
public:
    std::vector<Ref<GameObject>> dots; // image widgets, for panels -3 .. 3
    Color lit{1, 0.85f, 0.29f, 1};
    Color dim{1, 1, 1, 0.25f};

    void fields(FieldBinder& f) override {
        f("dots", dots);
        f("lit", lit);
        f("dim", dim);
    }
    void onFrame() override {
        int selected = shared().uiManager.shopNumber + 3;
        for (size_t i = 0; i < dots.size(); ++i)
            if (GameObject* o = dots[i].get())
                if (ImageWidget* img = o->image())
                    img->color = static_cast<int>(i) == selected ? lit : dim;
    }
};

} // namespace hd
