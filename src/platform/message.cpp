/*
 * Makes text fit for a one-line message: control bytes become visible escapes, and quote() wraps
 * that result in single quotes.
 */
#include "platform/message.h"

#include <cstdio>

namespace hd {

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and get escaped; as
        // unsigned they pass through unchanged.
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            // Four characters and the terminator: byte 0x1B gives \x1B.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}

std::string quote(std::string_view text) {
    // Appended rather than added up: gcc 12's Release build warns falsely (-Wrestrict) on
    // "'" + std::string + "'".
    std::string out(1, '\'');
    out += printable(text);
    out += '\'';
    return out;
}

} // namespace hd
