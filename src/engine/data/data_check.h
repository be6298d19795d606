#pragma once
// Checked readers for data from outside: each takes a JSON value and where it sits (file,
// object and key, for the message), and gives back a value the code behind it can take
// as it is, or throws a one-line DataError. Component readers are built from these.
#include "base/math.h"
#include "data/assets.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>

namespace hd::data {

using nlohmann::json;

// Bounds that keep values well inside what floats and the physics engine handle: a world
// far larger than the shaft's, and sizes from a visible speck to a whole screen many times.
inline constexpr float kMaxCoordinate = 1e5f;  // metres or pixels
inline constexpr float kMaxExtent = 1e4f;      // a size, a radius, a scale
inline constexpr float kMaxAngle = 1e5f;       // degrees
inline constexpr float kMaxAmount = 1e6f;      // a rate, a speed, a mass, a time
inline constexpr float kMaxFieldNumber = 1e9f; // a behaviour's own number

// An inclusive range of floats.
struct Range {
    float min, max;
};
inline constexpr Range kCoordinate{-kMaxCoordinate, kMaxCoordinate};
inline constexpr Range kAngle{-kMaxAngle, kMaxAngle};
inline constexpr Range kScale{-kMaxExtent, kMaxExtent};
inline constexpr Range kExtent{0, kMaxExtent};
inline constexpr Range kAmount{0, kMaxAmount};
inline constexpr Range kSigned{-kMaxAmount, kMaxAmount};
inline constexpr Range kUnit{0, 1};

// "a number", "a string", ... for messages.
std::string describe(const json& j);
// A number as messages show it: "2.6", "1e+06".
std::string formatted(double v);
// A user's text, shown in a message on one line: control characters escaped, long text cut.
std::string shown(const std::string& s);

// An object whose keys are all in `keys`.
void onlyKeys(const json& j, const std::set<std::string>& keys, const std::string& where);

float number(const json& j, const std::string& where, Range r);
// A number above `min`, for sizes that may not be zero.
float above(const json& j, const std::string& where, float min, float max);
int64_t whole(const json& j, const std::string& where, int64_t min, int64_t max);
inline int wholeInt(const json& j, const std::string& where, int min = INT32_MIN,
                    int max = INT32_MAX) {
    return static_cast<int>(whole(j, where, min, max));
}
bool flag(const json& j, const std::string& where);
std::string text(const json& j, const std::string& where);
vec2 vector2(const json& j, const std::string& where, Range r);
// [x, y] or [x, y, z]; a missing z keeps `fallback`'s.
vec3 vector3(const json& j, const std::string& where, vec3 fallback, Range r);
// "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] with parts from 0 to 1.
Color color(const json& j, const std::string& where);
// A rotation: degrees about the screen normal, or [x, y, z] degrees.
quat rotation(const json& j, const std::string& where);

// One of a set of names, each standing for a value.
template <class T>
T oneOf(const json& j, const std::string& where,
        std::initializer_list<std::pair<const char*, T>> names) {
    std::string list;
    for (const auto& [name, value] : names) {
        if (j.is_string() && j.get_ref<const std::string&>() == name) return value;
        list += list.empty() ? name : std::string(", ") + name;
    }
    throw DataError(where + ": expected one of " + list + ", got " +
                    (j.is_string() ? "'" + shown(j.get<std::string>()) + "'" : describe(j)));
}

} // namespace hd::data
