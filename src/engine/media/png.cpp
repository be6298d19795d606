#include "media/png.h"

#include "base/message.h"
#include "data/output_file.h"

#ifndef __EMSCRIPTEN__
#include <png.h>
#endif

namespace hd {
namespace {

#ifdef __EMSCRIPTEN__
// The browser build leaves libpng out: screenshots are taken by the native game.
std::vector<uint8_t> encode(const Image&, std::string* reason) {
    if (reason) *reason = "this build of the game cannot write PNG files (no libpng)";
    return {};
}
#else

// libpng's simplified API: it catches its own errors inside the library (no longjmp crosses
// our frames) and keeps the message in the image instead of printing it.
std::vector<uint8_t> encode(const Image& img, std::string* reason) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(img.width());
    image.height = static_cast<png_uint_32>(img.height());
    image.format = PNG_FORMAT_RGBA; // 8-bit straight alpha, rows top first: the Image layout

    // The bound is never too small in practice; if it were, the first try says how much.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<uint8_t> png;
    for (int attempt = 0; attempt < 2; ++attempt) {
        png.resize(size);
        png_alloc_size_t room = size;
        if (png_image_write_to_memory(&image, png.data(), &size, 0, img.data(), 0, nullptr)) {
            png.resize(size);
            return png;
        }
        if (size <= room) break; // a real error, not a short buffer
    }
    if (reason) *reason = std::string("cannot encode the picture: ") + image.message;
    png_image_free(&image);
    return {};
}
#endif

} // namespace

std::vector<uint8_t> encodePng(const Image& img) {
    if (img.empty()) return {};
    return encode(img, nullptr);
}

bool savePng(const Image& img, const std::string& path, std::string* error) {
    auto fail = [&](const std::string& reason) {
        if (error) *error = "cannot write " + printable(path) + ": " + reason;
        return false;
    };
    if (img.empty()) return fail("the picture has no pixels");
    std::string reason;
    std::vector<uint8_t> png = encode(img, &reason);
    if (png.empty()) return fail(reason);
    return writeFileSafely(path, png.data(), png.size(), error);
}

} // namespace hd
