// The PCX decoder on any bytes.
#include <cstddef>
#include <cstdint>

#include "assets/pcx.h"

namespace {

// The header's bounds alone set the buffer's size, and pixels the data does
// not reach are kept, so a short file can ask for 16 GB. The embedded images
// are small; inputs that ask for more than this are not decoded.
constexpr uint64_t maxPixels = uint64_t{1} << 22;

uint64_t span(const uint8_t* at) {
    const int32_t min = at[0] | at[1] << 8;
    const int32_t max = at[4] | at[5] << 8;
    return max >= min ? static_cast<uint64_t>(max - min + 2) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size >= 12 && span(data + 4) * span(data + 6) > maxPixels) return 0;
    PcxImage image;
    decodePcx(data, size, image);
    if (image.pixels.size() != static_cast<size_t>(image.width) * image.height) __builtin_trap();
    if (image.width % 2 != 0) __builtin_trap();
    for (uint32_t pixel : image.pixels) {
        if (pixel >> 24 != 0) __builtin_trap();
    }
    return 0;
}
