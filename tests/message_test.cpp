// Values from outside as messages show them: one line, nothing that steers the terminal, and
// never a whole megabyte of a bad line.
#include "base/message.h"

#include <gtest/gtest.h>

#include <string>

namespace hd {
namespace {

TEST(Message, PrintableEscapesWhatATerminalWouldActOnAndKeepsTheRest) {
    struct Case {
        const char* what;
        std::string in, out;
    } cases[] = {
        {"names in any language", "Grüße, 色 🎈", "Grüße, 色 🎈"},
        {"C0 and DEL", "a\nb\tc\x1b[31m\x7f", "a\\nb\\tc\\x1B[31m\\x7F"},
        {"a stray continuation byte", "a\x80z", "a\\x80z"},
        {"a byte no UTF-8 has", "a\xffz", "a\\xFFz"},
        {"an overlong slash", "a\xc0\xafz", "a\\xC0\\xAFz"},
        {"a surrogate", "a\xed\xa0\x80z", "a\\xED\\xA0\\x80z"},
        {"beyond U+10FFFF", "a\xf4\x90\x80\x80z", "a\\xF4\\x90\\x80\\x80z"},
        {"a sequence cut short", "a\xe8\x89", "a\\xE8\\x89"},
        {"a C1 control", "a\xc2\x85z", "a\\u0085z"},
        {"a right-to-left override", "file\xe2\x80\xaegnp.exe", "file\\u202Egnp.exe"},
        {"a right-to-left isolate", "a\xe2\x81\xa7z", "a\\u2067z"},
        {"a line separator", "a\xe2\x80\xa8z", "a\\u2028z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printable(c.in), c.out) << c.what;
}

TEST(Message, QuoteCutsALongValueAtACharacterAndSaysHowLongItWas) {
    EXPECT_EQ(quote(std::string(100, 'a')), "'" + std::string(100, 'a') + "'");
    EXPECT_EQ(quote(std::string(5'000'000, 'x')),
              "'" + std::string(100, 'x') + "...' (5000000 bytes)");
    // 99 bytes, then a three-byte character across the cut: it goes whole or not at all.
    std::string across = std::string(99, 'a') + "色" + "tail";
    EXPECT_EQ(quote(across), "'" + std::string(99, 'a') + "...' (106 bytes)");
}

} // namespace
} // namespace hd
