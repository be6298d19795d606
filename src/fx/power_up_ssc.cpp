#include "fx/power_up_ssc.h"

#include "media/audio.h"

namespace hd {

namespace {

// Plays once while `running` is above zero; lowering it to zero arms the next play.
void chimeOnce(int running, bool& alreadyPlayed, AudioSource* s) {
    if (running > 0 && !alreadyPlayed) {
        if (s) s->play();
        alreadyPlayed = true;
    }
    if (running == 0) alreadyPlayed = false;
}

} // namespace

void powerUpSsc::onFirstFrame() {
    if (AudioSource* s = audioOf(powerUpSource)) s->clip = powerUpClip;
    shared().powerUpSsc.alreadyPlayedMagnet = false;
}

void powerUpSsc::onFrame() {
    AudioSource* s = audioOf(powerUpSource);
    auto& flags = shared().powerUpSsc;
    chimeOnce(shared().powerUpMagnet.soundHelper, flags.alreadyPlayedMagnet, s);
    chimeOnce(shared().doubleCoinPower.soundHelper, flags.alreadyPlayedCoin, s);
}

} // namespace hd
