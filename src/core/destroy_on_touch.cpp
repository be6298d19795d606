#include "core/destroy_on_touch.h"

namespace hd {

void destroyOnTouch::onFirstFrame() {
    takeTile();
    int placed = shared().InstantiateBox.boxesNumber;
    if (shared().universalData.playFirst == 0 && placed < 5) {
        // Chunks 1..3 of a first run teach green, blue and pink; the fourth keeps the
        // colour its template was drawn with.
        if (placed >= 0 && placed <= 3) colorNumber = placed;
        return;
    }
    colorNumber = random().range(0, 3);
}

} // namespace hd
