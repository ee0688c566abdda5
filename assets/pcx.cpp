#include "assets/pcx.h"

namespace {

constexpr size_t headerSize = 128;

uint16_t readWord(const unsigned char* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

// A span from the bounds, or 0 when max lies below min.
int32_t span(uint16_t min, uint16_t max) {
    const int32_t n = static_cast<int32_t>(max) - static_cast<int32_t>(min) + 1;
    return n > 0 ? n : 0;
}

}  // namespace

void decodePcx(const unsigned char* image, size_t size, PcxImage& out) {
    out.pixels.clear();
    out.width = 0;
    out.height = 0;
    if (size < headerSize) return;

    int32_t width = span(readWord(image + 4), readWord(image + 8));
    if (width % 2 != 0) ++width;
    const int32_t height = span(readWord(image + 6), readWord(image + 10));
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);

    // Runs write to consecutive words, so one that passes a row end goes on
    // into the next row; each row's count starts again at zero.
    const size_t total = out.pixels.size();
    size_t pixel = 0;
    size_t at = headerSize;
    for (int32_t row = 0; row < height && at < size; ++row) {
        int32_t written = 0;
        while (written < width) {
            if (at >= size) break;
            const unsigned char b = image[at++];
            unsigned char value = b;
            int32_t count = 1;
            if (b >= 0xc0) {
                if (at >= size) break;
                value = image[at++];
                count = b & 0x3f;
            }
            for (int32_t i = 0; i < count && pixel < total; ++i) out.pixels[pixel++] = value;
            written += count;
        }
    }

    // The byte after the pixel data (the palette marker) is skipped.
    ++at;
    uint32_t palette[256];
    for (uint32_t& entry : palette) {
        uint32_t rgb = 0;
        for (int channel = 0; channel < 3; ++channel) {
            const uint32_t byte = at < size ? image[at] : 0;
            ++at;
            rgb = rgb << 8 | byte;
        }
        entry = rgb;
    }
    for (uint32_t& p : out.pixels) p = palette[p];
}
