#pragma once
// Drawing the world with SDL_Renderer, into a window or a picture.
#include "base/math.h"

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace hd {

class App;
class DrawList;
struct FrameMemo;
class Image;
class TextCache;

// Pixels handed to the renderer inside the viewport, by how they are laid down: copied over
// what was there, or mixed with it. Counted only where asked for (the draw benchmark), so a
// frame of play pays nothing for it.
struct DrawCounts {
    double opaque = 0;
    double blended = 0;
    // Adds the part of the convex quad (renderer pixels, in order round its edge) that falls
    // inside `clip` (x, y, w, h).
    void addQuad(const std::array<vec2, 4>& corners, glm::ivec4 clip, bool blend);
};

// Textures for the app's pictures, made on first use for one SDL renderer.
class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* r) : renderer_(r) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    // Textures blend by default; a draw that knows better sets its own mode for its call.
    SDL_Texture* get(const App& app, int pictureId);
    // The picture laid `across` by `down` times edge to edge in one texture, so a tiled sprite
    // is one quad; null where that texture would be too large for the renderer or memory.
    SDL_Texture* tiled(const App& app, int pictureId, int across, int down);
    // Whether every pixel of the picture is opaque; known once its texture is made by get().
    bool opaque(int pictureId) const;

    // The part `src` of the picture (laid `across` by `down` times, as tiled() lays it)
    // stretched to `w` by `h` pixels as SDL's software renderer stretches a copy, so that a
    // copy of it one pixel to one lays down what the stretched copy would, without stretching
    // the picture again every frame. Null for another renderer, a draw too small to be worth
    // keeping, or while the stretches kept would take too much memory. Made once a size and
    // forgotten once unused for a couple of seconds of frames.
    struct Sized {
        SDL_Texture* texture = nullptr;
        // The rectangles of it that hold any colour: a blended copy leaves the screen as it
        // was wherever a pixel is clear through, so copying these alone lays down the same
        // (the middle of the zones' outlines, of a panel, of the vignette).
        std::vector<glm::ivec4> parts; // x, y, w, h
        size_t bytes = 0;
        uint64_t used = 0;
        // Every pixel alike (a plain picture stretched): its colour.
        bool plain = false;
        glm::ivec4 colour{0};
        // The texture's bytes, for the copies the draw list mixes in itself.
        std::vector<uint8_t> pixels;
        int pitch = 0;
    };
    // With a `tint` (r, g, b, 0 to 255) other than white, the stretch is tinted as the
    // renderer tints an opaque copy, for a copy that is opaque and untinted.
    const Sized* atSize(const App& app, int pictureId, int across, int down, glm::ivec4 src, int w,
                        int h, glm::ivec3 tint = glm::ivec3(255));
    // Counts the frames, for forgetting the stretches no frame uses.
    void endFrame();

    // Where the draws through this cache's renderer are counted, when they are.
    DrawCounts* counts = nullptr;

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        bool opaque = false;
    };
    SDL_Texture* upload(const Image& img);

    bool software();

    SDL_Renderer* renderer_;
    std::vector<Entry> textures_;
    // By picture, across, down, the part (x, y, w, h), the size stretched to, and the tint.
    std::map<std::array<int, 12>, Sized> sized_;
    size_t sizedBytes_ = 0;
    uint64_t frame_ = 0;
    std::map<std::array<int, 3>, SDL_Texture*> tiled_;
    int software_ = -1; // unknown until asked
};

// Whether the software renderer, copying a texture stretched into `dst` on a picture of
// `surface` pixels through `clip` (rectangles as x, y, w, h), lays down what a copy one pixel to
// one of the same texture stretched beforehand to the draw's size lays down.
bool stretchesWhole(glm::ivec4 dst, glm::ivec2 surface, glm::ivec4 clip);

// Draws the world through the main camera into the viewport (x, y, w, h in renderer pixels).
void drawWorld(SDL_Renderer* r, TextureCache& textures, App& app, glm::ivec4 viewport);
void drawWorld(DrawList& list, TextureCache& textures, App& app, glm::ivec4 viewport);

// One frame as the window shows it: black bars round the viewport on an output of `output`
// renderer pixels, then the world, the UI and any ad above it in the viewport. With a memo of
// the frame before (a software renderer's whose pixels it can read and write), a start drawn
// alike then is taken back from it. Given the software renderer's `screen` (RGBA), tinted blended
// copies are mixed into it directly, to the same bytes, faster.
void drawFrame(SDL_Renderer* r, TextureCache& textures, TextCache& texts, App& app,
               glm::ivec2 output, glm::ivec4 viewport, FrameMemo* memo = nullptr,
               SDL_Surface* screen = nullptr);

// Frames drawn by SDL's software renderer into a picture of a fixed size, keeping their
// textures, and (unless told not to) what the last frame drew, from one frame to the next.
class OffscreenFrame {
public:
    explicit OffscreenFrame(glm::ivec2 size, bool keepsLastFrame = true);
    ~OffscreenFrame();
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    // False with the reason when SDL could not make the picture or its renderer.
    bool ready(std::string* error) const;
    // The whole picture is the viewport.
    void draw(App& app);
    // The last frame drawn, as the screen shows it (opaque).
    void read(Image& out) const;
    void countInto(DrawCounts* counts);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Renders one frame as the window shows it, UI included, into a picture of the screen's size.
bool renderToImage(App& app, Image& out, std::string* error);

} // namespace hd
