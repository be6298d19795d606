#include "base/message.h"

#include <cstdint>
#include <cstdio>

namespace hd {

namespace {

// A value echoed in a message is cut after this many bytes: a 5 MB line of an input script
// is named, not repeated.
constexpr size_t kMaxEchoed = 100;

// The length of the well-formed UTF-8 sequence at text[at] and its code point, or 0 for a
// byte that starts none (a stray continuation, an overlong form, a surrogate, beyond U+10FFFF
// or cut short).
size_t sequenceAt(std::string_view text, size_t at, uint32_t& code) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || at + length > text.size()) return 0;
    code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    static constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// Characters that change how a terminal shows the rest of the line without showing
// themselves: the C1 controls, the bidirectional marks and embeddings that can turn a
// message's text round, and the line and paragraph separators.
bool hiddenControl(uint32_t code) {
    return (code >= 0x80 && code <= 0x9F) || code == 0x061C || code == 0x200E || code == 0x200F ||
           (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) ||
           code == 0x2028 || code == 0x2029;
}

void appendEscape(std::string& out, const char* format, uint32_t value) {
    char escape[12];
    std::snprintf(escape, sizeof escape, format, static_cast<unsigned>(value));
    out += escape;
}

} // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x80) {
            uint32_t code = 0;
            size_t length = sequenceAt(text, at, code);
            if (length == 0) {
                appendEscape(out, "\\x%02X", byte);
                ++at;
            } else if (hiddenControl(code)) {
                appendEscape(out, "\\u%04X", code);
                at += length;
            } else {
                out.append(text.substr(at, length));
                at += length;
            }
            continue;
        }
        ++at;
        if (byte >= 0x20 && byte != 0x7F)
            out += static_cast<char>(byte);
        else if (byte == '\n')
            out += "\\n";
        else if (byte == '\t')
            out += "\\t";
        else if (byte == '\r')
            out += "\\r";
        else
            appendEscape(out, "\\x%02X", byte);
    }
    return out;
}

std::string quote(std::string_view text) {
    // Cut where a character starts, so the cut never makes an escape of half of one.
    size_t shown = text.size();
    if (shown > kMaxEchoed) {
        shown = kMaxEchoed;
        for (int back = 0; back < 3 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80;
             ++back)
            --shown;
    }
    // Appended rather than added up: gcc 12's Release build warns falsely (-Wrestrict) on
    // "'" + std::string + "'".
    std::string out(1, '\'');
    out += printable(text.substr(0, shown));
    if (shown == text.size()) {
        out += '\'';
    } else {
        out += "...' (";
        out += std::to_string(text.size());
        out += " bytes)";
    }
    return out;
}

} // namespace hd
