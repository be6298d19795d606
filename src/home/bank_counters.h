#pragma once
// The banked coins and gems on a screen that shows them (the shop screens).
#include "core/game_behaviour.h"

#include <string>

namespace hd {

class bankCounters : public GameBehaviour {
public:
    Ref<GameObject> coins, gems; // text widgets
    void fields(FieldBinder& f) override {
        f("coins", coins);
        f("gems", gems);
    }
    void onFrame() override {
        show(coins, shared().universalData.coinCollected);
        show(gems, shared().universalData.gemsCollected);
    }

private:
    static void show(const Ref<GameObject>& o, int v) {
        if (GameObject* g = o.get())
            if (TextWidget* t = g->text()) t->text = std::to_string(v);
    }
};

} // namespace hd
