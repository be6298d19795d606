#pragma once
// Drawing the UI canvases above the world, with text through SDL2_ttf.
#include "world/ui.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;

namespace hd {

class App;
class DrawList;
class TextureCache;

// Textures of rendered texts (white, to be tinted) for one SDL renderer, with the fonts they
// need. A text not drawn for a while is let go, so a changing score cannot pile up textures.
class TextCache {
public:
    explicit TextCache(SDL_Renderer* r);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Null when the text is empty or no font can be opened; `size` is the texture's in pixels.
    // A wrap width above 0 breaks lines between words to keep within that many pixels.
    SDL_Texture* get(const std::string& text, int pixelSize, bool bold, TextAlign align,
                     glm::ivec2& size, int wrapWidth = 0);
    // Once per drawn frame: forgets the texts and fonts unused for a while.
    void endFrame();
    size_t textureCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Draws every active canvas (by order, then creation) into the viewport (x, y, w, h in
// renderer pixels); within a canvas, parents before children, children in creation order.
void drawUi(SDL_Renderer* r, TextureCache& pictures, TextCache& texts, App& app,
            glm::ivec4 viewport);
void drawUi(DrawList& list, TextureCache& pictures, TextCache& texts, App& app,
            glm::ivec4 viewport);

} // namespace hd
