#include "fx/audio_ball_wall_script.h"

#include "media/audio.h"

namespace hd {

void audioBallWallScript::onFirstFrame() {
    if (AudioSource* s = audioOf(ballStairSource)) s->clip = ballStairClip;
}

void audioBallWallScript::onFrame() {
    AudioSource* s = audioOf(ballStairSource);
    if (!s) return;
    if (shared().blade.playerDeath)
        s->stop();
    else if (shared().player.ballStairCollision)
        s->play(); // from the top, even if the last click is still ringing
}

} // namespace hd
