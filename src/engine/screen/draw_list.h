#pragma once
// The draws of a frame handed to the renderer one by one, and a memory of the last frame's, so
// that a frame that starts as the last one did takes the pixels of that start back instead of
// drawing it again. Most frames start alike: the shaft's backdrop and the zones lie still under
// the moving world, and a menu stands still for seconds. SDL's software renderer spends most of
// a frame stretching those same pictures over the same pixels.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace hd {

// One draw, with everything its pixels depend on: the same draw over the same pixels lays down
// the same pixels.
struct DrawCommand {
    enum Kind : uint8_t { Clip, Fill, Geometry, Copy } kind = Fill;
    SDL_Texture* texture = nullptr;
    bool hasRect = false; // Clip: a rectangle (or none); Fill: always
    SDL_Rect rect{};      // Clip, Fill; Copy: the texture's part
    SDL_FRect dst{};      // Copy
    double angle = 0;     // Copy
    int flip = 0;         // Copy
    SDL_Color color{};    // Fill: the colour; Copy: the texture's colour and alpha
    bool opaque = false;  // Geometry, Copy: copied without blending
    bool blend = false;   // Fill: mixed with what is there
    size_t vertexAt = 0, vertices = 0, indexAt = 0, indices = 0; // Geometry, in the list's arrays
    // Copy: the texture's own bytes (RGBA, `pitch` a row), where the list may mix them in itself.
    const uint8_t* pixels = nullptr;
    int pitch = 0;
};

// What a frame left on the screen after a number of its first draws, with those draws.
struct FrameMemo {
    std::vector<DrawCommand> commands;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    // The pixels after the first `keptAfter` commands; none while it is 0.
    size_t keptAfter = 0;
    // How many draws the last pixels kept came after: a frame that parts from the one before
    // early (the backdrop moved by a hair) keeps its own start as long, for the next.
    size_t keptBefore = 0;
    std::vector<uint8_t> pixels;
    // Takes the screen's pixels into `pixels`, or puts them back, once every draw before has
    // reached it.
    std::function<void(std::vector<uint8_t>&)> save;
    std::function<void(const std::vector<uint8_t>&)> restore;
};

class DrawList {
public:
    // Without a memo every draw goes straight to the renderer.
    DrawList(SDL_Renderer* r, FrameMemo* memo = nullptr);
    ~DrawList();
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }

    void clip(const SDL_Rect* rect);
    // Over what is there, or mixed with it.
    void fill(const SDL_Rect& rect, SDL_Color c, bool blend = false);
    // Blends unless `opaque`, whatever the texture's own mode.
    void geometry(SDL_Texture* t, const SDL_Vertex* v, int vertices, const int* idx, int indices,
                  bool opaque);
    // The part `src` of the texture into `dst`, tinted by `c`, turned `angle` degrees about its
    // centre.
    // With the texture's bytes given, a tinted blended copy one to one is mixed in by the list
    // itself, into the screen set by target(), as the renderer would mix it.
    void copy(SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst, double angle, int flip,
              SDL_Color c, bool opaque = false, const uint8_t* pixels = nullptr, int pitch = 0);
    // The RGBA picture the software renderer draws into, for the copies the list mixes itself.
    void target(SDL_Surface* screen) { target_ = screen; }
    // Every pixel of the screen has been laid down whatever was there before: from here on, what
    // the screen shows depends on the draws alone.
    void covered();
    // Hands the renderer whatever is held back; the list then keeps this frame's draws for the
    // next. Draws after this go straight to the renderer.
    void finish();

private:
    void submit(DrawCommand c, const SDL_Vertex* v = nullptr, const int* idx = nullptr);
    bool same(const DrawCommand& c, size_t at) const;
    void run(const DrawCommand& c, const SDL_Vertex* v, const int* idx);
    bool mixTinted(const DrawCommand& c);
    void runHeld();
    // Keeps the pixels after this frame's first `after` draws for the next frame, where it can.
    void keep(size_t after);

    SDL_Renderer* renderer_;
    FrameMemo* memo_;
    SDL_Surface* target_ = nullptr;
    // This frame's draws so far.
    std::vector<DrawCommand> commands_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    // Whether every draw so far is the last frame's draw at its place.
    bool matching_ = true;
    // Draws matching those the memo's pixels hold are held back, not drawn: `held_` of them.
    size_t held_ = 0;
    bool restored_ = false;
    size_t coveredAfter_ = SIZE_MAX;
    bool finished_ = false;
};

} // namespace hd
