// Painted pictures and PNG output: the pixels the renderer uploads and the files screenshots
// leave behind.
#include "core/colour_symbols.h"
#include "core/pictures.h"
#include "media/image.h"
#include "media/png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace hd {
namespace {

// Checks painting at the level of pixels and bytes. Saved files are decoded with libpng and
// compared with the image they came from, while shapes are judged by single pixels and by
// paintedArea, which sums alpha into a covered area. The game's own pictures are painted once for
// their suite into a shared map, and the tests there look for size, transparency, lightness,
// distinct skins and seamless tiling. Image stores four bytes a pixel, so colour comparisons allow
// for rounding to 1/255.
constexpr float kPi = 3.14159265f;

// ---------------------------------------------------------------------------------------------
// PNG files are read back with libpng, which checks every chunk's CRC and the zlib stream.

struct DecodedPng {
    uint32_t width = 0, height = 0;
    uint32_t format = 0; // what the file holds, as libpng names it
    std::vector<uint8_t> rgba;
};

// Decodes in libpng's two stages: the first reads the header, the second the pixels. libpng frees
// its read state when a stage fails and when the second one finishes, so no return path needs a
// cleanup call.
testing::AssertionResult decodePng(const std::vector<uint8_t>& file, DecodedPng& out) {
    // The simplified libpng API expects the struct zeroed apart from its version before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return testing::AssertionFailure() << "not a PNG: " << image.message;
    out.width = image.width;
    out.height = image.height;
    // The file's own format is saved before the next line overwrites the field with the layout
    // wanted for the output; otherwise the check for an RGBA file would pass for any file.
    out.format = image.format;
    image.format = PNG_FORMAT_RGBA;
    // PNG_IMAGE_SIZE works from the format field, so the buffer can be sized only after RGBA has
    // been requested.
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows, top row first, which is the layout the
    // comparisons with Image data rely on.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr))
        return testing::AssertionFailure() << "cannot decode: " << image.message;
    return testing::AssertionSuccess();
}

// A file that cannot be opened gives an empty vector, which decodePng then reports as not being a
// PNG.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Tests run as parallel processes: each gets its own file names.
std::string tempPath(const std::string& name) {
    return (std::filesystem::path(testing::TempDir()) / (std::to_string(getpid()) + "-" + name))
        .string();
}

// ---------------------------------------------------------------------------------------------
// PNG files

struct PngSize {
    // Used both for the round-trip cases and for the table of expected picture sizes.
    int width, height;
};

class PngRoundTrip : public testing::TestWithParam<PngSize> {};

TEST_P(PngRoundTrip, FileDecodesToTheSamePixels) {
    auto [w, h] = GetParam();
    Image img(w, h);
    // Every byte differs from its neighbours, so swapped channels, rows or columns show.
    for (int i = 0; i < w * h * 4; ++i)
        img.data()[i] = uint8_t((i * 37 + i / (w * 4) * 11) ^ 0x5A);
    // All the sizes use this one name; within a process they run one after another, and each
    // removes its file at the end.
    std::string path = tempPath("round_trip.png");
    std::string error;
    ASSERT_TRUE(savePng(img, path, &error)) << error;

    DecodedPng png;
    ASSERT_TRUE(decodePng(readFile(path), png));
    EXPECT_EQ(png.width, uint32_t(w));
    EXPECT_EQ(png.height, uint32_t(h));
    EXPECT_EQ(png.format, uint32_t(PNG_FORMAT_RGBA)) << "8 bits a channel, straight alpha";
    // The four-iterator form of std::equal compares lengths as well, so a short decode fails
    // instead of reading past its end.
    EXPECT_TRUE(std::equal(png.rgba.begin(), png.rgba.end(), img.data(), img.data() + w * h * 4) &&
                png.rgba.size() == size_t(w * h * 4));
    std::filesystem::remove(path);
}

// 200×100 is more than one zlib buffer of libpng's (8 KiB), so the stream spans IDAT chunks.
INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         testing::Values(PngSize{1, 1}, PngSize{5, 3}, PngSize{3, 5},
                                         PngSize{200, 100}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, hence "200x100" with a plain x.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST(SavePng, AFlatPictureIsCompressed) {
    Image img(200, 100);
    img.fill({0.2f, 0.6f, 0.9f, 1.0f});
    std::string path = tempPath("flat.png");
    std::string error;
    ASSERT_TRUE(savePng(img, path, &error)) << error;
    std::vector<uint8_t> file = readFile(path);
    EXPECT_LT(file.size(), 2000u) << "raw, the pixels take 80000 bytes";
    DecodedPng png;
    ASSERT_TRUE(decodePng(file, png));
    EXPECT_TRUE(std::equal(png.rgba.begin(), png.rgba.end(), img.data(), img.data() + 80000) &&
                png.rgba.size() == 80000u);
    // Encoding the same image again must give identical bytes, so the output may not depend on
    // anything but the pixels.
    EXPECT_EQ(encodePng(img), file) << "the file holds what encodePng makes";
    std::filesystem::remove(path);
}

TEST(SavePng, ReportsPathAndReasonWhenTheFolderIsMissing) {
    // The process id goes in front of the whole name, so it becomes part of the folder, as in
    // "123-no_such_folder", and that folder is never created.
    std::string path = tempPath("no_such_folder/shot.png");
    std::string error;
    EXPECT_FALSE(savePng(Image(4, 4), path, &error));
    // The message has to carry the path and the system's reason on a single line, so it can be
    // logged as it is.
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(std::strerror(ENOENT)), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_FALSE(savePng(Image(4, 4), path, nullptr)); // callers may not want the message
}

TEST(SavePng, RefusesAnEmptyPictureWithoutWritingAFile) {
    std::string path = tempPath("empty.png");
    std::string error;
    EXPECT_FALSE(savePng(Image(), path, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(path));
    // One zero dimension is enough to make a picture empty, and encodePng answers with no bytes
    // rather than a header without pixels.
    EXPECT_TRUE(encodePng(Image(0, 7)).empty());
}

// ---------------------------------------------------------------------------------------------
// Painting

TEST(Blend, IsSourceOverInStraightAlpha) {
    struct Case {
        const char* what;
        Color dst, src;
        float coverage;
        Color expected;
    };
    // Straight alpha means the colour is divided by the resulting alpha. For half over half, alpha
    // is 0.5 + 0.5 * 0.5 = 0.75; blue is 0.5 / 0.75 = 2/3 and red is 0.25 / 0.75 = 1/3.
    const Case cases[] = {
        {"opaque source replaces", {1, 0, 0, 1}, {0, 0, 1, 1}, 1, {0, 0, 1, 1}},
        {"half over opaque mixes", {1, 0, 0, 1}, {0, 0, 1, 0.5f}, 1, {0.5f, 0, 0.5f, 1}},
        {"over nothing keeps colour", {0, 0, 0, 0}, {1, 1, 1, 0.5f}, 1, {1, 1, 1, 0.5f}},
        {"coverage scales alpha", {0, 0, 0, 0}, {0, 1, 0, 1}, 0.25f, {0, 1, 0, 0.25f}},
        {"half over half", {1, 0, 0, 0.5f}, {0, 0, 1, 0.5f}, 1, {1 / 3.f, 0, 2 / 3.f, 0.75f}},
        {"zero coverage leaves it",
         {0.2f, 0.4f, 0.6f, 0.8f},
         {1, 1, 1, 1},
         0,
         {0.2f, 0.4f, 0.6f, 0.8f}},
    };
    for (const Case& c : cases) {
        Image img(1, 1);
        img.set(0, 0, c.dst);
        img.blend(0, 0, c.src, c.coverage);
        Color got = img.at(0, 0);
        // The destination is rounded to bytes when set and the result is rounded again, so the
        // tolerance is one and a half byte steps.
        const float tol = 1.5f / 255;
        EXPECT_NEAR(got.r, c.expected.r, tol) << c.what;
        EXPECT_NEAR(got.g, c.expected.g, tol) << c.what;
        EXPECT_NEAR(got.b, c.expected.b, tol) << c.what;
        EXPECT_NEAR(got.a, c.expected.a, tol) << c.what;
    }
}

TEST(FillCircle, IsOpaqueInsideUntouchedOutsideAndPartialOnTheEdge) {
    Image img(32, 32);
    const Color orange = {1, 0.5f, 0, 1};
    // The centre (16, 16) is a corner shared by four pixels, so the right edge lies at 16 + 8.5 =
    // 24.5, in the middle of pixel 24.
    fillCircle(img, 16, 16, 8.5f, orange);
    EXPECT_EQ(img.at(16, 16), img.at(13, 14)); // deep inside: the colour itself
    // A byte cannot hold 0.5 exactly; the nearest values are 127/255 and 128/255.
    EXPECT_NEAR(img.at(16, 16).g, 0.5f, 1 / 255.f);
    EXPECT_EQ(img.at(16, 16).a, 1);
    EXPECT_EQ(img.at(2, 2), Color(0, 0, 0, 0));
    EXPECT_EQ(img.at(16, 26), Color(0, 0, 0, 0));
    // Pixel 24 spans 24..25 and the edge runs through 24.5: half covered.
    EXPECT_NEAR(img.at(24, 15).a, 0.5f, 0.06f);
    // Its colour stays orange: edges fade, they do not darken.
    EXPECT_NEAR(img.at(24, 15).g, 0.5f, 1.5f / 255);
}

// Sums alpha over the image, so an opaque pixel counts 1, one half covered by an edge counts 0.5,
// and a translucent shape counts its area times its opacity.
float paintedArea(const Image& img) {
    float area = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            area += img.at(x, y).a;
    return area;
}

struct AreaCase {
    const char* name;
    std::function<void(Image&)> paint;
    float area;
};

// Antialiased shapes must cover exactly their area: a half-pixel shift, a doubled edge or a
// wrong fill rule all show up as a few percent too much or too little.
TEST(Shapes, CoverTheirExactArea) {
    const Color white = Color::white();
    const std::vector<vec2> lShape = {{10, 10}, {50, 10}, {50, 20}, {20, 20}, {20, 50}, {10, 50}};
    // The expected areas come from geometry. Rounding the corners of the 50 by 30 rectangle
    // removes (4 - pi) * 64, about 55. The frame is 56² - 50² = 636, which holds only if its
    // 3-unit stroke lies inside the outline. The ring's stroke is centred on radius 20, from 18 to
    // 22, and a circle centred on the image corner shows just a quarter of itself.
    const AreaCase cases[] = {
        {"circle", [&](Image& i) { fillCircle(i, 32.3f, 31.7f, 20.4f, white); },
         kPi * 20.4f * 20.4f},
        {"circle over the corner", [&](Image& i) { fillCircle(i, 0, 0, 20, white); },
         kPi * 400 / 4},
        {"ring", [&](Image& i) { strokeCircle(i, 32, 32, 20, 4, white); }, 2 * kPi * 20 * 4},
        {"rounded rect", [&](Image& i) { fillRoundedRect(i, 5.5f, 8.25f, 50, 30, 8, white); },
         50 * 30 - (4 - kPi) * 64},
        {"rounded frame", [&](Image& i) { strokeRoundedRect(i, 4, 4, 56, 56, 0, 3, white); },
         56 * 56 - 50 * 50},
        {"triangle",
         [&](Image& i) {
             // The sides from the first corner are (55, 7) and (15, 53), so half their cross
             // product gives 0.5 * (2915 - 105) = 1405.
             fillPolygon(i, {{5, 5}, {60, 12}, {20, 58}}, white);
         },
         0.5f * std::abs(55 * 53 - 7 * 15.f)},
        {"concave polygon", [&](Image& i) { fillPolygon(i, lShape, white); }, 40 * 10 + 10 * 30},
        {"path with a hole",
         [&](Image& i) {
             // Both squares are listed in the same direction, so a non-zero winding rule would
             // fill the hole; the expected 2304 - 576 = 1728 needs the even-odd rule.
             std::vector<vec2> outer, inner;
             for (int k = 0; k < 4; ++k) {
                 // For k from 0 to 3 the factors are (0,0), (1,0), (1,1) and (0,1), which walks
                 // round the square from (8, 8) to (56, 56).
                 outer.push_back(vec2(8, 8) + 48.f * vec2(k == 1 || k == 2, k >= 2));
                 inner.push_back(vec2(20, 20) + 24.f * vec2(k == 1 || k == 2, k >= 2));
             }
             fillPath(i, {outer, inner}, white);
         },
         48 * 48 - 24 * 24},
        {"line",
         [&](Image& i) {
             // The line is (40, 30) long, so 50 units, and its two round ends together make one
             // circle of radius 2, adding pi * 4.
             drawLine(i, {10, 12}, {50, 42}, 4, white);
         },
         50 * 4 + kPi * 4},
        {"translucent polyline painted once",
         [&](Image& i) {
             // Two arms of 40 by 4 overlap in a 2 by 2 square at the bend, and the round join adds
             // a quarter circle of area pi, hence the -(4 - pi). Painting the arms one after the
             // other would blend the overlap twice and come out too heavy.
             drawPolyline(i, {{10, 10}, {50, 10}, {50, 50}}, 4, {1, 1, 1, 0.5f});
         },
         0.5f * (80 * 4 + kPi * 4 - (4 - kPi))},
        {"radial gradient footprint",
         [&](Image& i) { fillRadialGradient(i, 32, 32, 20, white, white); }, kPi * 400},
    };
    for (const AreaCase& c : cases) {
        Image img(64, 64);
        c.paint(img);
        EXPECT_NEAR(paintedArea(img), c.area, c.area * 0.01f) << c.name;
    }
}

TEST(Shapes, ConcavePolygonLeavesItsNotchEmpty) {
    Image img(64, 64);
    fillPolygon(img, {{10, 10}, {50, 10}, {50, 20}, {20, 20}, {20, 50}, {10, 50}}, Color::white());
    // This point lies inside the polygon's bounding box but outside the L, so a fill that takes
    // the convex outline would paint it.
    EXPECT_EQ(img.at(35, 35).a, 0);
    EXPECT_EQ(img.at(15, 45).a, 1);
    EXPECT_EQ(img.at(45, 15).a, 1);
}

TEST(Gradients, FadeTowardsTransparentWithoutDarkening) {
    Image img(64, 64);
    // The outer colour is transparent black. Mixing the straight channels directly would pull
    // white towards grey on the way out, so the red check below demands that alpha alone fades.
    fillRadialGradient(img, 32, 32, 24, Color::white(), {0, 0, 0, 0});
    EXPECT_GT(img.at(32, 32).a, 0.95f);
    EXPECT_GT(img.at(40, 32).a, img.at(48, 32).a);
    EXPECT_EQ(img.at(32, 58).a, 0);
    for (int x = 32; x < 56; ++x) {
        // A pixel with zero alpha has no visible colour, so its stored channels are not checked.
        if (img.at(x, 32).a > 0) {
            EXPECT_EQ(img.at(x, 32).r, 1) << "x " << x;
        }
    }
}

TEST(Gradients, VerticalRunsFromTheTopRow) {
    Image img(3, 10);
    fillVerticalGradient(img, {1, 0, 0, 1}, {0, 0, 1, 1});
    EXPECT_NEAR(img.at(1, 0).r, 1, 1 / 255.f);
    EXPECT_NEAR(img.at(1, 9).b, 1, 1 / 255.f);
    // Red belongs to the top colour, so it must still be falling between rows 3 and 6; two flat
    // halves would pass the end checks but fail here if split elsewhere.
    EXPECT_GT(img.at(0, 3).r, img.at(0, 6).r);
}

// ---------------------------------------------------------------------------------------------
// The game's pictures

class GamePictures : public testing::Test {
protected:
    // Runs once before the first test of the suite, so the pictures are painted a single time and
    // later tests only read them.
    static void SetUpTestSuite() {
        for (auto& p : paintGamePictures())
            pictures[p.name].push_back(std::move(p.image));
    }
    // Using at() makes an unknown name throw and fail the test, where operator[] would quietly add
    // an empty entry to the shared map.
    static const Image& picture(const std::string& name) { return pictures.at(name).front(); }
    // Each name keeps a list of images, so a picture painted twice shows as a length of 2 instead
    // of replacing the first one.
    static inline std::map<std::string, std::vector<Image>> pictures;
};

const std::map<std::string, PngSize> kExpectedSizes = {
    {"ball_0", {128, 128}},
    {"ball_1", {128, 128}},
    {"ball_2", {128, 128}},
    {"ball_3", {128, 128}},
    {"ball_4", {128, 128}},
    {"ball_5", {128, 128}},
    {"ball_6", {128, 128}},
    {"ball_7", {128, 128}},
    {"ball_8", {128, 128}},
    {"brick", {128, 64}},
    {"wall", {64, 128}},
    {"border", {64, 256}},
    {"background", {64, 64}},
    {"saw", {128, 128}},
    {"swing_saw", {128, 128}},
    {"blade_arm", {32, 128}},
    {"coin", {64, 64}},
    {"gem", {64, 64}},
    {"bubble_magnet", {128, 128}},
    {"bubble_multiplier", {128, 128}},
    {"bubble_film", {128, 128}},
    {"icon_magnet", {64, 64}},
    {"icon_multiplier", {64, 64}},
    {"spike_man", {128, 128}},
    {"hammer_head", {128, 64}},
    {"hammer_handle", {32, 128}},
    {"ship", {128, 64}},
    {"missile", {32, 64}},
    {"stair_block", {128, 32}},
    {"particle", {32, 32}},
    {"square_white", {8, 8}},
    {"zone_helper", {64, 64}},
    {"tutorial_zone", {128, 128}},
    {"plate", {128, 64}},
    {"best_line", {512, 32}},
    {"brick_circle", {128, 64}},
    {"brick_triangle", {128, 64}},
    {"brick_square", {128, 64}},
    {"brick_diamond", {128, 64}},
    {"symbol_circle", {64, 64}},
    {"symbol_triangle", {64, 64}},
    {"symbol_square", {64, 64}},
    {"symbol_diamond", {64, 64}},
    {"zone_symbol_circle", {192, 192}},
    {"zone_symbol_triangle", {192, 192}},
    {"zone_symbol_square", {192, 192}},
    {"zone_symbol_diamond", {192, 192}},
};

TEST_F(GamePictures, EveryNameOnceAtItsSizeAndNotBlank) {
    // The two loops check both directions: this one finds pictures missing from the table, the
    // next finds table entries nobody painted.
    for (const auto& [name, images] : pictures)
        EXPECT_TRUE(kExpectedSizes.count(name)) << "unexpected picture " << name;
    for (const auto& [name, size] : kExpectedSizes) {
        auto found = pictures.find(name);
        ASSERT_NE(found, pictures.end()) << "missing " << name;
        ASSERT_EQ(found->second.size(), 1u) << name << " painted more than once";
        const Image& img = found->second.front();
        EXPECT_EQ(img.width(), size.width) << name;
        EXPECT_EQ(img.height(), size.height) << name;
        // The painted alpha must exceed a twentieth of the picture, which for 64 by 64 is about
        // 205 of 4096 pixels.
        EXPECT_GT(paintedArea(img), 0.05f * img.width() * img.height()) << name << " is blank";
    }
}

// Round sprites are drawn as quads: anything beyond the circle would show as a square halo.
TEST_F(GamePictures, RoundOnesAreClearOutsideTheirCircle) {
    const char* round[] = {
        "ball_0",  "ball_1", "ball_2", "ball_3", "ball_4",    "ball_5",        "ball_6",
        "ball_7",  "ball_8", "coin",   "saw",    "swing_saw", "bubble_magnet", "bubble_multiplier",
        "particle"};
    for (const char* name : round) {
        const Image& img = picture(name);
        float half = img.width() / 2.f;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                // Distances are taken from pixel centres, hence the added 0.5; without it the test
                // circle would sit half a pixel off.
                float d = glm::length(vec2(x + 0.5f, y + 0.5f) - vec2(half));
                // The extra half pixel leaves room for the antialiased rim: in a picture 128 wide,
                // centres farther than 64.5 from the middle must be fully clear.
                if (d > half + 0.5f) {
                    ASSERT_EQ(img.at(x, y).a, 0) << name << " at " << x << "," << y;
                }
            }
        }
        EXPECT_GT(img.at(int(half), int(half)).a, 0) << name;
    }
    for (int i = 0; i < 9; ++i) {
        const Image& ball = picture("ball_" + std::to_string(i));
        // Samples a ring of radius 60 inside the 64-pixel half width, one point about every six
        // pixels, where each ball must be fully opaque.
        for (float a = 0; a < 2 * kPi; a += 0.1f) {
            vec2 p = vec2(64) + 60.f * vec2(std::cos(a), std::sin(a));
            EXPECT_EQ(ball.at(int(p.x), int(p.y)).a, 1) << "ball_" << i << " has a gap";
        }
    }
}

// Tinting multiplies, so a dark picture would swallow the colour the player must read.
TEST_F(GamePictures, TintedOnesAreLight) {
    std::vector<std::string> tinted = {
        "ball_0",      "ball_1",      "ball_2",        "ball_3",   "ball_4",       "ball_5",
        "ball_6",      "ball_7",      "ball_8",        "brick",    "saw",          "swing_saw",
        "stair_block", "zone_helper", "tutorial_zone", "particle", "square_white", "plate"};
    // The symbol pictures are named through the same functions the core code offers, so a symbol
    // added to kColourSymbols is covered without touching this list.
    for (ColourSymbol s : kColourSymbols) {
        tinted.push_back(brickSymbolPicture(s));
        tinted.push_back(zoneSymbolPicture(s));
    }
    for (const std::string& name : tinted) {
        const Image& img = picture(name);
        float light = 0, weight = 0;
        int tinged = 0; // grey, so the tint alone decides the hue
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                Color c = img.at(x, y);
                // Lightness is weighted by alpha, so transparent surroundings do not count as
                // dark.
                light += c.a * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
                weight += c.a;
                // Grey means equal channels; the 0.02 allows about five byte steps of difference
                // in total.
                if (c.a > 0 && std::abs(c.r - c.b) + std::abs(c.g - c.b) > 0.02f) ++tinged;
            }
        }
        EXPECT_EQ(tinged, 0) << name;
        // A wholly transparent picture would give 0 / 0, which is not greater than 0.6, so it
        // fails as well.
        EXPECT_GT(light / weight, 0.6f) << name;
    }
}

TEST_F(GamePictures, BallSkinsAreDistinct) {
    for (int i = 0; i < 9; ++i) {
        // Starting at i + 1 compares each pair once and never a skin with itself.
        for (int j = i + 1; j < 9; ++j) {
            const Image& a = picture("ball_" + std::to_string(i));
            const Image& b = picture("ball_" + std::to_string(j));
            float diff = 0;
            for (int k = 0; k < 128 * 128 * 4; ++k)
                diff += std::abs(a.data()[k] - b.data()[k]);
            // The difference is an average over all bytes on the 0 to 255 scale, so a small
            // changed detail is not enough to make two skins distinct. The loop counts on the 128
            // by 128 size that the table above requires.
            EXPECT_GT(diff / (128 * 128 * 4), 4.0f) << "ball_" << i << " looks like ball_" << j;
        }
    }
}

// Gives the mean colour step between two rows, from 0 for equal rows to 3 for black against white.
// Alpha is left out, because the tiling test checks separately that every pixel is opaque.
float rowDifference(const Image& img, int y0, int y1) {
    float diff = 0;
    for (int x = 0; x < img.width(); ++x) {
        Color a = img.at(x, y0), b = img.at(x, y1);
        diff += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
    return diff / img.width();
}

// The shaft repeats these pictures end to end: the step from the last row back to the first
// must be no harsher than a step inside the picture, or a seam shows every tile.
TEST_F(GamePictures, ShaftPicturesTileWithoutSeams) {
    for (const char* name : {"background", "wall", "border"}) {
        const Image& img = picture(name);
        // The picture sets its own limit: a brick-like pattern may have hard steps inside, and the
        // wrap from last row to first may be as hard but no harder.
        float harshest = 0;
        for (int y = 0; y + 1 < img.height(); ++y)
            harshest = std::max(harshest, rowDifference(img, y, y + 1));
        EXPECT_LE(rowDifference(img, img.height() - 1, 0), harshest + 1e-4f) << name;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ASSERT_EQ(img.at(x, y).a, 1) << name;
    }
    // The backdrop also tiles sideways.
    const Image& bg = picture("background");
    // Swapping x and y turns columns into rows, so rowDifference can measure the sideways seam
    // too; width and height are exchanged to match.
    Image turned(bg.height(), bg.width());
    for (int y = 0; y < bg.height(); ++y)
        for (int x = 0; x < bg.width(); ++x)
            turned.set(y, x, bg.at(x, y));
    float harshest = 0;
    for (int y = 0; y + 1 < turned.height(); ++y)
        harshest = std::max(harshest, rowDifference(turned, y, y + 1));
    EXPECT_LE(rowDifference(turned, turned.height() - 1, 0), harshest + 1e-4f);
}

} // namespace
} // namespace hd
