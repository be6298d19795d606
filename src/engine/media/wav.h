#pragma once
// WAV output, for listening to the synthesised clips outside the game.
#include "media/audio.h"

#include <cstdint>
#include <vector>

namespace hd {

// A 16-bit mono PCM WAV file of the clip, header included.
std::vector<uint8_t> encodeWav(const AudioClip& clip);

} // namespace hd
