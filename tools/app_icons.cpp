// Paints the web app's home-screen icons from the game's own emblem: the ball on the dark of
// the shaft, full bleed, with the ball inside the circle a phone may cut the icon to.
//   huedrop_app_icons OUT_DIR     writes OUT_DIR/icon-192.png and OUT_DIR/icon-512.png
#include "home/ui_pictures/kit.h"
#include "media/png.h"

#include <cstdio>
#include <string>

using namespace hd;
using namespace hd::ui_pictures;

namespace {

Image paintAppIcon(int size) {
    Canvas img(size, size);
    const float s = static_cast<float>(size);
    paint(img, Box{{0, 0}, {s, s}, 0},
          vertical({0.09f, 0.07f, 0.2f, 1}, {0.043f, 0.031f, 0.094f, 1}, 0, s));
    // A maskable icon keeps what matters within 40 % of the size from its centre.
    paintEmblem(img, vec2(s / 2), s * 0.34f);
    return img.image();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: huedrop_app_icons OUT_DIR\n");
        return 2;
    }
    for (int size : {192, 512}) {
        std::string error;
        std::string path = std::string(argv[1]) + "/icon-" + std::to_string(size) + ".png";
        if (!savePng(paintAppIcon(size), path, &error)) {
            std::fprintf(stderr, "huedrop_app_icons: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
