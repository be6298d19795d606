#pragma once
// Scripted input for headless runs, one event per line:
//   FRAME down|up|move|cancel FINGER X Y     (pixels, fractions allowed, origin bottom-left,
//                                             at most 1000000 either way)
//   FRAME key escape
// Blank lines and lines starting with '#' are skipped. One frame's lines, in file order,
// are that frame's touch list.
#include "platform/input.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace hd {

struct InputScript {
    std::map<uint64_t, std::vector<InputEvent>> frames;
    const std::vector<InputEvent>* at(uint64_t frame) const {
        auto it = frames.find(frame);
        return it == frames.end() ? nullptr : &it->second;
    }
};

// Parses the text; on a bad line returns false with "NAME:LINE: expected ..." in error.
bool parseInputScript(const std::string& text, const std::string& name, InputScript& out,
                      std::string* error);
// Reads and parses a file; a missing or unreadable file is an error naming it.
bool loadInputScript(const std::string& path, InputScript& out, std::string* error);

} // namespace hd
