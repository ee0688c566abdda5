// Decoding of run-length encoded 8-bit palette PCX images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A decoded image: width x height words 0x00RRGGBB, rows top to bottom.
struct PcxImage {
    std::vector<uint32_t> pixels;
    int32_t width = 0;  // the header's width, raised to even
    int32_t height = 0;
};

// Decodes `size` bytes of PCX. Only the bounds, the pixel data from byte 128
// and the palette after it are read. The decoder stops at the end of its
// pixel buffer and at the end of the input: pixels the data does not reach
// stay palette index 0, and palette bytes past the input read as 0. Input
// shorter than the 128-byte header gives an empty image.
void decodePcx(const unsigned char* image, size_t size, PcxImage& out);
