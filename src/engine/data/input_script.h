#pragma once
// Scripted input for headless runs, one event per line:
//   FRAME down|up|move|cancel FINGER X Y     (pixels, fractions allowed, origin bottom-left,
//                                             at most 1000000 either way)
//   FRAME key escape
//   FRAME tap NAME                            (a shown control by name or handler: taps.h)
//   FRAME app pause|resume
//   FRAME swipe left|right|up|down            (a finger dragged across the screen: taps.h)
//   FRAME dt SECONDS                          (that frame's time step, 0 to 1)
//   FRAME screen WxH                          (the screen's size from that frame on)
// Blank lines and lines starting with '#' are skipped. One frame's lines, in file order,
// are that frame's touch list. A recording starts with its header, before any frame's line:
//   record FLAG...                            (the settings of the run it recorded)
#include "data/input.h"

#include <cstdint>
#include <glm/vec2.hpp>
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

// A recording's header: the words after `record`, which the launcher reads as flags.
struct ScriptHeader {
    std::vector<std::string> words;
    int line = 0; // 0 when there is no header
};

struct InputScript {
    std::string name; // the file, for messages
    ScriptHeader header;
    std::map<uint64_t, float> steps;        // frames whose time step is not the run's own
    std::map<uint64_t, glm::ivec2> screens; // frames where the screen took a new size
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

// The screen sizes a script or a recording may give, in pixels either way.
constexpr int kMinScreenSide = 16;
constexpr int kMaxScreenSide = 8192;

// Parses the text; on a bad line returns false with "NAME:LINE: expected ..." in error.
bool parseInputScript(const std::string& text, const std::string& name, InputScript& out,
                      std::string* error);
// Reads and parses a file; a missing or unreadable file is an error naming it.
bool loadInputScript(const std::string& path, InputScript& out, std::string* error);

// Writes a script line by line, as a recording does: every number in a form the reader takes
// back to the same float, bit for bit.
class InputScriptWriter {
public:
    void header(const std::vector<std::string>& words);
    void comment(const std::string& text); // one line; line breaks in it become spaces
    void event(uint64_t frame, const InputEvent& e);
    void appEvent(uint64_t frame, AppEvent e);
    void step(uint64_t frame, float dt);
    void screen(uint64_t frame, glm::ivec2 size);
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

} // namespace hd
