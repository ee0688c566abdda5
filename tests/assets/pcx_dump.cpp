// Writes the embedded images as the intro decodes them, for the comparison
// with an independent decoder: per image its width and height as two 32-bit
// little-endian words, then its pixel words.
#include <cstdint>
#include <cstdio>

#include "assets/pcx.h"
#include "data/embedded.h"

int main() {
    for (int i = 0; i < embeddedImageCount; ++i) {
        const unsigned char* word = embeddedImages[i];
        const uint32_t size = word[0] | word[1] << 8 | word[2] << 16 | word[3] << 24;
        PcxImage image;
        decodePcx(word + 4, size, image);
        const uint32_t header[2] = {static_cast<uint32_t>(image.width),
                                    static_cast<uint32_t>(image.height)};
        std::fwrite(header, sizeof header, 1, stdout);
        std::fwrite(image.pixels.data(), sizeof(uint32_t), image.pixels.size(), stdout);
    }
    return 0;
}
