#pragma once
// The line that says what a video just paid ("+200 coins"): the counter alone changes too
// quietly for a player who has just watched an ad for it. Shown with a small pop for a
// couple of seconds over whatever panel is in view, then gone.
#include "core/game_behaviour.h"

#include <algorithm>
#include <string>

namespace hd {

class paidNotice : public GameBehaviour {
public:
    Ref<GameObject> plate; // shown while the notice is up
    Ref<GameObject> label; // text widget: what was paid
    float shownFor = 2.5f; // seconds
    Color coinColor{1, 0.85f, 0.29f, 1}, gemColor{0.5f, 0.9f, 1, 1};

    void fields(FieldBinder& f) override {
        f("plate", plate);
        f("label", label);
        f("shownFor", shownFor);
        f("coinColor", coinColor);
        f("gemColor", gemColor);
    }
    void onFirstFrame() override {
        if (left <= 0) setActive(plate, false);
    }
    // Unscaled time: the notice comes and goes at its pace whatever the game's speed.
    void onFrame() override {
        if (left <= 0) return;
        left -= time().unscaledDeltaTime();
        float popped = std::clamp((shownFor - left) / kPop, 0.f, 1.f);
        if (GameObject* p = plate.get()) {
            float s = 1 + 0.25f * (1 - popped);
            p->transform().setLocalScale({s, s, 1});
        }
        if (left <= 0) setActive(plate, false);
    }
    // "+200 coins", "+2 gems": in the colour of what was paid.
    void show(int coins, int gems) {
        bool paidCoins = coins > 0;
        // Appended, not "+" + to_string(...): GCC 12's optimiser misreads that as an overlap.
        std::string what = "+";
        what += std::to_string(paidCoins ? coins : gems);
        what += paidCoins ? " coins" : " gems";
        setText(label, what);
        if (GameObject* l = label.get(); l && l->text())
            l->text()->color = paidCoins ? coinColor : gemColor;
        setActive(plate, true);
        left = shownFor;
    }
    bool showing() const { return left > 0; }

private:
    static constexpr float kPop = 0.2f;
    float left = 0;
};

} // namespace hd
