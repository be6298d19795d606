#include "media/wav.h"

namespace hd {
namespace {

void put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i))); // little-endian throughout
}

void tag(std::vector<uint8_t>& out, const char (&name)[5]) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(name[i]));
}

} // namespace

std::vector<uint8_t> encodeWav(const AudioClip& clip) {
    auto samples = clip.samples();
    uint32_t rate = static_cast<uint32_t>(clip.sampleRate());
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    tag(out, "RIFF");
    put(out, 36 + dataBytes, 4);
    tag(out, "WAVE");
    tag(out, "fmt ");
    put(out, 16, 4); // the size of a plain PCM format block
    put(out, 1, 2);  // PCM
    put(out, 1, 2);  // mono
    put(out, rate, 4);
    put(out, rate * 2, 4); // bytes a second
    put(out, 2, 2);        // bytes a frame
    put(out, 16, 2);       // bits a sample
    tag(out, "data");
    put(out, dataBytes, 4);
    for (int16_t s : samples)
        put(out, static_cast<uint16_t>(s), 2);
    return out;
}

} // namespace hd
