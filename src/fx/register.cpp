/*
 * Adds the effect and sound behaviours to the registry, each under a text name spelled like its
 * class.
 */
#include "fx/register.h"

#include "fx/audio_ball_wall_script.h"
#include "fx/ball_ps_control.h"
#include "fx/ball_psc.h"
#include "fx/ball_slide_audio.h"
#include "fx/click_sound.h"
#include "fx/env_sound_manager.h"
#include "fx/power_up_ssc.h"
#include "fx/ps_effect.h"
#include "fx/self_destroy_script.h"

namespace hd {

void registerFxBehaviours(BehaviourRegistry& r) {
    // The name is a plain string, so renaming a class does not change the name it is registered
    // under.
    r.add<ballPSC>("ballPSC");
    r.add<PSeffect>("PSeffect");
    r.add<ballPSControl>("ballPSControl");
    r.add<SelfDestroyScript>("SelfDestroyScript");
    r.add<envSoundManager>("envSoundManager");
    r.add<audioBallWallScript>("audioBallWallScript");
    r.add<powerUpSsc>("powerUpSsc");
    r.add<ballSlideAudio>("ballSlideAudio");
    r.add<clickSound>("clickSound");
}

} // namespace hd
