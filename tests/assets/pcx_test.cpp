#include "assets/pcx.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "data/embedded.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A PCX file of the given bounds and encoded data, with the marker and a
// palette whose entry i is (i, 255 - i, i ^ 0x5a).
Bytes pcxFile(int xMin, int yMin, int xMax, int yMax, const Bytes& data) {
    Bytes file(128, 0);
    file[0] = 0x0a;
    file[1] = 5;
    file[2] = 1;
    file[3] = 8;
    const int bounds[4] = {xMin, yMin, xMax, yMax};
    for (int i = 0; i < 4; ++i) {
        file[4 + 2 * i] = static_cast<unsigned char>(bounds[i] & 0xff);
        file[5 + 2 * i] = static_cast<unsigned char>(bounds[i] >> 8);
    }
    for (unsigned char b : data) file.push_back(b);
    file.push_back(0x0c);
    for (int i = 0; i < 256; ++i) {
        file.push_back(static_cast<unsigned char>(i));
        file.push_back(static_cast<unsigned char>(255 - i));
        file.push_back(static_cast<unsigned char>(i ^ 0x5a));
    }
    return file;
}

uint32_t entry(int i) {
    return static_cast<uint32_t>(i) << 16 | static_cast<uint32_t>(255 - i) << 8 |
           static_cast<uint32_t>(i ^ 0x5a);
}

PcxImage decode(const Bytes& file) {
    PcxImage image;
    decodePcx(file.data(), file.size(), image);
    return image;
}

// Palette indices of the decoded pixels, through the fixture's palette.
std::vector<int> indices(const PcxImage& image) {
    std::vector<int> out;
    for (uint32_t p : image.pixels) out.push_back(static_cast<int>(p >> 16));
    return out;
}

struct RunCase {
    const char* name;
    Bytes data;  // for one row of 4 pixels
    std::vector<int> row;
};

TEST(DecodePcx, RunAndLiteralBytes) {
    const RunCase cases[] = {
        {"run of one", {0xc1, 7, 1, 2, 3}, {7, 1, 2, 3}},
        {"run of zero writes nothing but takes its value",
         {0xc0, 0xff, 0xc0, 9, 4, 5, 6, 8},
         {4, 5, 6, 8}},
        {"literal 0xbf", {0xbf, 0, 0xbf, 0}, {191, 0, 191, 0}},
        {"run of four", {0xc4, 0xc8}, {200, 200, 200, 200}},
        {"run of 63 past the row end stops at the buffer", {0xff, 3}, {3, 3, 3, 3}},
    };
    for (const RunCase& c : cases) {
        const PcxImage image = decode(pcxFile(0, 0, 3, 0, c.data));
        ASSERT_EQ(image.width, 4) << c.name;
        ASSERT_EQ(image.height, 1) << c.name;
        EXPECT_EQ(indices(image), c.row) << c.name;
    }
}

TEST(DecodePcx, OddWidthIsRaisedToEven) {
    // Three pixels wide: four words per row, each row's data fills four.
    const PcxImage image = decode(pcxFile(10, 20, 12, 21, {1, 2, 3, 4, 0xc4, 5}));
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(indices(image), (std::vector<int>{1, 2, 3, 4, 5, 5, 5, 5}));
}

TEST(DecodePcx, RunCrossingARowEndGoesOnIntoTheNextRow) {
    // Row 0 is written by a run of 6 (two pixels spill into row 1); row 1's
    // count starts at zero, so it still reads four more pixels.
    const PcxImage image = decode(pcxFile(0, 0, 3, 2, {0xc6, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(indices(image), (std::vector<int>{1, 1, 1, 1, 1, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(DecodePcx, PaletteEntriesAreRedGreenBlueWords) {
    const PcxImage image = decode(pcxFile(0, 0, 1, 0, {0, 0xc1, 0xfe}));
    ASSERT_EQ(image.pixels.size(), 2u);
    EXPECT_EQ(image.pixels[0], 0x0000ff5au);  // (0, 255, 0x5a)
    EXPECT_EQ(image.pixels[1], entry(0xfe));
    EXPECT_EQ(image.pixels[1], 0x00fe01a4u);
}

TEST(DecodePcx, TruncatedInputStopsAtItsEnd) {
    // Two rows of four: each run fills a row.
    const Bytes whole = pcxFile(0, 0, 3, 1, {0xc4, 9, 0xc4, 17});
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        const Bytes part(whole.begin(), whole.begin() + static_cast<long>(cut));
        const PcxImage image = decode(part);
        if (cut < 128) {
            EXPECT_TRUE(image.pixels.empty()) << cut;
            continue;
        }
        ASSERT_EQ(image.pixels.size(), 8u) << cut;
        // Pixels the data does not reach are index 0; palette bytes past the
        // end are 0, so entry 9 keeps only the channels that are present.
        const size_t paletteStart = 128 + 4 + 1;
        for (size_t i = 0; i < 8; ++i) {
            const int index = cut >= 130 + 2 * (i / 4) ? (i < 4 ? 9 : 17) : 0;
            uint32_t expected = 0;
            for (int channel = 0; channel < 3; ++channel) {
                const size_t at = paletteStart + 3 * static_cast<size_t>(index) + channel;
                const uint32_t byte = at < cut ? whole[at] : 0;
                expected = expected << 8 | byte;
            }
            EXPECT_EQ(image.pixels[i], expected) << "cut " << cut << " pixel " << i;
        }
    }
}

TEST(DecodePcx, BoundsBelowTheirMinimumGiveAnEmptyImage) {
    const PcxImage image = decode(pcxFile(5, 5, 4, 9, {1, 2}));
    EXPECT_EQ(image.width, 0);
    EXPECT_TRUE(image.pixels.empty());
}

TEST(DecodePcx, EmbeddedImagesDecodeToTheirSizes) {
    const int sizes[embeddedImageCount][2] = {{228, 82}, {298, 62}, {76, 86},  {70, 66},
                                              {202, 53}, {118, 48}, {218, 82}, {100, 90}};
    for (int i = 0; i < embeddedImageCount; ++i) {
        const unsigned char* word = embeddedImages[i];
        const uint32_t size = word[0] | word[1] << 8 | word[2] << 16 | word[3] << 24;
        ASSERT_GT(size, 128u + 769u) << i;
        PcxImage image;
        decodePcx(word + 4, size, image);
        EXPECT_EQ(image.width, sizes[i][0]) << i;
        EXPECT_EQ(image.height, sizes[i][1]) << i;
        // Only the palette's colours, never a stray top byte.
        for (uint32_t p : image.pixels) ASSERT_EQ(p >> 24, 0u) << i;
    }
}

}  // namespace
