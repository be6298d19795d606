// The report's text: the same bytes whatever JSON library builds it, since scripts compare
// seeded reports byte for byte.
#include "launcher/report.h"

#include <gtest/gtest.h>

namespace hd {
namespace {

using nlohmann::ordered_json;

// Gives jsonText small JSON values and compares the result with literal text, covering key order,
// separators, decimals, escapes, empty containers and the extreme 64-bit integers.
TEST(ReportText, KeepsOurSeparatorsDecimalsAndEscapes) {
    struct Case {
        const char* what;
        // The ordered kind keeps keys as inserted, so "b" stays before "a"; the library's default
        // object would sort them.
        ordered_json value;
        // Decimal places by key name; a float whose key is not here gets three. So 12.36 under
        // wall_ms with 1 gives 12.4, while 0.0005 gives 0.001.
        std::map<std::string, int> decimals;
        std::string text;
    };
    const Case cases[] = {
        {"keys in the order given, our separators",
         {{"b", 1}, {"a", {2, -3}}, {"c", {{"d", true}, {"e", false}}}},
         {},
         R"({"b": 1, "a": [2, -3], "c": {"d": true, "e": false}})"},
        {"floats with three decimals, or the key's own, nested keys too",
         {{"sim", 10.0}, {"timers", {{"chest", 0.0005}, {"spin", 2.5f}}}, {"wall_ms", 12.36}},
         {{"wall_ms", 1}},
         R"({"sim": 10.000, "timers": {"chest": 0.001, "spin": 2.500}, "wall_ms": 12.4})"},
        {"quotes and backslashes escaped, control characters left out, other bytes kept",
         {{"s", "a\"b\\c\n\x01!\xc3\xa9"}},
         {},
         "{\"s\": \"a\\\"b\\\\c!\xc3\xa9\"}"},
        {"empty containers, null, the widest counts",
         {{"o", ordered_json::object()},
          {"a", ordered_json::array()},
          {"n", nullptr},
          {"u", UINT64_MAX},
          {"i", INT64_MIN}},
         {},
         R"({"o": {}, "a": [], "n": null, "u": 18446744073709551615, "i": -9223372036854775808})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jsonText(c.value, c.decimals), c.text) << c.what;
}

} // namespace
} // namespace hd
