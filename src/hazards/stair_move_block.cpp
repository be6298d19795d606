#include "hazards/stair_move_block.h"

namespace hd {

void stairMoveBlock::onFirstFrame() {
    randPosition = random().range(0, 2);
    const Ref<GameObject>* steps[3] = {&stair0, &stair1, &stair2};
    for (int i = 0; i < 3; ++i) {
        GameObject* step = steps[i]->get();
        if (!step) continue; // a step missing from the scene leaves a gap
        Transform& t = step->transform();
        t.setPosition({kLayouts[randPosition][i], t.position().y, 0});
    }
}

} // namespace hd
