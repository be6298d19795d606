// The ball skins.
#include "core/pictures/kit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace hd::pictures {

// ---------------------------------------------------------------------------------------------
// Ball skins: a lit white sphere with a pattern in grey "ink", so the run-time tint colours the
// whole ball and the pattern shows as a deeper shade of the same colour.

namespace {

constexpr float kInk = 0.6f;

quat tilt(float aboutX, float aboutZ) {
    return glm::angleAxis(aboutZ, vec3(0, 0, 1)) * glm::angleAxis(aboutX, vec3(1, 0, 0));
}

float plainAlbedo(vec3, vec2) {
    return 1;
}

float stripesAlbedo(vec3 n, vec2) {
    static const quat q = tilt(0.35f, -0.5f);
    vec3 m = q * n;
    float band = std::fmod(m.y + 2.125f, 0.5f);
    return band < 0.2f ? kInk : 1;
}

// Points spread evenly over the sphere along a golden-angle spiral, turned by `turn` about it.
std::vector<vec3> spiralPoints(int count, float turn) {
    std::vector<vec3> pts;
    for (int i = 0; i < count; ++i) {
        float y = 1 - 2 * (i + 0.5f) / count;
        float r = std::sqrt(1 - y * y);
        float a = i * 2.39996323f + turn;
        pts.push_back(vec3(r * std::cos(a), y, r * std::sin(a)));
    }
    return pts;
}

float dotsAlbedo(vec3 n, vec2) {
    // Never destroyed: a worker may still be painting a ball while the process exits.
    static const std::vector<vec3>& dots = *new std::vector<vec3>(spiralPoints(22, 0));
    static const quat q = tilt(0.3f, 0.2f);
    vec3 m = q * n;
    for (vec3 p : dots)
        if (glm::dot(m, p) > 0.955f) return kInk;
    return 1;
}

float ringsAlbedo(vec3 n, vec2) {
    float t = std::acos(std::clamp(glm::dot(n, glm::normalize(vec3(0.12f, -0.1f, 1))), -1.f, 1.f));
    if (t < 0.2f) return kInk;
    return std::fmod(t - 0.2f, 0.46f) > 0.24f ? kInk : 1;
}

// Stars strewn over the whole ball, each drawn on the surface, so the ones near the edge lean
// away as the ball turns from us.
float starAlbedo(vec3 n, vec2) {
    // Never destroyed, as the dots above.
    static const std::vector<vec3>& centres = *new std::vector<vec3>(spiralPoints(14, 0.6f));
    static const std::vector<vec2>& star =
        *new std::vector<vec2>(starOutline(vec2(0), 0.36f, 0.15f, 5, 0));
    static const quat q = tilt(0.15f, -0.2f);
    vec3 m = q * n;
    for (vec3 c : centres) {
        if (glm::dot(m, c) < 0.6f) continue;
        vec3 across = glm::normalize(glm::cross(vec3(0, 1, 0), c) + vec3(0, 0, 1e-4f));
        vec3 down = glm::cross(c, across);
        if (insidePolygon(star, vec2(glm::dot(m, across), glm::dot(m, down)))) return kInk;
    }
    return 1;
}

float swirlAlbedo(vec3 n, vec2) {
    static const quat q = tilt(-0.25f, 0.3f);
    vec3 m = q * n;
    float theta = std::atan2(m.y, m.x);
    float rho = std::acos(std::clamp(m.z, -1.f, 1.f));
    if (rho < 0.12f) return kInk;
    return std::sin(3 * theta + 7 * rho) > 0.2f ? kInk : 1;
}

float checkerAlbedo(vec3 n, vec2) {
    static const quat q = tilt(0.4f, 0.35f);
    vec3 m = q * n;
    float lon = std::atan2(m.x, m.z);
    float lat = std::asin(std::clamp(m.y, -1.f, 1.f));
    int cell = static_cast<int>(std::floor(lon / (kPi / 4))) +
               static_cast<int>(std::floor(lat / (kPi / 5)));
    return (cell & 1) ? kInk : 1;
}

float faceAlbedo(vec3, vec2 uv) {
    for (float side : {-1.f, 1.f}) {
        vec2 eye(side * 0.3f, -0.14f);
        vec2 d = (uv - eye) / vec2(0.13f, 0.19f);
        if (glm::length(uv - eye - vec2(0.04f, -0.07f)) < 0.05f) return 1;
        if (glm::dot(d, d) < 1) return 0.22f;
        if (glm::length(uv - vec2(side * 0.5f, 0.2f)) < 0.13f) return 0.86f; // cheeks
    }
    vec2 m = uv - vec2(0, 0.02f);
    float angle = std::atan2(m.y, m.x);
    if (angle > 0.45f && angle < kPi - 0.45f && std::abs(glm::length(m) - 0.38f) < 0.05f)
        return 0.3f;
    return 1;
}

// A big heart on the ball's face.
float heartAlbedo(vec3, vec2 uv) {
    vec2 p = uv / 0.52f;
    p.y = 0.1f - p.y; // the curve's own y grows upwards
    float a = p.x * p.x + p.y * p.y - 1;
    return a * a * a - p.x * p.x * p.y * p.y * p.y < 0 ? kInk : 1;
}

} // namespace

Image paintBall(Albedo albedo) {
    Image img(128, 128);
    const vec2 centre(64, 64);
    const float radius = 63;
    shade(img, [&](vec2 p) {
        vec2 uv = (p - centre) / radius;
        float d2 = glm::dot(uv, uv);
        if (d2 >= 1) return Color(0, 0, 0, 0);
        vec3 n(uv.x, uv.y, std::sqrt(1 - d2));
        return grey(albedo(n, uv) * sphereLight(n));
    });
    paintGloss(img, centre, radius, 1);
    strokeCircle(img, centre.x, centre.y, radius - 0.8f, 1.6f, kOutline);
    return img;
}

const std::array<Albedo, 9>& ballDesigns() {
    static const std::array<Albedo, 9> designs = {plainAlbedo,   stripesAlbedo, dotsAlbedo,
                                                  ringsAlbedo,   starAlbedo,    swirlAlbedo,
                                                  checkerAlbedo, faceAlbedo,    heartAlbedo};
    return designs;
}

} // namespace hd::pictures
