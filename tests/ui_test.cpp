// The UI canvas: anchored boxes scaled from the reference resolution, the scene keys that
// build them, and texts and pictures drawn above the world.
#include "media/image.h"
#include "screen/render.h"
#include "screen/ui_render.h"
#include "test_support.h"
#include "world/app.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace hd {
namespace {

// The fixture behind the tests here: an App on a temporary assets folder, with one known picture.
// Members are destroyed in reverse order, so the App goes before the folder object whose path it
// was given.
struct Ui : ::testing::Test {
    test::TempAssets assets;
    std::unique_ptr<App> app;

    void SetUp() override {
        AppConfig cfg;
        cfg.assetsDir = assets.root;
        app = std::make_unique<App>(cfg);
        // A plain white picture multiplied by a tint gives exactly that tint, so the drawing tests
        // can compare pixels with == instead of a tolerance.
        Image white(4, 4);
        white.fill(Color::white());
        app->pictures().add("coin", white);
    }
    // Creates a new root object per call, owned by the App. With match at 0.5 the width and height
    // ratios weigh equally in the scale.
    GameObject& canvas(float match = 0.5f) {
        GameObject& c = app->createObject("Canvas");
        c.addCanvas().match = match;
        return c;
    }
    // The box is given in reference pixels relative to the parent's box, so a parent has to exist
    // before its children are made.
    GameObject& widget(GameObject& parent, const RectTransform& r, const char* name = "W") {
        GameObject& o = app->createObject(name, &parent);
        o.addRect() = r;
        return o;
    }
};

// The size is added to the span between the anchors. With equal anchors the span is zero and the
// size is the box's own; with anchors spread from 0 to 1, a width of -40 leaves the box 40
// reference pixels narrower than its parent.
RectTransform box(vec2 anchorMin, vec2 anchorMax, vec2 pivot, vec2 position, vec2 size) {
    return {anchorMin, anchorMax, pivot, position, size};
}

// The rect is in reference pixels, while min and max are the expected corners in screen pixels,
// counted from the bottom left.
struct LayoutCase {
    const char* name;
    glm::ivec2 screen;
    float match;
    RectTransform rect;
    vec2 min, max;
};

// Pivot and anchors share the top right corner, so the position is an inward margin. At 540x960
// the scale is 0.5: the corner lands at (540 - 10, 960 - 10) = (530, 950), and the 100x50 box
// starts at (430, 900).
const RectTransform kTopRight = box({1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
// Stretched across the width and fixed in height. On the square screen at scale 0.75 it is 1080 -
// 30 = 1050 wide, centred from 15 to 1065, and runs from 22.5 up to 97.5.
const RectTransform kBottomBar = box({0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-40, 100});

// On a square screen the width ratio is 1 and the height ratio 0.5625: match picks between
// them, and at 0.5 takes their geometric mean (0.75), not their average.
const LayoutCase kLayouts[] = {
    {"AtReference", {1080, 1920}, 0.5f, kTopRight, {860, 1800}, {1060, 1900}},
    {"HalfSize", {540, 960}, 0.5f, kTopRight, {430, 900}, {530, 950}},
    {"SquareByWidth", {1080, 1080}, 0, kTopRight, {860, 960}, {1060, 1060}},
    {"SquareByHeight", {1080, 1080}, 1, kTopRight, {956.25f, 1012.5f}, {1068.75f, 1068.75f}},
    {"SquareBlend", {1080, 1080}, 0.5f, kTopRight, {915, 990}, {1065, 1065}},
    {"StretchedBar", {1080, 1080}, 0.5f, kBottomBar, {15, 22.5f}, {1065, 97.5f}},
};

class Layout : public Ui, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, AnchorsPivotAndSizeFollowTheScreen) {
    const LayoutCase& c = GetParam();
    GameObject& w = widget(canvas(c.match), c.rect);
    vec2 min, max;
    // A failed call leaves no corners worth comparing, so the test stops here.
    ASSERT_TRUE(uiScreenRect(w, c.screen, min, max));
    EXPECT_NEAR(min.x, c.min.x, 1e-3);
    EXPECT_NEAR(min.y, c.min.y, 1e-3);
    EXPECT_NEAR(max.x, c.max.x, 1e-3);
    EXPECT_NEAR(max.y, c.max.y, 1e-3);
}

// The case names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Ui, Layout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Ui, NestedBoxesLayOutInsideTheirParentAndScaleAboutItsPivot) {
    const glm::ivec2 screen{540, 960}; // half the reference: a reference pixel is half a pixel
    GameObject& root = canvas();
    // Centre at (270, 480 + 100) = (270, 580) on screen, size 200x200, which gives 170..370 across
    // and 480..680 up.
    GameObject& panel =
        widget(root, box({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {400, 400}));
    // Fills the panel less 100 reference pixels in total, so 25 screen pixels come off each side:
    // 170 + 25 = 195.
    GameObject& inset = widget(panel, box({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100}));
    // Hangs on the panel's bottom left corner: 170 + 5 = 175 and 480 + 5 = 485, with a side of 25.
    GameObject& corner = widget(panel, box({0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50}));
    GameObject& plain = app->createObject("Plain", &corner); // no box: fills its parent
    auto rect = [&](GameObject& o) {
        // Filled with -1 so that a failed call returns a box that matches none of the expected
        // ones.
        vec2 min{-1}, max{-1};
        EXPECT_TRUE(uiScreenRect(o, screen, min, max)) << o.name();
        return glm::vec4(min, max);
    };
    EXPECT_EQ(rect(root), glm::vec4(0, 0, 540, 960));
    EXPECT_EQ(rect(panel), glm::vec4(170, 480, 370, 680));
    EXPECT_EQ(rect(inset), glm::vec4(195, 505, 345, 655));
    EXPECT_EQ(rect(corner), glm::vec4(175, 485, 200, 510));
    EXPECT_EQ(rect(plain), rect(corner));

    panel.transform().setLocalScale({2, 2, 1}); // a pop: the panel grows about its centre
    EXPECT_EQ(rect(panel), glm::vec4(70, 380, 470, 780));
    // The child scales about the panel's centre, not its own: 270 + (175 - 270) * 2 = 80, and 580
    // + (485 - 580) * 2 = 390. Its side doubles from 25 to 50.
    EXPECT_EQ(rect(corner), glm::vec4(80, 390, 130, 440));

    GameObject& loose = app->createObject("Loose");
    loose.addRect();
    vec2 min, max;
    EXPECT_FALSE(uiScreenRect(loose, screen, min, max)) << "not under a canvas";
}

TEST_F(Ui, SceneKeysBuildCanvasBoxesAndWidgets) {
    assets.write("scenes/hud.json", R"({"objects": [{"name": "Hud",
        "canvas": {"reference": [720, 1280], "match": 1, "order": 3},
        "children": [
          {"name": "Score", "rect": {"anchor": [0.5, 1], "pivot": [0.5, 1], "position": [0, -40],
                                     "size": [600, 120]},
           "text": {"text": "0 m", "size": 64, "color": "#ff8000", "align": "left",
                    "bold": false, "visible": false}},
          {"name": "Coin", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0.5]},
           "image": {"picture": "coin", "color": [0, 1, 0, 0.5], "visible": false}}]}]})");
    // The scene names the picture "coin", which SetUp has already added; a name not yet known at
    // this point makes the load throw, as the Picture case of BadUiData shows.
    app->loadSceneNow("hud");
    GameObject* hud = app->find("Hud");
    ASSERT_TRUE(hud && hud->canvas());
    EXPECT_EQ(hud->canvas()->referenceResolution, vec2(720, 1280));
    EXPECT_EQ(hud->canvas()->match, 1);
    EXPECT_EQ(hud->canvas()->order, 3);

    GameObject* score = app->find("Score");
    ASSERT_TRUE(score && score->rect() && score->text());
    // The single key "anchor" sets both ends, while Coin below gives anchorMin and anchorMax
    // separately.
    EXPECT_EQ(score->rect()->anchorMin, vec2(0.5f, 1));
    EXPECT_EQ(score->rect()->anchorMax, vec2(0.5f, 1));
    EXPECT_EQ(score->rect()->pivot, vec2(0.5f, 1));
    EXPECT_EQ(score->rect()->anchoredPosition, vec2(0, -40));
    EXPECT_EQ(score->rect()->sizeDelta, vec2(600, 120));
    const TextWidget& t = *score->text();
    EXPECT_EQ(t.text, "0 m");
    EXPECT_EQ(t.fontSize, 64);
    // The hex byte 80 is 128, so green is 128/255 and not exactly one half; a colour without an
    // alpha part is opaque.
    EXPECT_EQ(t.color, Color(1, 128 / 255.f, 0, 1));
    EXPECT_EQ(t.align, TextAlign::Left);
    EXPECT_FALSE(t.bold);
    EXPECT_FALSE(t.visible);

    GameObject* coin = app->find("Coin");
    ASSERT_TRUE(coin && coin->rect() && coin->image());
    EXPECT_EQ(coin->rect()->anchorMin, vec2(0, 0));
    EXPECT_EQ(coin->rect()->anchorMax, vec2(1, 0.5f));
    // The loader turns the name into the same value that find returns, so drawing needs no lookup
    // by name.
    EXPECT_EQ(coin->image()->picture, app->pictures().find("coin"));
    EXPECT_EQ(coin->image()->color, Color(0, 1, 0, 0.5f));
    EXPECT_FALSE(coin->image()->visible);
}

struct BadUi {
    // Also the suffix of the test's name, so it is kept to letters.
    const char* name;
    const char* object; // one object under a canvas
    // A fragment of the error text, starting with the object's path from the root, such as
    // Hud/Score, then the keys down to the wrong one.
    const char* message;
};

class BadUiData : public Ui, public ::testing::WithParamInterface<BadUi> {};

TEST_P(BadUiData, NamesTheObjectAndTheKey) {
    const BadUi& c = GetParam();
    // The object is spliced into the open children array; the tail then closes that array, Hud,
    // the objects array and the document. A fragment that is not valid JSON would fail for that
    // reason and not for the one under test.
    assets.write("scenes/bad.json", std::string(R"({"objects": [{"name": "Hud", "canvas": {},
        "children": [)") + c.object + "]}]}");
    try {
        app->loadSceneNow("bad");
        // Reached when nothing was thrown: bad data that loads quietly is a failure too.
        FAIL() << "loaded";
    } catch (const DataError& e) {
        // A substring search, so the message may carry more text around the expected part.
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ui, BadUiData,
    ::testing::Values(
        BadUi{"UnknownKey", R"({"name": "Score", "rect": {"anchr": [0, 0]}})",
              "Hud/Score: rect: unknown key 'anchr'"},
        BadUi{"Align", R"({"name": "Score", "text": {"align": "middle"}})",
              "Hud/Score: text: align: expected one of left, center, right, got 'middle'"},
        BadUi{"Picture", R"({"name": "Icon", "image": {"picture": "nope"}})",
              "Hud/Icon: image: picture: unknown picture 'nope'"},
        BadUi{"Flag", R"({"name": "Score", "text": {"bold": "yes"}})",
              "Hud/Score: text: bold: expected true or false, got a string"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- drawing ----

struct Lit {
    int count = 0;
    // Starting values beyond any pixel, so the first one found replaces all four. With a count of
    // 0 they mean nothing; check the count before using them.
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1; // screen pixels, y up
};

// Pixels that differ from `base` inside [min, max) (screen pixels, origin bottom-left).
Lit litIn(const Image& img, const Image& base, vec2 min, vec2 max) {
    Lit l;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Image rows run downwards while UI boxes count upwards: in an image 960 high, row 0
            // is y 959.
            int sy = img.height() - 1 - y;
            // The upper edges are excluded, so a box from 10 to 20 covers ten pixels and two boxes
            // sharing an edge never count a pixel twice.
            bool inside = x >= min.x && x < max.x && sy >= min.y && sy < max.y;
            if (!inside || img.at(x, y) == base.at(x, y)) continue;
            ++l.count;
            l.minX = std::min(l.minX, x);
            l.maxX = std::max(l.maxX, x);
            l.minY = std::min(l.minY, sy);
            l.maxY = std::max(l.maxY, sy);
        }
    return l;
}

Image render(App& app) {
    Image img;
    std::string err;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function must return
    // an image.
    EXPECT_TRUE(renderToImage(app, img, &err)) << err;
    return img;
}

TEST_F(Ui, TextsAndPicturesDrawInsideTheirBoxesAndNowhereElse) {
    GameObject& root = canvas();
    // Placed in the quarter diagonally opposite the panel. The two must not overlap, or the sum of
    // their counts below would take shared pixels twice.
    GameObject& label =
        widget(root, box({0.25f, 0.75f}, {0.25f, 0.75f}, {0.5f, 0.5f}, {0, 0}, {400, 200}));
    TextWidget& text = label.addText();
    text.text = "88";
    text.fontSize = 120;
    text.color = Color::red();
    GameObject& panel =
        widget(root, box({0.75f, 0.25f}, {0.75f, 0.25f}, {0.5f, 0.5f}, {0, 0}, {200, 200}));
    panel.addImage() = {app->pictures().find("coin"), Color(0, 0, 1, 1), true};
    // Lies within the panel's box, so its pixels belong to the panel's count.
    GameObject& dot =
        widget(panel, box({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40}));
    dot.addImage() = {app->pictures().find("coin"), Color::green(), true};
    // Hidden ones cover the whole screen, so drawing them would show everywhere.
    GameObject& off = widget(root, box({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}));
    off.addImage().picture = app->pictures().find("coin");
    // Hidden through the object's active flag, while the next one is hidden through its widget's
    // own visible flag.
    off.setActive(false);
    GameObject& unseen = widget(root, box({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}));
    unseen.addText() = {"HIDDEN", 200, Color::white(), TextAlign::Center, true, false};

    text.visible = false;
    panel.image()->visible = false;
    dot.image()->visible = false;
    // The two renders differ in nothing but these three visible flags, so a changed pixel can be
    // put down to the text, the panel or the dot.
    Image base = render(*app);
    text.visible = true;
    panel.image()->visible = true;
    dot.image()->visible = true;
    Image img = render(*app);

    const glm::ivec2 screen = app->input().screenSize();
    vec2 tMin, tMax, pMin, pMax;
    ASSERT_TRUE(uiScreenRect(label, screen, tMin, tMax));
    ASSERT_TRUE(uiScreenRect(panel, screen, pMin, pMax));
    Lit all = litIn(img, base, {0, 0}, vec2(screen));
    Lit inText = litIn(img, base, tMin, tMax);
    Lit inPanel = litIn(img, base, pMin, pMax);
    EXPECT_GT(inText.count, 200) << "the text shows";
    EXPECT_EQ(all.count, inText.count + inPanel.count) << "nothing outside the boxes changed";
    // The 200 reference pixels come out as 100 on screen. The dot's pixels count as well, since
    // they also differ from the base.
    EXPECT_EQ(inPanel.count, 100 * 100) << "the picture stretches to fill its box";

    auto pixel = [&](vec2 s) {
        return img.at(static_cast<int>(s.x), img.height() - 1 - static_cast<int>(s.y));
    };
    // Five pixels in from the corner is clear of the dot, which covers just the middle 20 of the
    // panel's 100.
    EXPECT_EQ(pixel(pMin + vec2(5)), Color(0, 0, 1, 1)) << "tinted";
    EXPECT_EQ(pixel((pMin + pMax) * 0.5f), Color(0, 1, 0, 1)) << "children draw over parents";
    // Glyph edges are blended with the background, so the reddest pixel stands for the solid ink.
    // Equality with red then also proves that no green or blue is left in it.
    Color ink = Color::black();
    for (int y = inText.minY; y <= inText.maxY; ++y)
        for (int x = inText.minX; x <= inText.maxX; ++x)
            if (Color c = pixel(vec2(x, y)); c.r > ink.r) ink = c;
    EXPECT_EQ(ink, Color::red()) << "white glyphs take the widget's colour";
}

// A turned widget turns what it draws, children too, about its pivot: a bar turned a quarter
// turn anticlockwise stands up, and the dot at its right end goes to the top.
TEST_F(Ui, ATurnedWidgetTurnsItsChildrenAboutItsPivot) {
    GameObject& bar =
        widget(canvas(), box({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40}));
    bar.addImage() = {app->pictures().find("coin"), Color(0, 0, 1, 1), true};
    // Centred 180 to the right with a width of 40, it spans 160 to 200 and ends flush with the
    // bar.
    GameObject& dot =
        widget(bar, box({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {180, 0}, {40, 40}), "Dot");
    dot.addImage() = {app->pictures().find("coin"), Color::green(), true};
    // Switching off the bar takes its child along, so the base shows neither.
    bar.setActive(false);
    Image base = render(*app);
    bar.setActive(true);
    bar.transform().setLocalRotation(rotationZ(90));
    Image img = render(*app);

    const glm::ivec2 screen = app->input().screenSize();
    vec2 min, max;
    ASSERT_TRUE(uiScreenRect(bar, screen, min, max)); // laid out upright
    vec2 c = (min + max) * 0.5f, half = (max - min) * 0.5f;
    // Searches the whole screen, because the turned bar reaches far outside its upright box.
    Lit drawn = litIn(img, base, {0, 0}, vec2(screen));
    // Both ends are inclusive, hence the + 1; the tolerance of 2 allows for rounding at the turned
    // edges.
    EXPECT_NEAR(drawn.maxX - drawn.minX + 1, 2 * half.y, 2) << "as wide as the bar was tall";
    EXPECT_NEAR(drawn.maxY - drawn.minY + 1, 2 * half.x, 2) << "as tall as it was wide";
    auto pixel = [&](vec2 s) {
        return img.at(static_cast<int>(s.x), img.height() - 1 - static_cast<int>(s.y));
    };
    // Half the bar is 200 reference pixels and nine tenths of that is 180, the distance of the
    // dot's centre from the pivot.
    float reach = half.x * 0.9f;
    EXPECT_EQ(pixel(c + vec2(0, reach)), Color::green()) << "the dot went round to the top";
    EXPECT_EQ(pixel(c - vec2(0, reach)), Color(0, 0, 1, 1));
    // Where the dot sat before the turn, the background must show again.
    EXPECT_EQ(pixel(c + vec2(reach, 0)),
              base.at(static_cast<int>(c.x + reach), img.height() - 1 - static_cast<int>(c.y)));
}

TEST_F(Ui, TextAlignsAcrossItsBoxAndCentresDownIt) {
    GameObject& label =
        widget(canvas(), box({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 300}));
    TextWidget& text = label.addText();
    // Capitals without descenders, so the middle of the ink is a fair measure of the vertical
    // centring.
    text.text = "HUE";
    text.fontSize = 100;
    text.visible = false;
    // One base serves all three alignments, since the text is hidden in it.
    Image base = render(*app);
    text.visible = true;
    vec2 min, max;
    ASSERT_TRUE(uiScreenRect(label, app->input().screenSize(), min, max));
    float centreY = (min.y + max.y) / 2;
    for (TextAlign a : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        text.align = a;
        Lit ink = litIn(render(*app), base, min, max);
        ASSERT_GT(ink.count, 0);
        float gapLeft = static_cast<float>(ink.minX) - min.x;
        // maxX is the last inked column and max.x the edge beyond the box: ink ending in column 99
        // of a box ending at 100 has a gap of 0.
        float gapRight = max.x - static_cast<float>(ink.maxX + 1);
        const float slack = 8; // the glyphs' own side bearings
        if (a == TextAlign::Left) {
            EXPECT_LT(gapLeft, slack);
        } else if (a == TextAlign::Right) {
            EXPECT_LT(gapRight, slack);
        } else {
            EXPECT_NEAR(gapLeft, gapRight, 2);
        }
        // The + 1 makes the inclusive range a span: rows 10 to 19 have their middle at 15.
        EXPECT_NEAR((ink.minY + ink.maxY + 1) / 2.f, centreY, 4) << "capitals sit mid-box";
    }
}

TEST_F(Ui, AChangingScoreDoesNotPileUpTextures) {
    GameObject& label = widget(canvas(), RectTransform{});
    TextWidget& text = label.addText();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
    // Draws into the surface in memory, so no window is needed.
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(r) << SDL_GetError();
    {
        // The caches hold textures made by this renderer, so this inner scope must end, and
        // destroy them, before SDL_DestroyRenderer runs.
        TextureCache pictures(r);
        TextCache texts(r);
        for (int frame = 0; frame < 600; ++frame) {
            // A new string per frame, 600 in all: a cache that dropped nothing would end far above
            // the limit of 200.
            text.text = std::to_string(frame) + " m";
            drawUi(r, pictures, texts, *app, {0, 0, 540, 960});
        }
        // Shows that the texts really went through the cache; an empty one would pass the upper
        // limit as well.
        EXPECT_GT(texts.textureCount(), 0u);
        EXPECT_LT(texts.textureCount(), 200u) << "only the last few seconds' texts are kept";
    }
    // The renderer goes first, because it draws into the surface.
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

} // namespace
} // namespace hd
