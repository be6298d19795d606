#pragma once
// The desktop/phone window: a resizable portrait window letterboxed at 9:16, turning SDL's
// touches, mouse and keys into the game's input events.
#include "data/input.h"

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

namespace hd {

class App;
class Image;

// A key that acts as a finger held at a point of the screen (0..1 of its width and height,
// origin bottom-left), for desktop players.
struct KeyFinger {
    std::string key; // SDL key name, e.g. "Q"
    vec2 at;
};

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window; false with a one-line reason when there is no display.
    bool open(const std::string& title, glm::ivec2 size, std::string* error);
    void setKeyFingers(std::vector<KeyFinger> keys);

    // Gathers this frame's events. Returns false once the player closed the window.
    bool poll(App& app, std::vector<InputEvent>& events);
    // The game's screen: the letterboxed 9:16 area, in pixels.
    glm::ivec2 screenSize() const;
    void present(App& app);
    // The game's screen as the last frame presented left it (opaque); false with the reason
    // where the renderer cannot be read.
    bool read(Image& out, std::string* error) const;
    // Whether frames are drawn by SDL's software renderer (each drawn over the one before).
    bool software() const;
    // The next frame is drawn afresh, nothing of the last one taken back.
    void forgetLastFrame();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace hd
