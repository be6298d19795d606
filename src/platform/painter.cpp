/*
 * Converts the canvas's float pixels, whose colour is premultiplied by alpha, into an 8-bit image
 * with straight alpha.
 */
#include "platform/painter.h"

namespace hd::painter {

Image Canvas::image() const {
    Image img(w_, h_);
    uint8_t* out = img.data();
    auto byte = [](float v) { return static_cast<uint8_t>(std::min(v, 1.0f) * 255.0f + 0.5f); };
    for (const glm::vec4& p : px_) {
        if (p.a > 0) {
            // Red 0.25 at alpha 0.5 becomes 0.5, stored as 128.
            float k = 1 / p.a;
            out[0] = byte(p.r * k);
            out[1] = byte(p.g * k);
            out[2] = byte(p.b * k);
            out[3] = byte(p.a);
        }
        out += 4;
    }
    return img;
}

} // namespace hd::painter
