#pragma once
// The run's score is its depth in squares, one metre each. Copies the run's counters into
// its shared fields every frame and writes the depth, coin and gem displays.
#include "core/game_behaviour.h"

namespace hd {

class scoreManager : public GameBehaviour {
public:
    Ref<GameObject> scoreBoard; // text: the depth
    Ref<GameObject> coinCount;  // text: the run's coins
    Ref<GameObject> gemCount;   // text: the run's gems

    void fields(FieldBinder& f) override {
        f("scoreBoard", scoreBoard);
        f("coinCount", coinCount);
        f("gemCount", gemCount);
    }
    void onCreate() override;
    void onFrame() override;
};

} // namespace hd
