#pragma once
// The UI: canvases of anchored widget boxes laid out on a reference resolution that scales
// with the screen, drawn above the world. Widgets are texts and pictures.
#include "base/math.h"
#include "media/sprite.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace hd {

class App;
class GameObject;

// On a root object: everything below it is UI, drawn above the world.
struct Canvas {
    vec2 referenceResolution{1080, 1920};
    float match = 0.5f; // 0 = scale by width, 1 = by height, between: geometric blend
    int order = 0;      // canvases draw in this order
};

// A widget's box, relative to its parent's box (the canvas = the whole screen). An object
// under a canvas without one fills its parent's box.
struct RectTransform {
    vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    vec2 pivot{0.5f, 0.5f};
    vec2 anchoredPosition{0, 0}; // reference pixels, y up
    vec2 sizeDelta{100, 100};    // reference pixels
};

enum class TextAlign { Left, Center, Right };

struct TextWidget {
    std::string text;
    float fontSize = 48; // reference pixels
    Color color = Color::white();
    TextAlign align = TextAlign::Center;
    bool bold = true;
    bool visible = true;
    // Width of a rim round the glyphs, in reference pixels (0: none). The rim takes the
    // opposite lightness of the text, so a text whose colour changes stays readable.
    float outline = 0;
    bool wrap = false; // lines break between words to stay inside the box's width
};

// A picture stretched to its box. A sliced one keeps its border (left, top, right, bottom,
// in picture pixels, drawn as that many reference pixels) unstretched: corners as they are,
// edges stretched along, the middle both ways, so rounded corners stay round at any size.
struct ImageWidget {
    PictureRef picture;
    Color color = Color::white();
    bool visible = true;
    bool raycast = false; // takes the touches that go down on it (a modal panel)
    glm::vec4 slice{0, 0, 0, 0};
    // Reference pixels per picture pixel of the border: a box that is itself scaled up keeps
    // its corners the size they are elsewhere.
    float sliceScale = 1;
    bool sliced() const { return slice != glm::vec4(0); }
};

// The screen rectangle (pixels, origin bottom-left, y up, like touches) of a UI object, for
// drawing and for hit tests of buttons. False if the object is not under a canvas.
// The object's local scale (x, y) scales its box about its pivot, children included, so a
// widget can pop without its layout changing.
bool uiScreenRect(const GameObject& obj, glm::ivec2 screen, vec2& min, vec2& max);

// The active root canvases in drawing order: by order, then creation.
std::vector<GameObject*> rootCanvases(const App& app);

// One box on the screen and how its own reference units map to screen pixels; children lay
// out inside it. The canvas's box is the whole screen.
struct UiBox {
    vec2 min{0, 0}, max{0, 0}; // in the box's own units
    vec2 origin{0, 0};         // screen = origin + unit * local
    vec2 unit{1, 1};
    // A mirrored (negative) scale flips the box; these stay ordered.
    vec2 screenMin() const { return glm::min(origin + unit * min, origin + unit * max); }
    vec2 screenMax() const { return glm::max(origin + unit * min, origin + unit * max); }
};

// Pixels per reference pixel of a canvas on a screen: log-space blend of the width and
// height ratios by `match`.
float canvasScale(const Canvas& canvas, glm::ivec2 screen);
UiBox canvasBox(const Canvas& canvas, glm::ivec2 screen);
// The box of a child with `rect` (may be null: fills the parent) and local scale `scale`.
UiBox childBox(const UiBox& parent, const RectTransform* rect, vec2 scale);
// The box of a UI object on a screen of that size (texts take their pixel size from its
// unit); false if the object is not under a canvas.
bool uiBoxOf(const GameObject& obj, glm::ivec2 screen, UiBox& out);

} // namespace hd
