/*
 * Each reader checks the kind of a JSON value first, then its range in a wide type, and only then
 * narrows it to what the caller gets. The compound readers for vectors, colours and rotations pass
 * their parts through number(), so the same bounds and wording apply to them. Failures are thrown
 * as DataError beginning with the caller's `where`, and describe(), formatted() and shown() word
 * the offending value.
 */
#include "data/data_check.h"

#include "base/message.h"

#include <cmath>
#include <cstdio>

namespace hd::data {

std::string describe(const json& j) {
    switch (j.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return "a boolean";
    case json::value_t::string:
        return "a string";
    case json::value_t::array:
        return "a list";
    case json::value_t::object:
        return "an object";
    default:
        return "a number";
    }
}

// Cut by bytes before escaping, so the result can be longer than 80 once escapes are written out.
// A character split by the cut shows as \xNN.
std::string shown(const std::string& s) {
    constexpr size_t kLongest = 80;
    if (s.size() <= kLongest) return printable(s);
    return printable(std::string_view(s).substr(0, kLongest)) + "...";
}

// Stops at the first key outside the set, so a misspelt key is reported instead of being silently
// ignored. Missing keys are not noticed here.
void onlyKeys(const json& j, const std::set<std::string>& keys, const std::string& where) {
    if (!j.is_object()) throw DataError(where + ": expected an object, got " + describe(j));
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!keys.count(it.key()))
            throw DataError(where + ": unknown key '" + shown(it.key()) + "'");
}

// Six significant digits at most, so even "-1.79769e+308" fits the buffer easily.
std::string formatted(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

namespace {

// The value as a double, whatever JSON number kind holds it.
double numberOf(const json& j, const std::string& where) {
    if (!j.is_number()) throw DataError(where + ": expected a number, got " + describe(j));
    return j.get<double>();
}

} // namespace

float number(const json& j, const std::string& where, Range r) {
    // Checked as a double, before the conversion that would turn 1e39 into infinity.
    double v = numberOf(j, where);
    // Written as a negated "inside" test so that a NaN, which fails both comparisons, is refused
    // as well.
    if (!(v >= r.min && v <= r.max))
        throw DataError(where + ": expected a number from " + formatted(r.min) + " to " +
                        formatted(r.max) + ", got " + formatted(v));
    return static_cast<float>(v);
}

float above(const json& j, const std::string& where, float min, float max) {
    double v = numberOf(j, where);
    if (!(v > min && v <= max))
        throw DataError(where + ": expected a number above " + formatted(min) + " and at most " +
                        formatted(max) + ", got " + formatted(v));
    return static_cast<float>(v);
}

// Goes by how the number was written: 3.0 is held as a floating-point value and refused, although
// it is whole.
int64_t whole(const json& j, const std::string& where, int64_t min, int64_t max) {
    if (!j.is_number_integer())
        throw DataError(where + ": expected a whole number, got " +
                        (j.is_number() ? formatted(j.get<double>()) : describe(j)));
    // The parser keeps positive numbers unsigned: compare them as such, so 2^64 - 1 does
    // not pass as -1.
    bool inRange;
    // A negative max must be ruled out before the cast, which would make it huge: for the range -5
    // to -1, max would become 2^64 - 1 and a 3 would pass. A min of zero or less holds for every
    // unsigned value.
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        inRange = max >= 0 && u <= static_cast<uint64_t>(max) &&
                  (min <= 0 || u >= static_cast<uint64_t>(min));
    } else {
        int64_t v = j.get<int64_t>();
        inRange = v >= min && v <= max;
    }
    if (!inRange)
        throw DataError(where + ": expected a whole number from " + std::to_string(min) + " to " +
                        std::to_string(max) + ", got " + j.dump());
    // Cannot overflow: an unsigned value that got this far is at most max, itself an int64_t.
    return j.get<int64_t>();
}

bool flag(const json& j, const std::string& where) {
    if (!j.is_boolean()) throw DataError(where + ": expected true or false, got " + describe(j));
    return j.get<bool>();
}

std::string text(const json& j, const std::string& where) {
    if (!j.is_string()) throw DataError(where + ": expected a string, got " + describe(j));
    return j.get<std::string>();
}

vec2 vector2(const json& j, const std::string& where, Range r) {
    if (!j.is_array() || j.size() != 2) throw DataError(where + ": expected [x, y]");
    return {number(j[0], where, r), number(j[1], where, r)};
}

// Only the parts present are overwritten: [4, 5] with a fallback of (0, 0, 7) gives (4, 5, 7).
vec3 vector3(const json& j, const std::string& where, vec3 fallback, Range r) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3)
        throw DataError(where + ": expected [x, y] or [x, y, z]");
    vec3 v = fallback;
    for (size_t i = 0; i < j.size(); ++i)
        v[static_cast<int>(i)] = number(j[i], where, r);
    return v;
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

Color color(const json& j, const std::string& where) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            bool ok = true;
            // Reads two digits per part. "#ff8000" gives 255/255 = 1, 128/255 = about 0.502 and 0,
            // and alpha keeps its preset 1. The accepted lengths, 7 and 9, keep s[i + 1] inside
            // the string. A bad digit only clears `ok`, and the parts are then dropped.
            for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
                int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
                if (hi < 0 || lo < 0) ok = false;
                c[k] = static_cast<float>(hi * 16 + lo) / 255.f;
            }
            if (ok) return {c[0], c[1], c[2], c[3]};
        }
        throw DataError(where + ": expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4)
        throw DataError(where + ": expected a colour [r, g, b, a]");
    Color c;
    c.r = number(j[0], where, kUnit);
    c.g = number(j[1], where, kUnit);
    c.b = number(j[2], where, kUnit);
    c.a = j.size() == 4 ? number(j[3], where, kUnit) : 1;
    return c;
}

// A single number turns about z alone. A list gives Euler angles in degrees, with a missing z
// taken as 0, which are converted to the radians glm expects.
quat rotation(const json& j, const std::string& where) {
    if (j.is_number()) return rotationZ(number(j, where, kAngle));
    vec3 e = vector3(j, where, vec3(0), kAngle);
    return glm::quat(glm::radians(e));
}

} // namespace hd::data
