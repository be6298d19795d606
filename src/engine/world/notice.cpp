#include "world/notice.h"

#include "world/app.h"

#include <algorithm>

namespace hd {

namespace {

// Above the game's canvases, whose orders stay within a few hundred.
constexpr int kNoticeOrder = 10000;

constexpr int kBoxSide = 48;
constexpr float kCorner = 20; // pixels of the picture, drawn as as many reference pixels

// A white box with round corners, to be tinted and stretched with its corners kept.
PictureRef roundBox(App& app) {
    static const char* kName = "notice_box";
    if (PictureRef found = app.pictures().find(kName); found.valid()) return found;
    Image box(kBoxSide, kBoxSide);
    const float half = kBoxSide / 2.0f;
    for (int y = 0; y < kBoxSide; ++y)
        for (int x = 0; x < kBoxSide; ++x) {
            // Distance outside the rounded square, at the pixel's centre; a pixel's width of
            // edge is shaded by how far in it lies.
            vec2 p = glm::abs(vec2(x + 0.5f, y + 0.5f) - vec2(half)) - vec2(half - kCorner);
            float outside = glm::length(glm::max(p, vec2(0))) - kCorner;
            box.blend(x, y, Color::white(), std::clamp(0.5f - outside, 0.0f, 1.0f));
        }
    return app.pictures().add(kName, std::move(box));
}

} // namespace

GameObject& showNotice(App& app, const std::string& text, float seconds) {
    if (GameObject* old = app.find(kNoticeName)) app.destroy(*old);
    GameObject& root = app.createObject(kNoticeName);
    root.addCanvas().order = kNoticeOrder;

    GameObject& strip = app.createObject("NoticeStrip", &root);
    RectTransform& box = strip.addRect();
    box.anchorMin = box.anchorMax = {0.5f, 0.78f};
    box.sizeDelta = {960, 150};
    ImageWidget& back = strip.addImage();
    back.picture = roundBox(app);
    back.color = Color{0.06f, 0.06f, 0.09f, 1.0f};
    back.slice = glm::vec4(kCorner);

    GameObject& label = app.createObject("NoticeText", &strip);
    RectTransform& inside = label.addRect();
    inside.anchorMin = {0, 0};
    inside.anchorMax = {1, 1};
    inside.sizeDelta = {-48, -24};
    TextWidget& t = label.addText();
    t.text = text;
    t.fontSize = 40;
    t.wrap = true;
    t.color = Color::white();

    app.destroy(root, seconds);
    return root;
}

} // namespace hd
