#pragma once
// The row of dots under the shop strip: one per panel, left to right, the selected one lit;
// and the strip's arrows, each shown disabled where it has nowhere to go.
#include "core/game_behaviour.h"

#include <vector>

namespace hd {

class stripDots : public GameBehaviour {
public:
    std::vector<Ref<GameObject>> dots; // image widgets, for panels -3 .. 3
    Color lit{1, 0.85f, 0.29f, 1};
    Color dim{1, 1, 1, 0.25f};
    Ref<GameObject> left, right; // the arrow buttons

    void fields(FieldBinder& f) override {
        f("dots", dots);
        f("lit", lit);
        f("dim", dim);
        f("left", left);
        f("right", right);
    }
    void onFrame() override {
        int shop = shared().uiManager.shopNumber;
        // As the arrows' own handlers judge it: none goes past an end, and with the wheel up
        // (-4) neither moves the strip.
        setInteractable(left, shop >= -2 && shop <= 3);
        setInteractable(right, shop >= -3 && shop <= 2);
        int selected = shop + 3;
        for (size_t i = 0; i < dots.size(); ++i)
            if (GameObject* o = dots[i].get())
                if (ImageWidget* img = o->image())
                    img->color = static_cast<int>(i) == selected ? lit : dim;
    }
};

} // namespace hd
