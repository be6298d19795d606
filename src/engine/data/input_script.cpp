/*
 * Reads line-based input scripts into maps keyed by frame number, and writes the same format from
 * live events. Loading reads the whole file, then splits each line into words, checks them with
 * the strict parsers at the top and files the result under its frame; the first bad line ends the
 * parse. The writer appends to one string and checks nothing, so its caller keeps the reader's
 * rules: the header once and before any frame's line, and values within the ranges the parsers
 * accept.
 */
#include "data/input_script.h"

#include "base/message.h"
#include "data/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace hd {
namespace {

bool parseUnsigned(const std::string& s, uint64_t& out) {
    // Eighteen digits stay below 2^63, so stoull cannot throw for range. The digit test also
    // refuses signs and spaces, which stoull would accept: "-1" would wrap to a huge number.
    if (s.empty() || s.size() > 18) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::stoull(s);
    return true;
}

bool parseInt(const std::string& s, int& out) {
    uint64_t v;
    // The bound is checked before narrowing, so the cast to int cannot overflow: 1000000 passes,
    // 1000001 does not.
    if (!parseUnsigned(s, v) || v > 1'000'000) return false;
    out = static_cast<int>(v);
    return true;
}

// No screen is near this many pixels, and every float within it is finite and steps finely
// enough for a touch. The bound is checked on the double, as a double beyond the float range
// (3.5e38 is one) has no float to become.
constexpr double kMaxPixel = 1e6;

bool parsePixel(const std::string& s, float& out) {
    // Needed because strtod on an empty string stops where it began, which is also the end, and
    // would pass below as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    // The end pointer must reach the last character, so "12px" fails. The comparison is negated so
    // that NaN, for which it is false, is refused too.
    if (errno != 0 || end != s.c_str() + s.size() || !(std::fabs(v) <= kMaxPixel)) return false;
    out = static_cast<float>(v);
    return true;
}

// A frame's own time step: what a window measured, which may be shorter than any --dt.
bool parseStep(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    // Written as a negated range for the same reason as in parsePixel; 0 and 1 themselves are
    // accepted.
    if (errno != 0 || end != s.c_str() + s.size() || !(v >= 0 && v <= 1)) return false;
    out = static_cast<float>(v);
    return true;
}

bool parseScreen(const std::string& s, glm::ivec2& out) {
    size_t x = s.find('x');
    uint64_t w, h;
    // For "540x960" the x is at 3, giving "540" and "960". A second x lands in the height's text
    // and fails the digit test. Sizes are compared as 64-bit values before they become ints.
    if (x == std::string::npos || !parseUnsigned(s.substr(0, x), w) ||
        !parseUnsigned(s.substr(x + 1), h) || w < kMinScreenSide || h < kMinScreenSide ||
        w > kMaxScreenSide || h > kMaxScreenSide)
        return false;
    out = {static_cast<int>(w), static_cast<int>(h)};
    return true;
}

// Nine significant digits take any float to a decimal that reads back as that float.
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

} // namespace

bool parseInputScript(const std::string& text, const std::string& name, InputScript& out,
                      std::string* error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Holds lineNo by reference, so a message names the line being read at the moment of failure.
    auto fail = [&](const std::string& what) {
        if (error) *error = printable(name) + ":" + std::to_string(lineNo) + ": expected " + what;
        return false;
    };
    static const char* kShape = "FRAME down|up|move|cancel FINGER X Y, FRAME key escape, "
                                "FRAME tap NAME, FRAME app pause|resume, "
                                "FRAME swipe left|right|up|down, FRAME dt SECONDS or "
                                "FRAME screen WxH";
    // The script is filled in place and not cleared first: after a failure it still holds the
    // lines before the bad one, so a caller should pass a fresh one and drop it on false.
    out.name = name;
    bool sawFrame = false;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;)
            w.push_back(s);
        // The empty test must come first, as w[0] does not exist on a blank line. A # counts only
        // at the start of the line's first word; after an event it is an extra word and fails the
        // count.
        if (w.empty() || w[0][0] == '#') continue;
        if (w[0] == "record") {
            // The header's line number doubles as the "already seen" mark, which works because
            // lines count from 1. A bare "record" is therefore a header too, with no words.
            if (out.header.line || sawFrame)
                return fail("the recording's header once, before the first frame's line");
            out.header.words.assign(w.begin() + 1, w.end());
            out.header.line = lineNo;
            continue;
        }
        uint64_t frame;
        if (!parseUnsigned(w[0], frame) || frame == 0)
            return fail("a frame number of 1 or more, then " + std::string(kShape));
        sawFrame = true;
        if (w.size() < 2) return fail(kShape);
        if (w[1] == "dt") {
            float dt;
            if (w.size() != 3 || !parseStep(w[2], dt)) return fail("FRAME dt SECONDS, from 0 to 1");
            // emplace leaves an existing entry alone and answers false, which is how a second dt
            // line for the frame is caught.
            if (!out.steps.emplace(frame, dt).second) return fail("one dt line per frame");
            continue;
        }
        if (w[1] == "screen") {
            glm::ivec2 size;
            if (w.size() != 3 || !parseScreen(w[2], size))
                return fail("FRAME screen WxH, between 16 and 8192 pixels");
            if (!out.screens.emplace(frame, size).second) return fail("one screen line per frame");
            continue;
        }
        if (w[1] == "tap") {
            if (w.size() != 3 || w[2].size() > kMaxTapName)
                return fail("FRAME tap NAME (a name of 1 to 64 characters, no spaces)");
            // Where char is signed, bytes from 128 up are negative and fall to the first test;
            // where it is unsigned, the second catches them.
            for (char c : w[2])
                if (c <= ' ' || c >= 127)
                    return fail("a control name in plain ASCII letters, digits and signs, got " +
                                quote(w[2]));
            // The list is created on the frame's first tap, so tapsAt() answers null for a frame
            // without any.
            out.taps[frame].push_back({w[2], lineNo});
            continue;
        }
        if (w[1] == "app") {
            if (w.size() != 3 || (w[2] != "pause" && w[2] != "resume"))
                return fail("FRAME app pause|resume");
            out.appEvents[frame].push_back(w[2] == "pause" ? AppEvent::Pause : AppEvent::Resume);
            continue;
        }
        if (w[1] == "swipe") {
            static const std::pair<const char*, SwipeDirection> kDirections[] = {
                {"left", SwipeDirection::Left},
                {"right", SwipeDirection::Right},
                {"up", SwipeDirection::Up},
                {"down", SwipeDirection::Down}};
            // Null stands for a wrong word count, which keeps w[2] from being read when it is
            // absent; the array's end stands for an unknown word. Both must be ruled out before
            // found is used.
            const auto* found = w.size() != 3
                                    ? nullptr
                                    : std::find_if(std::begin(kDirections), std::end(kDirections),
                                                   [&](auto& d) { return w[2] == d.first; });
            if (!found || found == std::end(kDirections))
                return fail("FRAME swipe left|right|up|down");
            out.swipes[frame].push_back({found->second, lineNo});
            continue;
        }
        // Keys and touches go into the same list, which keeps their order within a frame. A key
        // leaves the finger and position at their defaults.
        InputEvent e;
        if (w[1] == "key") {
            if (w.size() != 3 || w[2] != "escape") return fail("FRAME key escape");
            e.kind = InputEvent::Kind::Escape;
        } else {
            if (w[1] == "down")
                e.action = TouchAction::Down;
            else if (w[1] == "up")
                e.action = TouchAction::Up;
            else if (w[1] == "move")
                e.action = TouchAction::Move;
            else if (w[1] == "cancel")
                e.action = TouchAction::Cancel;
            else
                return fail(kShape);
            // Up and cancel need a position as well, though a lift might seem to need none.
            if (w.size() != 5) return fail(std::string("FRAME ") + w[1] + " FINGER X Y");
            if (!parseInt(w[2], e.finger))
                return fail("a finger id (a whole number from 0), got " + quote(w[2]));
            if (!parsePixel(w[3], e.position.x) || !parsePixel(w[4], e.position.y))
                return fail("pixel positions X Y from -1000000 to 1000000, got " +
                            quote(w[3] + " " + w[4]));
        }
        out.frames[frame].push_back(e);
    }
    return true;
}

bool loadInputScript(const std::string& path, InputScript& out, std::string* error) {
    std::string text;
    // A failed read stops here with its own message; otherwise the path serves as the script's
    // name in parse errors.
    return readInputFile(path, text, error) && parseInputScript(text, path, out, error);
}

// The reader splits on whitespace, so a word must be non-empty and free of spaces to come back as
// one word.
void InputScriptWriter::header(const std::vector<std::string>& words) {
    text_ += "record";
    for (const std::string& w : words)
        text_ += " " + w;
    text_ += "\n";
}

void InputScriptWriter::comment(const std::string& text) {
    std::string line = text;
    // A newline left in would end the comment, and the rest would be read as a line of its own.
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    text_ += "# " + line + "\n";
}

void InputScriptWriter::event(uint64_t frame, const InputEvent& e) {
    text_ += std::to_string(frame);
    // Returns before the switch, since the reader takes exactly three words for a key and would
    // refuse a finger or position.
    if (e.kind == InputEvent::Kind::Escape) {
        text_ += " key escape\n";
        return;
    }
    switch (e.action) {
    case TouchAction::Down:
        text_ += " down";
        break;
    case TouchAction::Move:
        text_ += " move";
        break;
    case TouchAction::Up:
        text_ += " up";
        break;
    case TouchAction::Cancel:
        text_ += " cancel";
        break;
    }
    text_ += " " + std::to_string(e.finger) + " " + number(e.position.x) + " " +
             number(e.position.y) + "\n";
}

void InputScriptWriter::appEvent(uint64_t frame, AppEvent e) {
    text_ += std::to_string(frame) + (e == AppEvent::Pause ? " app pause\n" : " app resume\n");
}

// At most one call per frame, or the reader refuses the script. A step of 1/60 is written as
// 0.0166666675.
void InputScriptWriter::step(uint64_t frame, float dt) {
    text_ += std::to_string(frame) + " dt " + number(dt) + "\n";
}

// Also once per frame at most, with both sides from kMinScreenSide to kMaxScreenSide if the line
// is to be read back.
void InputScriptWriter::screen(uint64_t frame, glm::ivec2 size) {
    text_ += std::to_string(frame) + " screen " + std::to_string(size.x) + "x" +
             std::to_string(size.y) + "\n";
}

} // namespace hd
