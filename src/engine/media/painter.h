#pragma once
// The antialiased shape painter the pictures are made with: shapes as signed distances, laid
// on a canvas of premultiplied floats or gathered into a silhouette first; and the helpers for
// pictures painted straight on an Image with the shapes of media/image.h.
#include "media/image.h"
#include "media/painter_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace hd::painter {

// Pictures are painted in premultiplied floats and turned into bytes once at the end: laying
// shape over shape then costs a few multiplies a pixel, not a round trip through bytes.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, glm::vec4(0)) {}
    int width() const { return w_; }
    int height() const { return h_; }
    // Source-over: `c` with its alpha scaled by `cover` is laid over the pixel.
    void blend(int x, int y, Color c, float cover) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        float a = std::clamp(c.a, 0.0f, 1.0f) * cover;
        if (a <= 0) return;
        glm::vec4& d = px_[static_cast<size_t>(y) * w_ + x];
        d = glm::vec4(c.r * a, c.g * a, c.b * a, a) + d * (1 - a);
    }
    void set(int x, int y, Color c) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        px_[static_cast<size_t>(y) * w_ + x] = glm::vec4(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
    }
    void fill(Color c) {
        std::fill(px_.begin(), px_.end(), glm::vec4(c.r * c.a, c.g * c.a, c.b * c.a, c.a));
    }
    Image image() const;

private:
    int w_, h_;
    std::vector<glm::vec4> px_;
};

// The share of a pixel whose centre lies `d` pixels from an edge that the shape covers.
inline float coverage(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Visits every pixel a shape covers within a w×h picture, with its coverage. The box is walked
// in tiles: one distance at a tile's centre tells whether the whole tile is inside or outside
// (distances never change faster than the distance moved), so only tiles on an edge are
// measured pixel by pixel.
template <class S, class Visit> void forCovered(int w, int h, const S& shape, Visit visit) {
    constexpr int kTile = 8;
    Bounds b = shape.bounds();
    int x0 = std::max(0, static_cast<int>(std::floor(b.lo.x)) - 1);
    int y0 = std::max(0, static_cast<int>(std::floor(b.lo.y)) - 1);
    int x1 = std::min(w, static_cast<int>(std::ceil(b.hi.x)) + 1);
    int y1 = std::min(h, static_cast<int>(std::ceil(b.hi.y)) + 1);
    for (int ty = y0; ty < y1; ty += kTile) {
        for (int tx = x0; tx < x1; tx += kTile) {
            int tw = std::min(kTile, x1 - tx), th = std::min(kTile, y1 - ty);
            const vec2 centre(tx + tw * 0.5f, ty + th * 0.5f);
            // How far a pixel centre of the tile lies from its centre, and half a pixel more.
            const float reach = 0.5f * glm::length(vec2(tw - 1, th - 1)) + 0.5f;
            if (S::kTrueDistance) {
                float d = shape(centre);
                if (d >= reach) continue;
                if (d <= -reach) {
                    for (int y = ty; y < ty + th; ++y)
                        for (int x = tx; x < tx + tw; ++x)
                            visit(x, y, 1.0f);
                    continue;
                }
            }
            auto measure = [&](const auto& distance) {
                for (int y = ty; y < ty + th; ++y) {
                    for (int x = tx; x < tx + tw; ++x) {
                        float cover = coverage(distance(vec2(x + 0.5f, y + 0.5f)));
                        if (cover > 0) visit(x, y, cover);
                    }
                }
            };
            if constexpr (requires { shape.near(centre, reach); }) {
                if (auto near = shape.near(centre, reach)) {
                    measure(*near);
                    continue;
                }
            }
            measure(shape);
        }
    }
}

template <class S, class ColorAt> void paint(Canvas& img, const S& shape, ColorAt colorAt) {
    forCovered(img.width(), img.height(), shape, [&](int x, int y, float cover) {
        img.blend(x, y, colorAt(vec2(x + 0.5f, y + 0.5f)), cover);
    });
}

template <class S> void paint(Canvas& img, const S& shape, Color c) {
    forCovered(img.width(), img.height(), shape,
               [&](int x, int y, float cover) { img.blend(x, y, c, cover); });
}

// A silhouette built from shapes: added ones join it, cut ones punch through what is there.
class Cover {
public:
    Cover(int w, int h) : w_(w), h_(h), v_(static_cast<size_t>(w) * h, 0.0f) {}
    template <class S> Cover& add(const S& shape) {
        forCovered(w_, h_, shape, [&](int x, int y, float c) {
            float& v = v_[static_cast<size_t>(y) * w_ + x];
            v = std::max(v, c);
        });
        return *this;
    }
    template <class S> Cover& cut(const S& shape) {
        forCovered(w_, h_, shape,
                   [&](int x, int y, float c) { v_[static_cast<size_t>(y) * w_ + x] *= 1 - c; });
        return *this;
    }
    float at(int x, int y) const {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
        return v_[static_cast<size_t>(y) * w_ + x];
    }
    int width() const { return w_; }
    int height() const { return h_; }

private:
    int w_, h_;
    std::vector<float> v_;
};

// Lays a silhouette over the picture, moved down by `drop` rows, in the colour of each pixel.
template <class ColorAt>
void paintCover(Canvas& img, const Cover& cover, int drop, ColorAt colorAt) {
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            float c = cover.at(x, y - drop);
            if (c > 0) img.blend(x, y, colorAt(vec2(x + 0.5f, y + 0.5f)), c);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Colours and points

inline Color grey(float v, float a = 1) {
    return {v, v, v, a};
}
// The colour with its alpha scaled by `a`.
inline Color withAlpha(Color c, float a) {
    return {c.r, c.g, c.b, c.a * a};
}
inline Color shadeOf(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
inline Color tintTowardsWhite(Color c, float t) {
    return lerpColor(c, {1, 1, 1, c.a}, t);
}

// Runs from `top` at row y0 to `bottom` at row y1. Shapes are painted a row of a tile at a
// time, so the colour of the last row asked for is kept.
inline auto vertical(Color top, Color bottom, float y0, float y1) {
    return [=, row = -1.0f, color = Color()](vec2 p) mutable {
        if (p.y != row) {
            row = p.y;
            color = lerpColor(top, bottom, (p.y - y0) / (y1 - y0));
        }
        return color;
    };
}

inline vec2 polar(vec2 c, float r, float angle) {
    return c + r * vec2(std::cos(angle), std::sin(angle));
}

// A star's outline, outer tips and inner corners in turn, the first tip straight up (turned by
// `turn` radians clockwise).
inline std::vector<vec2> starOutline(vec2 c, float outer, float inner, int points, float turn = 0) {
    std::vector<vec2> pts;
    for (int i = 0; i < points * 2; ++i)
        pts.push_back(polar(c, i % 2 ? inner : outer, turn - kPi / 2 + kPi * i / points));
    return pts;
}

// ---------------------------------------------------------------------------------------------
// Painting straight on an Image, with the shapes of media/image.h: outlines as points, and
// colour functions sampled over a picture or laid through a mask.

inline float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float smoothstep(float e0, float e1, float v) {
    float t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Integer hash noise: the same on every machine, so pictures never differ between runs.
inline float hashNoise(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Angles are radians measured clockwise on screen, since y grows downwards.
std::vector<vec2> arcPoints(vec2 centre, float radius, float from, float to, int steps);
std::vector<vec2> ellipsePoints(vec2 centre, float rx, float ry, float rotation = 0,
                                int steps = 72);
std::vector<vec2> regularPolygon(vec2 centre, float radius, int sides, float rotation);
// A band between two radii following an arc, as one outline.
std::vector<vec2> thickArc(vec2 centre, float inner, float outer, float from, float to, int steps);
std::vector<vec2> rotated(std::vector<vec2> pts, vec2 pivot, float angle);

// Adds up colours as light does, through premultiplied alpha.
struct ColorSum {
    float r = 0, g = 0, b = 0, a = 0;
    void add(Color c) {
        r += c.r * c.a;
        g += c.g * c.a;
        b += c.b * c.a;
        a += c.a;
    }
    Color average(int n) const {
        if (a <= 0) return {0, 0, 0, 0};
        return {r / a, g / a, b / a, a / n};
    }
};

// Paints a colour function, averaging samples inside each pixel so hard-edged patterns come out
// smooth. Flat areas take four samples; a pixel whose four disagree is sampled sixteen times.
template <class ColorAt> void shade(Image& img, ColorAt colorAt) {
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            std::array<Color, 4> quick;
            ColorSum sum;
            for (int i = 0; i < 4; ++i) {
                quick[i] = colorAt(vec2(x + 0.25f + 0.5f * (i % 2), y + 0.25f + 0.5f * (i / 2)));
                sum.add(quick[i]);
            }
            float spread = 0;
            for (const Color& c : quick) {
                spread = std::max({spread, std::abs(c.r - quick[0].r), std::abs(c.g - quick[0].g),
                                   std::abs(c.b - quick[0].b), std::abs(c.a - quick[0].a)});
            }
            Color pixel = sum.average(4);
            if (spread > 0.02f) {
                ColorSum fine;
                for (int i = 0; i < 16; ++i)
                    fine.add(colorAt(vec2(x + (i % 4 + 0.5f) / 4, y + (i / 4 + 0.5f) / 4)));
                pixel = fine.average(16);
            }
            if (pixel.a > 0) img.blend(x, y, pixel, 1);
        }
    }
}

// Paints a colour function through a mask's alpha: the way to give any painted shape a gradient
// or a lit surface while keeping its antialiased edge.
template <class ColorAt> void paintThrough(Image& img, const Image& mask, ColorAt colorAt) {
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            float cover = mask.at(x, y).a;
            if (cover > 0) img.blend(x, y, colorAt(vec2(x + 0.5f, y + 0.5f)), cover);
        }
    }
}

template <class PaintShape> Image maskOf(const Image& like, PaintShape paintShape) {
    Image mask(like.width(), like.height());
    paintShape(mask);
    return mask;
}

} // namespace hd::painter
