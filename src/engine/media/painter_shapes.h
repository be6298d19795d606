#pragma once
// The shapes the painter (media/painter.h) lays: each a signed distance and the box it can
// touch.
#include "base/math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace hd::painter {

inline constexpr float kPi = 3.14159265f;

// ---------------------------------------------------------------------------------------------
// Shapes as signed distances (negative inside, in pixels), each with the box it can touch.
// Painting a shape costs only its own box and gives an exact antialiased edge in one pass,
// which is what keeps the whole set within a few milliseconds at start-up.

struct Bounds {
    vec2 lo, hi;
    Bounds grown(float by) const { return {lo - vec2(by), hi + vec2(by)}; }
};

struct Circle {
    static constexpr bool kTrueDistance = true;
    vec2 c;
    float r;
    Bounds bounds() const { return {c - vec2(r), c + vec2(r)}; }
    float operator()(vec2 p) const { return glm::length(p - c) - r; }
};

inline float boxDistance(vec2 q, vec2 half, float r) {
    r = std::min({r, half.x, half.y});
    vec2 d = glm::abs(q) - (half - vec2(r));
    return glm::length(glm::max(d, vec2(0))) + std::min(std::max(d.x, d.y), 0.0f) - r;
}

// An upright rounded rectangle from corner `lo` to corner `hi`.
struct Box {
    static constexpr bool kTrueDistance = true;
    vec2 lo, hi;
    float r = 0;
    Bounds bounds() const { return {lo, hi}; }
    float operator()(vec2 p) const {
        return boxDistance(p - (lo + hi) * 0.5f, (hi - lo) * 0.5f, r);
    }
};

// A rounded rectangle centred on `c`, turned by `angle` radians (clockwise on screen).
struct TurnedBox {
    static constexpr bool kTrueDistance = true;
    vec2 c, half;
    float r, angle;
    Bounds bounds() const {
        float reach = glm::length(half);
        return {c - vec2(reach), c + vec2(reach)};
    }
    float operator()(vec2 p) const {
        vec2 d = p - c;
        float cs = std::cos(angle), sn = std::sin(angle);
        return boxDistance(vec2(d.x * cs + d.y * sn, -d.x * sn + d.y * cs), half, r);
    }
};

inline float segmentDistance2(vec2 p, vec2 a, vec2 b) {
    vec2 ab = b - a, ap = p - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0 ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
    vec2 d = ap - ab * t;
    return glm::dot(d, d);
}

inline float segmentDistance(vec2 p, vec2 a, vec2 b) {
    return std::sqrt(segmentDistance2(p, a, b));
}

// A round-capped stroke from a to b, `r` being half its width.
struct Capsule {
    static constexpr bool kTrueDistance = true;
    vec2 a, b;
    float r;
    Bounds bounds() const { return {glm::min(a, b) - vec2(r), glm::max(a, b) + vec2(r)}; }
    float operator()(vec2 p) const { return segmentDistance(p, a, b) - r; }
};

// A round-capped band of width `w` along the circle of radius `r`, from angle `from` clockwise
// to `to` (radians, 0 pointing right; y grows downwards so angles turn clockwise on screen).
struct Arc {
    static constexpr bool kTrueDistance = true;
    vec2 c;
    float r, w, from, to;
    Bounds bounds() const { return {c - vec2(r + w), c + vec2(r + w)}; }
    float operator()(vec2 p) const {
        vec2 d = p - c;
        float a = std::atan2(d.y, d.x) - from;
        a -= 2 * kPi * std::floor(a / (2 * kPi));
        if (a <= to - from) return std::abs(glm::length(d) - r) - w * 0.5f;
        vec2 e0 = c + r * vec2(std::cos(from), std::sin(from));
        vec2 e1 = c + r * vec2(std::cos(to), std::sin(to));
        return std::min(glm::length(p - e0), glm::length(p - e1)) - w * 0.5f;
    }
};

// Whether p lies inside the outline, by the even-odd rule.
inline bool insidePolygon(const std::vector<vec2>& pts, vec2 p) {
    bool in = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        vec2 a = pts[j], b = pts[i];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            in = !in;
    }
    return in;
}

// A polygon, its corners rounded by `round` (which also grows it by that much).
struct Poly {
    static constexpr bool kTrueDistance = true;
    std::vector<vec2> pts;
    float round = 0;
    Bounds bounds() const {
        vec2 lo(INFINITY), hi(-INFINITY);
        for (vec2 p : pts) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        return {lo - vec2(round), hi + vec2(round)};
    }
    bool inside(vec2 p) const { return insidePolygon(pts, p); }
    float operator()(vec2 p) const {
        float nearest = INFINITY;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
            nearest = std::min(nearest, segmentDistance2(p, pts[j], pts[i]));
        nearest = std::sqrt(nearest);
        return (inside(p) ? -nearest : nearest) - round;
    }

    // The same distance for points within `reach` of `centre`, wherever it is below one pixel:
    // only the edges that near can bring it that low are measured. Stars and bursts have many
    // edges, and this is most of their cost.
    struct Near {
        const Poly& poly;
        float limit2; // the squared distance beyond which an edge was left out
        std::array<uint16_t, 64> edges;
        size_t count = 0;
        float operator()(vec2 p) const {
            float nearest = limit2; // every edge left out is at least this far
            for (size_t k = 0; k < count; ++k) {
                size_t i = edges[k], j = i == 0 ? poly.pts.size() - 1 : i - 1;
                nearest = std::min(nearest, segmentDistance2(p, poly.pts[j], poly.pts[i]));
            }
            nearest = std::sqrt(nearest);
            return (poly.inside(p) ? -nearest : nearest) - poly.round;
        }
    };
    std::optional<Near> near(vec2 centre, float reach) const {
        if (pts.size() > 0xFFFF) return std::nullopt;
        // A pixel lies within `reach` - 0.5 of the centre and only edges within round + 0.5 of
        // it change its coverage; one pixel more is left for rounding.
        float limit = reach + round + 1;
        Near n{*this, limit * limit, {}, 0};
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            if (segmentDistance2(centre, pts[j], pts[i]) >= n.limit2) continue;
            if (n.count == n.edges.size()) return std::nullopt;
            n.edges[n.count++] = static_cast<uint16_t>(i);
        }
        return n;
    }
};

// An ellipse; the distance is the usual first-order estimate, exact enough for an edge.
struct Ellipse {
    static constexpr bool kTrueDistance = false; // an estimate, so tiles are not skipped
    vec2 c, radii;
    float angle = 0;
    Bounds bounds() const {
        float reach = std::max(radii.x, radii.y);
        return {c - vec2(reach), c + vec2(reach)};
    }
    float operator()(vec2 p) const {
        vec2 d = p - c;
        float cs = std::cos(angle), sn = std::sin(angle);
        vec2 q(d.x * cs + d.y * sn, -d.x * sn + d.y * cs);
        float k = glm::length(q / radii);
        float grad = glm::length(q / (radii * radii));
        return grad > 0 ? (k - 1) * k / grad : -std::min(radii.x, radii.y);
    }
};

// The band of width `w` centred on another shape's edge.
template <class S> struct Outline {
    static constexpr bool kTrueDistance = S::kTrueDistance;
    S shape;
    float w;
    Bounds bounds() const { return shape.bounds().grown(w); }
    float operator()(vec2 p) const { return std::abs(shape(p)) - w * 0.5f; }
};
template <class S> Outline(S, float) -> Outline<S>;

// A shape grown (or, for a negative amount, shrunk) all round.
template <class S> struct Grown {
    static constexpr bool kTrueDistance = S::kTrueDistance;
    S shape;
    float by;
    Bounds bounds() const { return shape.bounds().grown(by); }
    float operator()(vec2 p) const { return shape(p) - by; }
};
template <class S> Grown(S, float) -> Grown<S>;

// Where both shapes are.
template <class A, class B> struct Both {
    // Never more than the true distance, which is all skipping a tile needs.
    static constexpr bool kTrueDistance = A::kTrueDistance && B::kTrueDistance;
    A a;
    B b;
    Bounds bounds() const {
        Bounds ba = a.bounds(), bb = b.bounds();
        return {glm::max(ba.lo, bb.lo), glm::min(ba.hi, bb.hi)};
    }
    float operator()(vec2 p) const { return std::max(a(p), b(p)); }
};
template <class A, class B> Both(A, B) -> Both<A, B>;

} // namespace hd::painter
