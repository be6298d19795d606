// The pictures of the screens around the run: every name the screens ask for, at a size the
// renderer can slice, tintable where the UI tints them.
#include "home/ui_pictures.h"
#include "media/png.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hd {
namespace {

class UiPictures : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::vector<NamedPicture> all = paintUiPictures();
        count = all.size();
        for (auto& p : all)
            pictures.emplace(p.name, std::move(p.image)); // a second of a name stays out
    }
    static const Image& picture(const std::string& name) { return pictures.at(name); }
    static inline std::map<std::string, Image> pictures;
    static inline size_t count = 0;
};

struct Expected {
    const char* name;
    int width, height;
    bool tinted; // painted in greys only, for the UI to colour by multiplying
};

const Expected kExpected[] = {
    {"ui_button_green", 256, 96, false},  {"ui_button_blue", 256, 96, false},
    {"ui_button_orange", 256, 96, false}, {"ui_button_pink", 256, 96, false},
    {"ui_button_grey", 256, 96, false},   {"ui_button_round", 128, 128, true},
    {"ui_panel", 192, 192, false},        {"ui_panel_light", 192, 192, false},
    {"ui_plate", 192, 72, false},         {"ui_white", 16, 16, true},
    {"ui_bar_back", 256, 52, false},      {"ui_bar_fill", 256, 44, true},
    {"icon_play", 128, 128, true},        {"icon_pause", 128, 128, true},
    {"icon_settings", 128, 128, true},    {"icon_back", 128, 128, true},
    {"icon_close", 128, 128, true},       {"icon_info", 128, 128, true},
    {"icon_sound_on", 128, 128, true},    {"icon_sound_off", 128, 128, true},
    {"icon_music_on", 128, 128, true},    {"icon_music_off", 128, 128, true},
    {"icon_hand", 128, 128, true},        {"icon_reset", 128, 128, true},
    {"icon_restart", 128, 128, true},     {"icon_home", 128, 128, true},
    {"icon_shop", 128, 128, true},        {"icon_video", 128, 128, true},
    {"icon_gift", 128, 128, true},        {"icon_wheel", 128, 128, true},
    {"icon_skin", 128, 128, true},        {"icon_trophy", 128, 128, true},
    {"icon_star", 128, 128, true},        {"icon_no_internet", 128, 128, true},
    {"icon_exit", 128, 128, true},        {"ui_coin", 128, 128, false},
    {"ui_gem", 128, 128, false},          {"badge_new_best", 192, 192, false},
    {"badge_2x", 128, 128, false},        {"logo_ball", 192, 192, false},
    {"promo_brasswick", 160, 160, false}, {"promo_quenta", 160, 160, false},
    {"ui_vignette", 128, 128, false},     {"icon_shield", 128, 128, true},
    {"icon_globe", 128, 128, true},       {"icon_channel", 128, 128, true},
    {"icon_camera", 128, 128, true},      {"icon_heart", 128, 128, true},
    {"icon_shirt", 128, 128, true},       {"icon_check", 128, 128, true},
    {"prize_wheel", 512, 512, false},     {"wheel_pointer", 96, 128, false},
    {"ui_button_white", 256, 96, true},   {"skin_locked", 128, 128, false},
    {"icon_podium", 128, 128, true},      {"icon_medal", 128, 128, true},
    {"icon_lock", 128, 128, true},
};

// Pixels at least half covered: a picture that is all faint haze counts as blank.
int solidPixels(const Image& img) {
    int n = 0;
    for (int i = 3; i < img.width() * img.height() * 4; i += 4)
        n += img.data()[i] >= 128;
    return n;
}

bool close(Color a, Color b, float tolerance = 1.5f / 255) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

TEST_F(UiPictures, EveryNameOnceAtItsSizeAndNotBlank) {
    EXPECT_EQ(count, pictures.size()) << "a name is painted twice";
    EXPECT_EQ(pictures.size(), std::size(kExpected)) << "a picture the screens do not know";
    for (const Expected& e : kExpected) {
        auto found = pictures.find(e.name);
        ASSERT_NE(found, pictures.end()) << "missing " << e.name;
        const Image& img = found->second;
        EXPECT_EQ(img.width(), e.width) << e.name;
        EXPECT_EQ(img.height(), e.height) << e.name;
        EXPECT_GT(solidPixels(img), img.width() * img.height() / 10) << e.name << " is blank";
    }
}

// Tinting multiplies: a hue of its own would shift the UI's colour, and a dark glyph would
// swallow it.
TEST_F(UiPictures, TintedOnesAreLightGreys) {
    for (const Expected& e : kExpected) {
        if (!e.tinted) continue;
        const Image& img = picture(e.name);
        float light = 0, weight = 0;
        int tinged = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                Color c = img.at(x, y);
                if (c.a > 0 && std::abs(c.r - c.b) + std::abs(c.g - c.b) > 0.02f) ++tinged;
                if (c.a < 0.9f) continue; // the soft shadow under a glyph is meant to be dark
                light += 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
                weight += 1;
            }
        }
        EXPECT_EQ(tinged, 0) << e.name;
        ASSERT_GT(weight, 0) << e.name << " has no solid part";
        EXPECT_GT(light / weight, 0.75f) << e.name;
    }
}

// A shape hanging over the picture's edge is cut off hard there, and a round picture drawn on
// a quad must leave the corners clear.
TEST_F(UiPictures, ShapesStayInsideTheirPicture) {
    for (const auto& [name, img] : pictures) {
        if (name == "ui_white" || name == "ui_vignette") continue; // meant to fill the quad
        for (int x = 0; x < img.width(); ++x) {
            ASSERT_EQ(img.at(x, 0).a, 0) << name << " touches the top at " << x;
            ASSERT_EQ(img.at(x, img.height() - 1).a, 0) << name << " touches the bottom at " << x;
        }
        for (int y = 0; y < img.height(); ++y) {
            ASSERT_EQ(img.at(0, y).a, 0) << name << " touches the left at " << y;
            ASSERT_EQ(img.at(img.width() - 1, y).a, 0) << name << " touches the right at " << y;
        }
    }
    for (const char* name : {"ui_button_round", "ui_coin", "logo_ball"}) {
        const Image& img = picture(name);
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                float d = glm::length(vec2(x + 0.5f, y + 0.5f) - vec2(img.width() / 2.0f));
                if (d > img.width() / 2.0f) {
                    ASSERT_EQ(img.at(x, y).a, 0) << name << " at " << x << "," << y;
                }
            }
        }
    }
}

// The renderer stretches the middle of a sliced picture: only if every row is the same across
// the middle columns, and the edge columns the same down the middle rows, does stretching
// leave the corners and edges as painted.
TEST_F(UiPictures, SlicedOnesStretchCleanlyBetweenTheirMargins) {
    for (const auto& slice : kUiSlices) {
        std::string name(slice.picture);
        ASSERT_TRUE(pictures.count(name)) << name;
        const Image& img = picture(name);
        const SliceMargins m = slice.margins;
        ASSERT_GT(img.width() - m.left - m.right, 0) << name << " has no middle column";
        ASSERT_GT(img.height() - m.top - m.bottom, 0) << name << " has no middle row";
        for (int y = 0; y < img.height(); ++y) {
            for (int x = m.left + 1; x < img.width() - m.right; ++x) {
                ASSERT_TRUE(close(img.at(x, y), img.at(m.left, y)))
                    << name << ": a corner reaches column " << x << " in row " << y;
            }
        }
        for (int x = 0; x < img.width(); ++x) {
            if (x >= m.left && x < img.width() - m.right) continue;
            for (int y = m.top + 1; y < img.height() - m.bottom; ++y) {
                ASSERT_NEAR(img.at(x, y).a, img.at(x, m.top).a, 1.5f / 255)
                    << name << ": a corner reaches row " << y << " in column " << x;
            }
        }
    }
    EXPECT_EQ(uiSliceMargins("ui_panel")->left, 44);
    EXPECT_FALSE(uiSliceMargins("ui_vignette"));
    EXPECT_FALSE(uiSliceMargins("no_such_picture"));
}

// Nothing in the painting may hang on memory left as it was found or on state kept between
// calls: the second painting is the first, byte for byte.
TEST_F(UiPictures, PaintingTwiceGivesTheSamePixels) {
    for (auto& p : paintUiPictures()) {
        const Image& first = picture(p.name);
        ASSERT_EQ(p.image.width(), first.width()) << p.name;
        ASSERT_EQ(p.image.height(), first.height()) << p.name;
        EXPECT_TRUE(std::equal(first.data(), first.data() + first.width() * first.height() * 4,
                               p.image.data()))
            << p.name;
    }
}

// Draws `img` into the rectangle at (x, y) of size w×h as the renderer does: nine-sliced when
// it has margins (corners kept, edges stretched one way, the middle both), multiplied by `tint`.
void drawPicture(Image& sheet, const Image& img, std::optional<SliceMargins> slice, int x, int y,
                 int w, int h, Color tint = Color::white()) {
    SliceMargins m = slice.value_or(SliceMargins{0, 0, 0, 0});
    // Maps a coordinate of the drawn rectangle to one of the picture, along one axis.
    auto source = [](int at, int drawn, int size, int lo, int hi) {
        if (lo + hi == 0) return at * size / drawn;
        if (at < lo) return at;
        if (at >= drawn - hi) return size - (drawn - at);
        int middle = size - lo - hi, stretched = drawn - lo - hi;
        return lo + (at - lo) * middle / std::max(1, stretched);
    };
    for (int dy = 0; dy < h; ++dy) {
        for (int dx = 0; dx < w; ++dx) {
            Color c = img.at(source(dx, w, img.width(), m.left, m.right),
                             source(dy, h, img.height(), m.top, m.bottom));
            sheet.blend(x + dx, y + dy, c * tint, 1);
        }
    }
}

// Lays each picture at its own size on a dark and on a light strip, then a strip of them in
// use: sliced to other sizes and tinted, as the screens will draw them.
Image contactSheet(const std::map<std::string, Image>& all) {
    const int width = 1800, gap = 12, inUse = 460;
    struct Place {
        const Image* img;
        int x, y;
    };
    std::vector<Place> places;
    int x = gap, y = gap, rowHeight = 0;
    for (const auto& [name, img] : all) {
        if (x + img.width() + gap > width) {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        places.push_back({&img, x, y});
        x += img.width() + gap;
        rowHeight = std::max(rowHeight, img.height());
    }
    const int half = y + rowHeight + gap;
    Image sheet(width, 2 * half + inUse);
    for (int py = 0; py < sheet.height(); ++py)
        for (int px = 0; px < width; ++px)
            sheet.set(px, py,
                      py < half || py >= 2 * half ? Color(0.06f, 0.06f, 0.14f)
                                                  : Color(0.86f, 0.88f, 0.93f));
    for (int strip = 0; strip < 2; ++strip) {
        for (const Place& p : places) {
            for (int iy = 0; iy < p.img->height(); ++iy)
                for (int ix = 0; ix < p.img->width(); ++ix)
                    sheet.blend(p.x + ix, p.y + iy + strip * half, p.img->at(ix, iy), 1);
        }
    }
    auto draw = [&](const char* name, int px, int py, int w, int h, Color tint = Color::white()) {
        drawPicture(sheet, all.at(name), uiSliceMargins(name), px, 2 * half + py, w, h, tint);
    };
    draw("ui_vignette", 0, 0, width, inUse);
    draw("ui_panel", 20, 20, 520, 420);
    draw("ui_panel_light", 50, 60, 460, 150);
    draw("ui_button_green", 70, 240, 420, 130);
    draw("icon_play", 90, 265, 72, 72, {0.1f, 0.35f, 0.12f, 1});
    draw("ui_bar_back", 60, 390, 440, 34);
    draw("ui_bar_fill", 64, 393, 280, 28, {1, 0.78f, 0.2f, 1});
    const char* colours[] = {"ui_button_blue", "ui_button_orange", "ui_button_pink",
                             "ui_button_grey"};
    for (int i = 0; i < 4; ++i)
        draw(colours[i], 580, 20 + i * 110, 300 - i * 40, 96 + i * 4);
    const Color tints[] = {{0.3f, 0.82f, 0.32f, 1},
                           {0.2f, 0.56f, 1, 1},
                           {1, 0.58f, 0.12f, 1},
                           {1, 0.36f, 0.64f, 1},
                           Color::white()};
    const char* icons[] = {"icon_settings", "icon_sound_on", "icon_music_off", "icon_home",
                           "icon_shop"};
    for (int i = 0; i < 5; ++i) {
        draw("ui_button_round", 920 + i * 120, 30, 104, 104, tints[i]);
        draw(icons[i], 938 + i * 120, 44, 68, 68);
    }
    draw("ui_plate", 920, 170, 260, 72);
    draw("ui_coin", 930, 176, 58, 58);
    draw("ui_plate", 1200, 170, 220, 72);
    draw("ui_gem", 1210, 176, 58, 58);
    draw("logo_ball", 940, 270, 160, 160);
    draw("badge_new_best", 1130, 260, 180, 180);
    draw("badge_2x", 1340, 280, 120, 120);
    draw("promo_brasswick", 1480, 150, 120, 120);
    draw("promo_quenta", 1620, 150, 120, 120);
    draw("icon_hand", 1520, 300, 110, 110, {1, 1, 1, 1});
    return sheet;
}

// For looking: --gtest_also_run_disabled_tests --gtest_filter='*ContactSheet*' writes every
// picture to $HUEDROP_PICTURE_DIR (or /tmp)/huedrop-ui-pictures.png.
TEST_F(UiPictures, DISABLED_WriteContactSheet) {
    const char* dir = std::getenv("HUEDROP_PICTURE_DIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/huedrop-ui-pictures.png";
    std::string error;
    ASSERT_TRUE(savePng(contactSheet(pictures), path, &error)) << error;
    std::printf("%s\n", path.c_str());
}

} // namespace
} // namespace hd
