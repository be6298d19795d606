#pragma once
// Scripted input for headless runs, one event per line:
//   FRAME down|up|move|cancel FINGER X Y     (pixels, fractions allowed, origin bottom-left,
//                                             at most 1000000 either way)
//   FRAME key escape
//   FRAME tap NAME                            (a shown control by name or handler: taps.h)
//   FRAME app pause|resume
//   FRAME swipe left|right|up|down            (a finger dragged across the screen: taps.h)
// Blank lines and lines starting with '#' are skipped. One frame's lines, in file order,
// are that frame's touch list.
#include "data/input.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace hd {

// A press of a control found by name when its frame comes; the line is for the message
// when there is none.
struct ScriptTap {
    std::string name;
    int line = 0;
};

enum class AppEvent { Pause, Resume };

enum class SwipeDirection { Left, Right, Up, Down };

struct ScriptSwipe {
    SwipeDirection direction = SwipeDirection::Left;
    int line = 0;
};

struct InputScript {
    std::string name; // the file, for messages
    std::map<uint64_t, std::vector<InputEvent>> frames;
    std::map<uint64_t, std::vector<ScriptTap>> taps;
    std::map<uint64_t, std::vector<AppEvent>> appEvents;
    std::map<uint64_t, std::vector<ScriptSwipe>> swipes;
    const std::vector<InputEvent>* at(uint64_t frame) const { return find(frames, frame); }
    const std::vector<ScriptTap>* tapsAt(uint64_t frame) const { return find(taps, frame); }
    const std::vector<AppEvent>* appEventsAt(uint64_t frame) const {
        return find(appEvents, frame);
    }
    const std::vector<ScriptSwipe>* swipesAt(uint64_t frame) const { return find(swipes, frame); }

private:
    template <class T>
    static const std::vector<T>* find(const std::map<uint64_t, std::vector<T>>& m, uint64_t frame) {
        auto it = m.find(frame);
        return it == m.end() ? nullptr : &it->second;
    }
};

// Control names in scripts: what a scene may call an object, short and without spaces.
constexpr size_t kMaxTapName = 64;

// Parses the text; on a bad line returns false with "NAME:LINE: expected ..." in error.
bool parseInputScript(const std::string& text, const std::string& name, InputScript& out,
                      std::string* error);
// Reads and parses a file; a missing or unreadable file is an error naming it.
bool loadInputScript(const std::string& path, InputScript& out, std::string* error);

} // namespace hd
