#pragma once
// Every sound of the game, synthesised by code at start-up: the repository holds no audio
// files.
#include "media/audio.h"

#include <string>
#include <vector>

namespace hd {

struct NamedClip {
    std::string name;
    AudioClip clip;
};

constexpr int kSoundRate = 44100;

// How to make one sound, so it can be made wherever and whenever it is first needed.
struct SoundRecipe {
    std::string name;
    AudioClip (*make)();
    // How many samples it makes, where known before it is made (0 where not): a run reads a
    // sound's length as soon as it plays, long before anyone hears its samples.
    size_t samples = 0;
};

// 44.1 kHz mono: "coin", "wall_hit", "power_up", "slide", "hscore", "game_over", "click", and
// "music", a loop that joins end to start and stays mellow when pitched up to 2.
std::vector<SoundRecipe> gameSoundRecipes();
std::vector<NamedClip> synthGameSounds(); // every one of them, here and now

} // namespace hd
