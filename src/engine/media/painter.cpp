/*
 * Turns a finished canvas of premultiplied floats into straight RGBA bytes, and builds outlines as
 * point lists. The outline functions share no state, so one's result can be filled or passed on to
 * be turned. Full loops omit the repeated first point, since polygon fills join last to first.
 */
#include "media/painter.h"

namespace hd::painter {

Image Canvas::image() const {
    Image img(w_, h_);
    uint8_t* out = img.data();
    auto byte = [](float v) { return static_cast<uint8_t>(std::min(v, 1.0f) * 255.0f + 0.5f); };
    for (const glm::vec4& p : px_) {
        // Dividing alpha back out turns premultiplied red 0.25 at alpha 0.5 into 0.5, stored as
        // 128. Zero alpha cannot be divided by, so those pixels stay transparent black.
        if (p.a > 0) {
            float k = 1 / p.a;
            out[0] = byte(p.r * k);
            out[1] = byte(p.g * k);
            out[2] = byte(p.b * k);
            out[3] = byte(p.a);
        }
        out += 4;
    }
    return img;
}

// Angles are radians measured clockwise on screen, since y grows downwards.
std::vector<vec2> arcPoints(vec2 centre, float radius, float from, float to, int steps) {
    std::vector<vec2> pts;
    // Includes both ends, so `steps` must be at least 1 and gives steps + 1 points.
    for (int i = 0; i <= steps; ++i)
        pts.push_back(polar(centre, radius, from + (to - from) * i / steps));
    return pts;
}

std::vector<vec2> ellipsePoints(vec2 centre, float rx, float ry, float rotation, int steps) {
    std::vector<vec2> pts;
    float c = std::cos(rotation), s = std::sin(rotation);
    for (int i = 0; i < steps; ++i) {
        float a = 2 * kPi * i / steps;
        vec2 p(rx * std::cos(a), ry * std::sin(a));
        pts.push_back(centre + vec2(p.x * c - p.y * s, p.x * s + p.y * c));
    }
    return pts;
}

std::vector<vec2> regularPolygon(vec2 centre, float radius, int sides, float rotation) {
    std::vector<vec2> pts;
    for (int i = 0; i < sides; ++i)
        pts.push_back(polar(centre, radius, rotation + 2 * kPi * i / sides));
    return pts;
}

// A band between two radii following an arc, as one outline.
std::vector<vec2> thickArc(vec2 centre, float inner, float outer, float from, float to, int steps) {
    std::vector<vec2> pts = arcPoints(centre, outer, from, to, steps);
    // Runs backwards so the joined outline does not cross itself; 4 steps give 5 + 5 points.
    std::vector<vec2> back = arcPoints(centre, inner, to, from, steps);
    pts.insert(pts.end(), back.begin(), back.end());
    return pts;
}

std::vector<vec2> rotated(std::vector<vec2> pts, vec2 pivot, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    for (vec2& p : pts) {
        vec2 d = p - pivot;
        p = pivot + vec2(d.x * c - d.y * s, d.x * s + d.y * c);
    }
    return pts;
}

} // namespace hd::painter
