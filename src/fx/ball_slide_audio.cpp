/*
 * Hands the source its clip on the first frame, ready for the per-frame play.
 */
#include "fx/ball_slide_audio.h"

#include "media/audio.h"

namespace hd {

void ballSlideAudio::onFirstFrame() {
    if (AudioSource* s = audioOf(ballSlideSource)) s->clip = ballSlideClip;
}

void ballSlideAudio::onFrame() {
    if (AudioSource* s = audioOf(ballSlideSource)) s->play();
}

} // namespace hd
