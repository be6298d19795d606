#pragma once
// PNG output for screenshots and for looking at the painted pictures outside the game.
#include "media/image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hd {

// A compressed 8-bit RGBA PNG of the picture; empty for a picture with no pixels, which PNG
// cannot hold, and should the encoder fail.
std::vector<uint8_t> encodePng(const Image& img);

// Writes the picture to `path` through writeFileSafely(), so a failed write leaves what was
// there untouched. On failure returns false and, when `error` is given, sets it to
// one line naming the path and the reason.
bool savePng(const Image& img, const std::string& path, std::string* error);

} // namespace hd
