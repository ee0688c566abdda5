/*
 * Pins the cursor rules of the in-memory reader with a ten-byte image whose values equal their
 * offsets, so a byte read names the place it came from. Seeks clamp to the last byte, while a read
 * may carry the cursor one past it, and from there further reads give 0. The image and cursor live
 * outside the tests, so a test opens the image before it seeks or reads.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "replay/memfile.h"

namespace {

const uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

struct SeekCase {
    const char* name;
    int32_t start;
    int32_t distance;
    int32_t mode;
    int32_t cursor;
};

TEST(MemoryFile, SeekClampsToTheImage) {
    const SeekCase cases[] = {
        {"set inside", 0, 4, seekSet, 4},
        {"set to the size lands on the last byte", 0, 10, seekSet, 9},
        {"set past the size", 0, 50, seekSet, 9},
        {"set negative", 5, -3, seekSet, 0},
        {"current forward", 3, 4, seekCurrent, 7},
        {"current back past the start", 3, -4, seekCurrent, 0},
        {"end minus one", 0, -1, seekEnd, 9},
        {"end itself", 0, 0, seekEnd, 9},
        {"end minus four", 0, -4, seekEnd, 6},
        {"unknown mode keeps the cursor", 6, 2, 3, 6},
    };
    for (const SeekCase& c : cases) {
        memfileOpen(bytes, 10);
        memfileSeek(c.start, seekSet);
        // From the end, the distance is added to the size 10: -4 gives 6, while 0 gives 10 and is
        // clamped to 9.
        memfileSeek(c.distance, c.mode);
        EXPECT_EQ(memfileTell(), c.cursor) << c.name;
    }
}

TEST(MemoryFile, ReadsAreCutAtTheEnd) {
    memfileOpen(bytes, 10);
    memfileSeek(10, seekSet);  // the last byte, not the end
    uint8_t out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(memfileRead(out, 4), 1);
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(out[1], 0xAA);  // bytes beyond the count are left as they were
    EXPECT_EQ(memfileTell(), 10);
    EXPECT_EQ(memfileRead(out, 4), 0);
    EXPECT_EQ(out[0], 9);

    memfileSeek(2, seekSet);
    uint8_t all[16] = {};
    EXPECT_EQ(memfileRead(all, 16), 8);
    EXPECT_EQ(std::memcmp(all, bytes + 2, 8), 0);
    EXPECT_LE(memfileRead(all, -5), 0);
}

TEST(MemoryFile, AnEmptyImageReadsNothing) {
    memfileOpen(bytes, 0);
    memfileSeek(5, seekSet);
    EXPECT_EQ(memfileTell(), 0);
    uint8_t out = 0x55;
    EXPECT_EQ(memfileRead(&out, 1), 0);
    EXPECT_EQ(out, 0x55);
}

}  // namespace
