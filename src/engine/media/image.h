#pragma once
// Pictures painted by code: an RGBA8 buffer and the few antialiased shapes our art is made of.
// The game ships no image files, so every sprite starts life here at start-up.
#include "base/math.h"

#include <cstdint>
#include <vector>

namespace hd {

// Straight (not premultiplied) RGBA8, row-major, row 0 is the top row: the layout textures
// and PNG files both expect, so uploads and screenshots need no conversion.
class Image {
public:
    Image() = default;
    Image(int w, int h); // transparent black; a negative size counts as 0

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    uint8_t* data() { return pixels_.data(); }
    const uint8_t* data() const { return pixels_.data(); }
    // Every pixel at full alpha: the picture hides whatever it is drawn over, so it may be
    // copied there without blending. Reads every pixel: ask once, when the picture is done.
    bool opaque() const;

    // Reads outside the picture see transparent black and writes there are dropped, so shapes
    // may hang over the edge without every caller clipping them.
    Color at(int x, int y) const;
    void set(int x, int y, Color c);
    // Source-over: `c` with its alpha scaled by `coverage` (0..1) is laid over the pixel.
    void blend(int x, int y, Color c, float coverage);
    void fill(Color c);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

// The picture laid `across` by `down` times edge to edge (each at least once).
Image repeated(const Image& img, int across, int down);

// Mixes two colours as light mixes: through premultiplied alpha, so fading towards a
// transparent colour never darkens the edge.
Color lerpColor(Color a, Color b, float t);

// Coordinates are pixels with the origin at the top-left corner of the picture; pixel (x, y)
// covers [x, x+1) × [y, y+1). Every shape is laid over what is already there.
void fillCircle(Image& img, float cx, float cy, float r, Color c);
// A ring centred on the circle of radius r.
void strokeCircle(Image& img, float cx, float cy, float r, float width, Color c);
void fillRoundedRect(Image& img, float x, float y, float w, float h, float radius, Color c);
// A frame of the given width lying just inside the rounded rectangle's edge.
void strokeRoundedRect(Image& img, float x, float y, float w, float h, float radius, float width,
                       Color c);
// Even-odd rule; the last point joins the first.
void fillPolygon(Image& img, const std::vector<vec2>& pts, Color c);
// Several outlines filled together by the even-odd rule, so inner outlines cut holes.
void fillPath(Image& img, const std::vector<std::vector<vec2>>& contours, Color c);
// `inner` at the centre fading to `outer` at radius r; nothing is painted beyond r.
void fillRadialGradient(Image& img, float cx, float cy, float r, Color inner, Color outer);
// Covers the whole picture, `top` along row 0 fading to `bottom` along the last row.
void fillVerticalGradient(Image& img, Color top, Color bottom);
// Round-capped strokes; a polyline is painted in one pass, so translucent strokes do not
// darken where segments meet.
void drawLine(Image& img, vec2 a, vec2 b, float width, Color c);
void drawPolyline(Image& img, const std::vector<vec2>& pts, float width, Color c,
                  bool closed = false);

} // namespace hd
