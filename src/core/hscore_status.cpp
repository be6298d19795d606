#include "core/hscore_status.h"

#include "core/instantiate_box.h"
#include "media/audio.h"

namespace hd {

AudioSource* hscoreStatus::source() const {
    return audioOf(hScoreSource);
}

void hscoreStatus::onFirstFrame() {
    if (AudioSource* s = source()) s->clip = hScoreClip;
}

void hscoreStatus::onTriggerEnter(GameObject& other) {
    if (!other.compareTag(tags::Player)) return;
    if (shared().universalData.audioOff != 0) return;
    if (AudioSource* s = source()) s->play();
}

void bestDepthLine::onFirstFrame() {
    int best = shared().universalData.scoreHighest;
    if (best <= 0) {
        gameObject().setActive(false);
        return;
    }
    // Square k (from 0) is counted in the chunk at 1 - 2k; the ball that enters square
    // `best` is one metre past the best.
    float y = InstantiateBox::kFirstChunkY -
              InstantiateBox::kChunkHeight * static_cast<float>(best) + squareY;
    vec3 p = transform().position();
    transform().setPosition({p.x, y, p.z});
}

} // namespace hd
