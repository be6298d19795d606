#pragma once
// Drawing the world with SDL_Renderer, into a window or a picture.
#include "base/math.h"

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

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

    // The picture stretched to `w` by `h` pixels as SDL's software renderer stretches it for a
    // blended draw, with the part of it that is clear through: a hollow frame drawn from it one
    // pixel to one pixel, its edges alone, lays down what the stretched draw would. Null for
    // another renderer, or a picture without a clear middle worth skipping. Made once a size.
    struct Stretched {
        SDL_Texture* texture = nullptr;
        int left = 0, top = 0, right = 0, bottom = 0; // the clear middle, in its pixels
    };
    const Stretched* stretched(const App& app, int pictureId, int w, int h);

    // Where the draws through this cache's renderer are counted, when they are.
    DrawCounts* counts = nullptr;

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        bool opaque = false;
    };
    SDL_Texture* upload(const Image& img);

    SDL_Renderer* renderer_;
    std::vector<Entry> textures_;
    std::map<std::array<int, 3>, SDL_Texture*> tiled_;
    std::map<std::array<int, 3>, Stretched> stretched_;
    int software_ = -1; // unknown until asked
};

// Draws the world through the main camera into the viewport (x, y, w, h in renderer pixels).
void drawWorld(SDL_Renderer* r, TextureCache& textures, App& app, glm::ivec4 viewport);
void drawWorld(DrawList& list, TextureCache& textures, App& app, glm::ivec4 viewport);

// One frame as the window shows it: black bars round the viewport on an output of `output`
// renderer pixels, then the world, the UI and any ad above it in the viewport. With a memo of
// the frame before (a software renderer's whose pixels it can read and write), a start drawn
// alike then is taken back from it.
void drawFrame(SDL_Renderer* r, TextureCache& textures, TextCache& texts, App& app,
               glm::ivec2 output, glm::ivec4 viewport, FrameMemo* memo = nullptr);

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
