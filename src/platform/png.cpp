#include "platform/png.h"

#include "platform/message.h"
#include "platform/output_file.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace hd {
namespace {

// A stored deflate block holds at most this many bytes.
constexpr size_t kMaxStoredBlock = 65535;

const std::array<uint32_t, 256>& crcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

uint32_t crc32(const uint8_t* bytes, size_t size) {
    const auto& table = crcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t adler32(const std::vector<uint8_t>& bytes) {
    // 5552 is the longest run whose sums cannot overflow 32 bits before the modulo.
    uint32_t a = 1, b = 0;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t end = std::min(bytes.size(), i + 5552);
        for (; i < end; ++i) {
            a += bytes[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return (b << 16) | a;
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void putChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& body) {
    putU32(out, static_cast<uint32_t>(body.size()));
    size_t crcStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    putU32(out, crc32(out.data() + crcStart, out.size() - crcStart));
}

// Each row is prefixed by filter type 0 (none): the stream is stored, not compressed, so
// filtering would gain nothing.
std::vector<uint8_t> scanlines(const Image& img) {
    size_t rowBytes = static_cast<size_t>(img.width()) * 4;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * img.height());
    for (int y = 0; y < img.height(); ++y) {
        raw.push_back(0);
        const uint8_t* row = img.data() + rowBytes * y;
        raw.insert(raw.end(), row, row + rowBytes);
    }
    return raw;
}

// A zlib stream made of stored deflate blocks: bigger than a compressed file but small enough
// for screenshots, and simple enough to need no library.
std::vector<uint8_t> zlibStored(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> out = {0x78, 0x01}; // deflate, 32 KiB window, (0x7801 % 31 == 0)
    size_t pos = 0;
    do {
        size_t len = std::min(kMaxStoredBlock, raw.size() - pos);
        bool last = pos + len == raw.size();
        out.push_back(last ? 1 : 0); // BFINAL, BTYPE = 00 (stored), then byte-aligned
        out.push_back(static_cast<uint8_t>(len));
        out.push_back(static_cast<uint8_t>(len >> 8));
        out.push_back(static_cast<uint8_t>(~len));
        out.push_back(static_cast<uint8_t>(~len >> 8));
        out.insert(out.end(), raw.begin() + pos, raw.begin() + pos + len);
        pos += len;
    } while (pos < raw.size());
    putU32(out, adler32(raw));
    return out;
}

} // namespace

std::vector<uint8_t> encodePng(const Image& img) {
    if (img.empty()) return {};
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<uint8_t> header;
    putU32(header, static_cast<uint32_t>(img.width()));
    putU32(header, static_cast<uint32_t>(img.height()));
    header.push_back(8); // bits per channel
    header.push_back(6); // colour type: RGBA
    header.push_back(0); // compression: deflate
    header.push_back(0); // filter method: adaptive
    header.push_back(0); // no interlace
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", zlibStored(scanlines(img)));
    putChunk(png, "IEND", {});
    return png;
}

bool savePng(const Image& img, const std::string& path, std::string* error) {
    if (img.empty()) {
        if (error) *error = "cannot write " + printable(path) + ": the picture has no pixels";
        return false;
    }
    std::vector<uint8_t> png = encodePng(img);
    return writeFileSafely(path, png.data(), png.size(), error);
}

} // namespace hd
