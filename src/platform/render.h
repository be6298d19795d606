#pragma once
// Drawing the world with SDL_Renderer, into a window or a picture.
#include "platform/math.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace hd {

class App;
class Image;

// Textures for the app's pictures, made on first use for one SDL renderer.
class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* r) : renderer_(r) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    SDL_Texture* get(const App& app, int pictureId);

private:
    SDL_Renderer* renderer_;
    std::vector<SDL_Texture*> textures_;
};

// Draws the world through the main camera into the viewport (x, y, w, h in renderer pixels).
void drawWorld(SDL_Renderer* r, TextureCache& textures, App& app, glm::ivec4 viewport);

// Renders one frame as the window shows it, UI included, into a picture of the screen's size.
bool renderToImage(App& app, Image& out, std::string* error);

} // namespace hd
