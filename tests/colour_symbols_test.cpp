// Colour-blind symbols as a player sees them: the switch in the settings and what it keeps, and
// a run drawn with the symbols on, looked at through the eyes of players with each of the three
// kinds of dichromacy. The bricks must be told apart by their shapes alone there.
#include "core/colour_brick.h"
#include "core/colour_symbols.h"
#include "core/dev_options.h"
#include "core/touch_color_switch.h"
#include "game_session.h"
#include "launcher/autoplay.h"
#include "media/image.h"
#include "media/png.h"
#include "screen/render.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>

namespace hd::test {
namespace {

std::string textOf(Session& g, const char* name) {
    GameObject* o = g.app->find(name);
    return o && o->text() ? o->text()->text : "(none)";
}

// The switch: its texts follow it, the settings' save stores it, a reset keeps it, and the
// next start of the game reads it back into a run, whose bricks then wear their symbols.
TEST(ColourSymbols, TheSwitchIsSavedKeptThroughAResetAndReadAtTheNextStart) {
    std::string dir = std::filesystem::temp_directory_path() / "huedrop-colour-symbols-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    {
        SessionOptions o;
        o.dataDir = dir;
        Session g("Home", std::move(o));
        g.step(2);
        g.tap("shiftHomeToSett");
        g.step(20);
        EXPECT_EQ(textOf(g, "SymbolsButtonText"), "Switch ON");
        EXPECT_EQ(textOf(g, "SymbolsStatus"), "is OFF");
        g.tap("SymbolsButton");
        EXPECT_EQ(g.s().universalData.colourSymbolsOn, 1);
        EXPECT_EQ(textOf(g, "SymbolsButtonText"), "Switch OFF");
        EXPECT_EQ(textOf(g, "SymbolsStatus"), "is ON");
        EXPECT_EQ(g.app->services().prefs().getInt("ColourSymbols", 0), 1) << "saved at once";
        g.tap("ResetButton");
        g.tap("ResetYes");
        g.step();
        EXPECT_EQ(g.s().universalData.colourSymbolsOn, 1) << "a reset keeps the symbols";
        EXPECT_EQ(textOf(g, "SymbolsStatus"), "is ON");
    }
    {
        SessionOptions o;
        o.dataDir = dir;
        Session g("endlessMode", std::move(o));
        g.step(30);
        EXPECT_EQ(g.s().universalData.colourSymbolsOn, 1);
        int marked = 0;
        for (const auto& obj : g.app->objects()) {
            auto* brick = obj->behaviour<ColourBrick>();
            if (!brick || obj->destroyed() || !brick->tileSRC) continue;
            auto sym = symbolOf(obj->tag());
            ASSERT_TRUE(sym) << obj->tag();
            EXPECT_EQ(brick->tileSRC->picture, g.app->pictures().find(brickSymbolPicture(*sym)));
            ++marked;
        }
        EXPECT_GT(marked, 10);
    }
    std::filesystem::remove_all(dir);
}

// ---------------------------------------------------------------------------------------------
// Seeing as a dichromat does

float toLinear(uint8_t v) {
    float c = v / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

uint8_t toSrgb(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    float v = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
    return static_cast<uint8_t>(std::lround(v * 255));
}

using Matrix = std::array<std::array<float, 3>, 3>;

// Machado, Oliveira and Fernandes (2009), "A Physiologically-based Model for Simulation of
// Color Vision Deficiency", at severity 1.0, applied to linear RGB.
struct Vision {
    const char* name;
    Matrix m;
};
const Vision kVisions[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"deuteranopia",
     {{{0.367322f, 0.860646f, -0.227968f},
       {0.280085f, 0.672501f, 0.047413f},
       {-0.011820f, 0.042940f, 0.968881f}}}},
    {"protanopia",
     {{{0.152286f, 1.052583f, -0.204868f},
       {0.114503f, 0.786281f, 0.099216f},
       {-0.003882f, -0.048116f, 1.051998f}}}},
    {"tritanopia",
     {{{1.255528f, -0.076749f, -0.178779f},
       {-0.078411f, 0.930809f, 0.147602f},
       {0.004733f, 0.691367f, 0.303900f}}}},
};

Image seenWith(const Image& img, const Matrix& m) {
    Image out(img.width(), img.height());
    const uint8_t* src = img.data();
    uint8_t* dst = out.data();
    for (int i = 0; i < img.width() * img.height(); ++i, src += 4, dst += 4) {
        float rgb[3] = {toLinear(src[0]), toLinear(src[1]), toLinear(src[2])};
        for (int k = 0; k < 3; ++k)
            dst[k] = toSrgb(m[k][0] * rgb[0] + m[k][1] * rgb[1] + m[k][2] * rgb[2]);
        dst[3] = 255;
    }
    return out;
}

float luminance(const Image& img, int x, int y) {
    const uint8_t* p = img.data() + 4 * (y * img.width() + x);
    return 0.2126f * toLinear(p[0]) + 0.7152f * toLinear(p[1]) + 0.0722f * toLinear(p[2]);
}

// ---------------------------------------------------------------------------------------------
// Telling a shape by its silhouette: how much of its bounding box it fills, and how wide it is
// at the top against the bottom. The symbols' own drawing is not consulted.

struct PixelBox {
    int x0, y0, x1, y1; // inclusive, rows from the top
};

std::optional<ColourSymbol> shapeIn(const Image& img, PixelBox b) {
    int w = b.x1 - b.x0 + 1, h = b.y1 - b.y0 + 1;
    std::vector<float> lum;
    for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x)
            lum.push_back(luminance(img, x, y));
    std::vector<float> sorted = lum;
    std::sort(sorted.begin(), sorted.end());
    float face = sorted[sorted.size() * 3 / 4], dark = sorted.front();
    if (face < 3 * dark) return std::nullopt; // nothing stands out
    // Halfway in brightness as the eye judges it: between the face and the darkest pixel on a
    // log scale, so a mark on a light rim is not merged with the colour round the rim.
    float cut = std::sqrt(face * std::max(dark, 1e-4f));
    // The dark patch nearest the middle, alone: the tile's shaded rim may be as dark.
    int seed = -1;
    float nearest = INFINITY;
    for (size_t i = 0; i < lum.size(); ++i) {
        float d = glm::length(vec2(static_cast<int>(i) % w, static_cast<int>(i) / w) -
                              vec2(w - 1, h - 1) * 0.5f);
        if (lum[i] < cut && d < nearest) nearest = d, seed = static_cast<int>(i);
    }
    if (seed < 0) return std::nullopt;
    std::vector<bool> in(lum.size());
    std::vector<int> todo{seed};
    in[static_cast<size_t>(seed)] = true;
    int lx = w, hx = -1, ly = h, hy = -1;
    while (!todo.empty()) {
        int i = todo.back(), x = i % w, y = i / w;
        todo.pop_back();
        lx = std::min(lx, x), hx = std::max(hx, x), ly = std::min(ly, y), hy = std::max(hy, y);
        for (auto [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
            size_t j = static_cast<size_t>(ny * w + nx);
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || in[j] || lum[j] >= cut) continue;
            in[j] = true;
            todo.push_back(static_cast<int>(j));
        }
    }
    if (hx < lx + 3 || hy < ly + 3) return std::nullopt;
    int area = 0;
    std::vector<int> rowWidth(static_cast<size_t>(hy - ly + 1), 0);
    for (int y = ly; y <= hy; ++y)
        for (int x = lx; x <= hx; ++x)
            if (in[static_cast<size_t>(y * w + x)]) {
                ++area;
                ++rowWidth[static_cast<size_t>(y - ly)];
            }
    float fill = static_cast<float>(area) / static_cast<float>((hx - lx + 1) * (hy - ly + 1));
    size_t quarter = std::max<size_t>(1, rowWidth.size() / 4);
    int top = 0, bottom = 0;
    for (size_t k = 0; k < quarter; ++k) {
        top += rowWidth[k];
        bottom += rowWidth[rowWidth.size() - 1 - k];
    }
    if (fill > 0.88f) return ColourSymbol::Square;
    if (fill > 0.68f) return ColourSymbol::Circle;
    return top < 0.6f * bottom ? ColourSymbol::Triangle : ColourSymbol::Diamond;
}

// ---------------------------------------------------------------------------------------------
// A run with the symbols on, drawn

struct Shot {
    glm::ivec2 screen;
    GameObject* camera;
    vec2 toScreen(vec2 w) const {
        float unit = static_cast<float>(screen.y) / (2 * camera->camera()->orthoSize);
        vec3 c = camera->transform().position();
        return {static_cast<float>(screen.x) / 2 + (w.x - c.x) * unit,
                static_cast<float>(screen.y) / 2 - (w.y - c.y) * unit};
    }
};

// The world box of a sprite, as drawn (upright sprites only: bricks, the ball, pickups).
std::pair<vec2, vec2> worldBox(GameObject& o) {
    vec3 p = o.transform().position(), sc = o.transform().lossyScale();
    vec2 half = o.sprite()->size * vec2(std::abs(sc.x), std::abs(sc.y)) * 0.5f;
    return {vec2(p) - half, vec2(p) + half};
}

bool overlaps(std::pair<vec2, vec2> a, std::pair<vec2, vec2> b) {
    return a.first.x < b.second.x && b.first.x < a.second.x && a.first.y < b.second.y &&
           b.first.y < a.second.y;
}

struct Tile {
    PixelBox box;          // round the symbol, clear of the tile's rim
    ColourSymbol expected; // of the brick's colour
};

// The tiles of every brick fully in view, under nothing else drawn above the bricks (coins,
// hazards, the ball and its trail) and away from the interface along the top and bottom.
std::vector<Tile> visibleTiles(App& app, const Shot& shot) {
    std::vector<std::pair<vec2, vec2>> above;
    for (const auto& o : app.objects()) {
        SpriteRenderer* s = o->sprite();
        if (!s || !s->visible() || o->destroyed() || !o->activeInHierarchy()) continue;
        if (s->order > 4) {
            auto box = worldBox(*o);
            if (o->compareTag(tags::Player))
                box = {box.first - vec2(0.6f), box.second + vec2(0.6f)};
            above.push_back(box);
        }
    }
    std::vector<Tile> tiles;
    for (const auto& o : app.objects()) {
        auto* brick = o->behaviour<ColourBrick>();
        if (!brick || o->destroyed() || !o->activeInHierarchy() || !brick->tileSRC) continue;
        auto sym = symbolOf(o->tag());
        if (!sym) continue;
        auto [lo, hi] = worldBox(*o);
        int n = std::max(1, static_cast<int>(std::lround(brick->tileSRC->tiling.x)));
        float tw = (hi.x - lo.x) / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            std::pair<vec2, vec2> tile{{lo.x + tw * i, lo.y}, {lo.x + tw * (i + 1), hi.y}};
            if (std::any_of(above.begin(), above.end(),
                            [&](const auto& b) { return overlaps(b, tile); }))
                continue;
            vec2 a = shot.toScreen(tile.first), b = shot.toScreen(tile.second);
            vec2 c = (a + b) * 0.5f, half = glm::abs(b - a) * vec2(0.3f, 0.4f);
            PixelBox box{static_cast<int>(c.x - half.x), static_cast<int>(c.y - half.y),
                         static_cast<int>(c.x + half.x), static_cast<int>(c.y + half.y)};
            float sy = static_cast<float>(shot.screen.y);
            if (box.x0 < 0 || box.x1 >= shot.screen.x || box.y0 < 0.2f * sy || box.y1 > 0.88f * sy)
                continue;
            tiles.push_back({box, *sym});
        }
    }
    return tiles;
}

// Under the folder the tests run in: the build folder, when CTest runs them.
std::string outputDir() {
    std::string dir = "test-output/colour-blind";
    std::filesystem::create_directories(dir);
    return dir;
}

// A run with the symbols on, played well into the shaft by the autoplayer, then the bricks in
// view given the four colours in turn: in the picture and in each simulated one, every
// unobstructed tile's shape is its colour's symbol, and the ball's mark is its colour's. The
// pictures are kept for a person to look at.
TEST(ColourSymbols, EveryBrickIsToldApartByItsShapeInEachKindOfColourBlindness) {
    for (glm::ivec2 screen : {glm::ivec2{540, 960}, glm::ivec2{1080, 1920}}) {
        SCOPED_TRACE(screen.x);
        SessionOptions o;
        o.prefs = std::make_unique<PreferenceStore>();
        o.prefs->setInt("ColourSymbols", 1);
        o.prefs->setInt("PlayFirst", 1); // no first-run hints over the bricks
        Session g("endlessMode", std::move(o));
        g.app->context<DevOptions>().invincible = true;
        g.app->input().setScreenSize(screen);
        Autoplay player;
        std::vector<InputEvent> touches;
        for (int f = 0; f < 900; ++f) {
            touches.clear();
            player.addTouches(*g.app, touches);
            g.host.frame(kFrame, touches);
        }
        Shot shot{screen, g.app->mainCamera()};
        std::vector<std::pair<float, ColourBrick*>> inView;
        for (const auto& obj : g.app->objects()) {
            auto* b = obj->behaviour<ColourBrick>();
            if (!b || obj->destroyed() || !obj->activeInHierarchy()) continue;
            float y = shot.toScreen(vec2(obj->transform().position())).y;
            if (y > 0.2f * screen.y && y < 0.88f * screen.y) inView.push_back({y, b});
        }
        std::sort(inView.begin(), inView.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        ASSERT_GE(inView.size(), 4u);
        for (size_t i = 0; i < inView.size(); ++i)
            inView[i].second->colorNumber = static_cast<int>(i % 4);
        touches.clear();
        player.addTouches(*g.app, touches);
        g.host.frame(kFrame, touches);
        std::optional<ColourSymbol> ballSymbol = symbolOf(g.s().player.currentColor);
        ASSERT_TRUE(ballSymbol) << "the autoplayer holds a colour";

        Image picture;
        std::string err;
        ASSERT_TRUE(renderToImage(*g.app, picture, &err)) << err;
        std::vector<Tile> tiles = visibleTiles(*g.app, shot);
        GameObject* ball = g.app->findWithTag(tags::Player);
        ASSERT_NE(ball, nullptr);
        vec2 bc = shot.toScreen(vec2(ball->transform().position()));
        float r = 0.11f * static_cast<float>(screen.y) / 10; // the mark's half, less its rim
        PixelBox ballBox{static_cast<int>(bc.x - r), static_cast<int>(bc.y - r),
                         static_cast<int>(bc.x + r), static_cast<int>(bc.y + r)};

        std::string dir = outputDir();
        for (const Vision& v : kVisions) {
            SCOPED_TRACE(v.name);
            Image seen = seenWith(picture, v.m);
            ASSERT_TRUE(savePng(seen,
                                dir + "/run-" + v.name + "-" + std::to_string(screen.x) + "x" +
                                    std::to_string(screen.y) + ".png",
                                &err))
                << err;
            std::map<ColourSymbol, int> told, wrong;
            for (const Tile& t : tiles) {
                auto found = shapeIn(seen, t.box);
                (found == t.expected ? told : wrong)[t.expected] += 1;
            }
            for (ColourSymbol s : kColourSymbols) {
                EXPECT_GE(told[s], 3) << symbolName(s) << " tiles told by their shape";
                EXPECT_EQ(wrong[s], 0) << symbolName(s) << " tiles read as another shape";
            }
            EXPECT_EQ(shapeIn(seen, ballBox), ballSymbol) << "the ball's mark";
        }
    }
}

// The zone guides carry their symbols: each guide's middle changes when its mark is hidden.
TEST(ColourSymbols, TheZoneGuidesCarryTheirMarks) {
    SessionOptions o;
    o.prefs = std::make_unique<PreferenceStore>();
    o.prefs->setInt("ColourSymbols", 1);
    Session g("endlessMode", std::move(o));
    g.step(5);
    Image with, without;
    std::string err;
    ASSERT_TRUE(renderToImage(*g.app, with, &err)) << err;
    std::vector<GameObject*> marks;
    for (const auto& obj : g.app->objects())
        if (obj->name() == "ZoneSymbol") marks.push_back(obj.get());
    ASSERT_EQ(marks.size(), 4u);
    for (GameObject* m : marks)
        m->sprite()->setVisible(false);
    ASSERT_TRUE(renderToImage(*g.app, without, &err)) << err;
    Shot shot{{540, 960}, g.app->mainCamera()};
    for (GameObject* m : marks) {
        auto [lo, hi] = worldBox(*m);
        vec2 a = shot.toScreen(lo), b = shot.toScreen(hi);
        int changed = 0;
        for (int y = static_cast<int>(std::max(0.f, std::min(a.y, b.y)));
             y < static_cast<int>(std::min(959.f, std::max(a.y, b.y))); ++y)
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
                const uint8_t* p = with.data() + 4 * (y * 540 + x);
                const uint8_t* q = without.data() + 4 * (y * 540 + x);
                changed += !std::equal(p, p + 3, q);
            }
        EXPECT_GT(changed, 200) << m->parent()->name();
    }
}

} // namespace
} // namespace hd::test
