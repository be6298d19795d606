/*
 * Paints antialiased shapes and gradients into a picture held as four bytes per pixel, with colour
 * not multiplied by alpha. A shape is first bounded by a pixel box clipped to the picture, then
 * each pixel's coverage is worked out and handed to Image::blend, which lays the colour over what
 * is there. Circles, rounded rectangles and strokes get coverage from the distance to their
 * outline; polygons and paths get it from scanlines. Later calls paint over earlier ones, so the
 * order of calls is the order of the layers.
 */
#include "media/image.h"

#include <algorithm>
#include <cmath>

namespace hd {
namespace {

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

uint8_t toByte(float v) {
    return static_cast<uint8_t>(clamp01(v) * 255.0f + 0.5f);
}

// The pixel rows and columns a shape's bounding box touches, clipped to the picture.
struct PixelBox {
    int x0, y0, x1, y1; // inclusive-exclusive
    // A shape wholly off the picture is clipped to a box whose start may lie beyond its end, hence
    // >= and not ==.
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// The far side gets one spare column and row because the ends are exclusive: a maxX of 10.3 gives
// x1 = 12, so column 10, which is partly covered, is well inside.
PixelBox pixelBox(const Image& img, float minX, float minY, float maxX, float maxY) {
    PixelBox box;
    box.x0 = std::max(0, static_cast<int>(std::floor(minX)));
    box.y0 = std::max(0, static_cast<int>(std::floor(minY)));
    box.x1 = std::min(img.width(), static_cast<int>(std::ceil(maxX)) + 1);
    box.y1 = std::min(img.height(), static_cast<int>(std::ceil(maxY)) + 1);
    return box;
}

// Lays `c` over every pixel of the box, scaled by the shape's coverage at the pixel centre.
template <class Coverage>
void paintBox(Image& img, const PixelBox& box, Color c, Coverage coverageAt) {
    if (box.empty()) return;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            // Pixel (x, y) spans x to x + 1, so its centre is half a pixel further on. Distances
            // must be measured from there, or shapes would shift by half a pixel.
            float cover = coverageAt(vec2(x + 0.5f, y + 0.5f));
            if (cover > 0) img.blend(x, y, c, cover);
        }
    }
}

// Coverage of a pixel by a shape whose signed distance (negative inside) at the pixel centre is
// `dist`: exact for straight edges and close enough for the curves we paint.
float coverageFromDistance(float dist) {
    // The edge ramp is one pixel wide: a distance of 0 gives 0.5, 0.2 outside gives 0.3, and half
    // a pixel or more either way gives 0 or 1.
    return clamp01(0.5f - dist);
}

// q is measured from the rectangle shrunk by the radius. The first term handles points beyond that
// inner rectangle, corners included, the second those within it. With half (10, 5) and radius 2,
// the centre has q = (-8, -3) and gives 0 - 3 - 2 = -5, the depth to the nearest side.
float roundedRectDistance(vec2 p, vec2 centre, vec2 half, float radius) {
    vec2 q = glm::abs(p - centre) - (half - vec2(radius));
    return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Clamping t keeps the nearest point on the segment, which gives strokes round ends. A zero-length
// segment has no direction to divide by, so it is treated as the point a.
float segmentDistance(vec2 p, vec2 a, vec2 b) {
    vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0 ? clamp01(glm::dot(p - a, ab) / len2) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// A stroke thinner than a pixel fades instead of staying fully opaque along its centre line.
float strokeCoverage(float distFromCentreLine, float width) {
    // At the centre line a stroke 0.4 wide would get 0.5 + 0.2 = 0.7 from its distance; the cap
    // brings it down to 0.4.
    return std::min(coverageFromDistance(distFromCentreLine - width * 0.5f), std::min(width, 1.0f));
}

// Adds the part of [left, right) that falls in each pixel column, times `weight`.
void addSpan(std::vector<float>& cover, int firstColumn, float left, float right, float weight) {
    // With left = 2.25 and right = 4.5, columns 2, 3 and 4 gain 0.75, 1 and 0.5, each times the
    // weight.
    int columns = static_cast<int>(cover.size());
    left = std::max(left, static_cast<float>(firstColumn));
    right = std::min(right, static_cast<float>(firstColumn + columns));
    if (right <= left) return;
    int c0 = static_cast<int>(std::floor(left));
    // After clipping, `right` may equal the end of the last column, whose floor is one past the
    // buffer; the min keeps the index in range.
    int c1 = std::min(static_cast<int>(std::floor(right)), firstColumn + columns - 1);
    for (int c = c0; c <= c1; ++c) {
        float overlap = std::min(right, c + 1.0f) - std::max(left, static_cast<float>(c));
        if (overlap > 0) cover[c - firstColumn] += overlap * weight;
    }
}

} // namespace

// Negative sizes become 0 and the pixels start as transparent black. pixels_ is sized from width_
// and height_, so both must be declared before it in the class.
Image::Image(int w, int h)
    : width_(std::max(0, w)), height_(std::max(0, h)),
      pixels_(static_cast<size_t>(width_) * height_ * 4, 0) {}

// Looks at the alpha bytes only. A picture with no pixels counts as opaque.
bool Image::opaque() const {
    for (size_t i = 3; i < pixels_.size(); i += 4)
        if (pixels_[i] != 255) return false;
    return true;
}

// Tiles the picture; counts below 1 are treated as 1. An empty source height makes the output
// height 0 too, so the modulo below never divides by zero.
Image repeated(const Image& img, int across, int down) {
    across = std::max(1, across);
    down = std::max(1, down);
    Image out(img.width() * across, img.height() * down);
    size_t row = static_cast<size_t>(img.width()) * 4;
    for (int y = 0; y < out.height(); ++y) {
        const uint8_t* from = img.data() + static_cast<size_t>(y % img.height()) * row;
        uint8_t* to = out.data() + static_cast<size_t>(y) * row * across;
        for (int i = 0; i < across; ++i)
            std::copy(from, from + row, to + row * i);
    }
    return out;
}

// Reading outside the picture gives transparent black, and set() ignores such writes, so callers
// need not clip.
Color Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::set(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

// Colours are weighted by their share of the resulting alpha. Red at half coverage over a
// transparent pixel stays pure red with alpha 0.5; over an opaque one, keep is 0.5 and the alpha
// stays 1. The early return for srcA <= 0 also keeps outA above zero for the division.
void Image::blend(int x, int y, Color c, float coverage) {
    float srcA = clamp01(c.a) * clamp01(coverage);
    if (srcA <= 0) return;
    if (srcA >= 1) return set(x, y, c);
    Color dst = at(x, y);
    float keep = dst.a * (1 - srcA);
    float outA = srcA + keep;
    auto over = [&](float s, float d) { return (s * srcA + d * keep) / outA; };
    set(x, y, {over(c.r, dst.r), over(c.g, dst.g), over(c.b, dst.b), outA});
}

// Replaces every pixel, alpha included, where the gradient and shape functions blend.
void Image::fill(Color c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            set(x, y, c);
}

// Mixes colours in proportion to their alpha, so a transparent end does not tint the result:
// opaque red to transparent blue at t = 0.5 gives pure red with alpha 0.5.
Color lerpColor(Color a, Color b, float t) {
    t = clamp01(t);
    float alpha = a.a + (b.a - a.a) * t;
    // With no alpha there is nothing to weight by, and dividing by it would fail, so the colours
    // are mixed plainly.
    if (alpha <= 0) return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 0};
    auto mix = [&](float x, float y) { return (x * a.a * (1 - t) + y * b.a * t) / alpha; };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), alpha};
}

void fillCircle(Image& img, float cx, float cy, float r, Color c) {
    if (r <= 0) return;
    vec2 centre(cx, cy);
    paintBox(img, pixelBox(img, cx - r, cy - r, cx + r, cy + r), c,
             [&](vec2 p) { return coverageFromDistance(glm::length(p - centre) - r); });
}

// The stroke straddles the radius: r = 10 and width = 4 paint from 8 to 12, so the box must reach
// half the width beyond r.
void strokeCircle(Image& img, float cx, float cy, float r, float width, Color c) {
    if (r <= 0 || width <= 0) return;
    vec2 centre(cx, cy);
    float reach = r + width * 0.5f;
    paintBox(img, pixelBox(img, cx - reach, cy - reach, cx + reach, cy + reach), c,
             [&](vec2 p) { return strokeCoverage(std::abs(glm::length(p - centre) - r), width); });
}

void fillRoundedRect(Image& img, float x, float y, float w, float h, float radius, Color c) {
    if (w <= 0 || h <= 0) return;
    vec2 half(w * 0.5f, h * 0.5f);
    vec2 centre(x + half.x, y + half.y);
    // A radius above half the shorter side would turn the inner rectangle inside out. A 20 by 10
    // rectangle asked for radius 8 gets 5, which makes its short ends semicircles.
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    paintBox(img, pixelBox(img, x, y, x + w, y + h), c, [&](vec2 p) {
        return coverageFromDistance(roundedRectDistance(p, centre, half, radius));
    });
}

void strokeRoundedRect(Image& img, float x, float y, float w, float h, float radius, float width,
                       Color c) {
    if (w <= 0 || h <= 0 || width <= 0) return;
    vec2 half(w * 0.5f, h * 0.5f);
    vec2 centre(x + half.x, y + half.y);
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    paintBox(img, pixelBox(img, x, y, x + w, y + h), c, [&](vec2 p) {
        float dist = roundedRectDistance(p, centre, half, radius);
        // Subtracting the shape shrunk by `width` leaves a band wholly inside the rectangle,
        // unlike strokeCircle, so the plain bounds suffice. For width 2, a distance of -1 gives 1
        // - 0 and a distance of -3 gives 1 - 1.
        return coverageFromDistance(dist) - coverageFromDistance(dist + width);
    });
}

// Follows fillPath's even-odd rule, so an outline that crosses itself can leave hollow parts, as
// in the middle of a five-pointed star drawn in one stroke.
void fillPolygon(Image& img, const std::vector<vec2>& pts, Color c) {
    fillPath(img, {pts}, c);
}

// Fills by the even-odd rule: a contour inside another cuts a hole, whichever way either runs.
// Contours are closed implicitly, and all of them go in one call because separate calls would
// paint over the holes.
void fillPath(Image& img, const std::vector<std::vector<vec2>>& contours, Color c) {
    vec2 lo(INFINITY), hi(-INFINITY);
    for (const auto& contour : contours) {
        for (vec2 p : contour) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    // With no points lo stays above hi, so this catches empty input as well as shapes with no
    // width or height.
    if (!(lo.x < hi.x && lo.y < hi.y)) return;
    PixelBox box = pixelBox(img, lo.x, lo.y, hi.x, hi.y);
    if (box.empty()) return;

    struct Edge {
        vec2 a, b;
        float top, bottom;
    };
    std::vector<Edge> edges;
    for (const auto& contour : contours) {
        for (size_t i = 0, n = contour.size(); i < n; ++i) {
            vec2 a = contour[i], b = contour[(i + 1) % n];
            // Horizontal edges are dropped: no scanline crosses them at a single point.
            if (a.y != b.y) edges.push_back({a, b, std::min(a.y, b.y), std::max(a.y, b.y)});
        }
    }

    // Each pixel row is cut by several scanlines; along a scanline the horizontal coverage is
    // exact, so only the vertical direction is sampled.
    constexpr int kSubRows = 16;
    std::vector<float> cover(box.x1 - box.x0);
    // Points into `edges`, which must not grow from here on.
    std::vector<const Edge*> rowEdges;
    std::vector<float> crossings;
    for (int y = box.y0; y < box.y1; ++y) {
        rowEdges.clear();
        for (const Edge& e : edges)
            if (e.bottom >= y && e.top <= y + 1) rowEdges.push_back(&e);
        if (rowEdges.empty()) continue;
        std::fill(cover.begin(), cover.end(), 0.0f);
        for (int s = 0; s < kSubRows; ++s) {
            // Scanlines sit mid-way through their sub-rows: in row 3 they run from 3.03125 to
            // 3.96875.
            float sy = y + (s + 0.5f) / kSubRows;
            crossings.clear();
            for (const Edge* e : rowEdges) {
                // Half-open in y, so a vertex shared by two edges is crossed once.
                if ((e->a.y <= sy) == (e->b.y <= sy)) continue;
                crossings.push_back(e->a.x + (sy - e->a.y) * (e->b.x - e->a.x) / (e->b.y - e->a.y));
            }
            std::sort(crossings.begin(), crossings.end());
            // Sorted crossings alternate between entering and leaving: 2, 5, 8, 11 fills 2 to 5
            // and 8 to 11. Comparing i + 1 avoids the unsigned wrap that size() - 1 would have
            // with no crossings.
            for (size_t i = 0; i + 1 < crossings.size(); i += 2)
                addSpan(cover, box.x0, crossings[i], crossings[i + 1], 1.0f / kSubRows);
        }
        for (int x = box.x0; x < box.x1; ++x) {
            float amount = cover[x - box.x0];
            if (amount > 0) img.blend(x, y, c, std::min(amount, 1.0f));
        }
    }
}

void fillRadialGradient(Image& img, float cx, float cy, float r, Color inner, Color outer) {
    if (r <= 0) return;
    vec2 centre(cx, cy);
    PixelBox box = pixelBox(img, cx - r, cy - r, cx + r, cy + r);
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            float d = glm::length(vec2(x + 0.5f, y + 0.5f) - centre);
            float cover = coverageFromDistance(d - r);
            // In the soft rim d / r goes slightly above 1; lerpColor clamps it to the outer
            // colour.
            if (cover > 0) img.blend(x, y, lerpColor(inner, outer, d / r), cover);
        }
    }
}

void fillVerticalGradient(Image& img, Color top, Color bottom) {
    int h = img.height();
    for (int y = 0; y < h; ++y) {
        // Dividing by h - 1 lets the last row reach `bottom` exactly: five rows get 0, 0.25, 0.5,
        // 0.75 and 1. A single row takes `top`.
        Color c = lerpColor(top, bottom, h > 1 ? static_cast<float>(y) / (h - 1) : 0.0f);
        for (int x = 0; x < img.width(); ++x)
            img.blend(x, y, c, 1);
    }
}

void drawLine(Image& img, vec2 a, vec2 b, float width, Color c) {
    drawPolyline(img, {a, b}, width, c);
}

// Collecting coverage before blending keeps a translucent line even at its joints, where painting
// segment by segment would lay the colour down twice.
void drawPolyline(Image& img, const std::vector<vec2>& pts, float width, Color c, bool closed) {
    if (pts.empty() || width <= 0) return;
    vec2 lo(INFINITY), hi(-INFINITY);
    for (vec2 p : pts) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    float reach = width * 0.5f + 1;
    PixelBox box = pixelBox(img, lo.x - reach, lo.y - reach, hi.x + reach, hi.y + reach);
    if (box.empty()) return;
    // Each segment only looks at the pixels near it; a pixel takes the strongest coverage any
    // segment gives it and is painted once.
    int boxWidth = box.x1 - box.x0;
    std::vector<float> cover(static_cast<size_t>(boxWidth) * (box.y1 - box.y0), 0.0f);
    // A single point counts as one segment from itself to itself, which paints a round dot. Four
    // points make three segments when open and four when closed.
    size_t segments = pts.size() == 1 ? 1 : (closed ? pts.size() : pts.size() - 1);
    for (size_t i = 0; i < segments; ++i) {
        vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        // Built with the same reach and clipping as `box`, from points within its bounds, so it
        // never leaves `box` and the index into `cover` stays valid.
        PixelBox near = pixelBox(img, std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach,
                                 std::max(a.x, b.x) + reach, std::max(a.y, b.y) + reach);
        for (int y = near.y0; y < near.y1; ++y) {
            for (int x = near.x0; x < near.x1; ++x) {
                float& slot = cover[static_cast<size_t>(y - box.y0) * boxWidth + (x - box.x0)];
                slot = std::max(
                    slot, strokeCoverage(segmentDistance(vec2(x + 0.5f, y + 0.5f), a, b), width));
            }
        }
    }
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            float amount = cover[static_cast<size_t>(y - box.y0) * boxWidth + (x - box.x0)];
            if (amount > 0) img.blend(x, y, c, amount);
        }
    }
}

} // namespace hd
