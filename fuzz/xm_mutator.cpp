/*
 * Makes one structured change to an XM module in place, so that the mutated input still gets past
 * the first checks of its format. The module is first walked into a table of byte offsets; a
 * random generator started from the caller's seed then picks a header word, a pattern cell, or a
 * sample or instrument field to overwrite with an edge value. Only the cell change moves bytes,
 * and it returns at once because the offsets behind it are then stale. Input that cannot be
 * walked, or has nothing fitting to change, goes to the caller's plain byte mutator.
 */
#include "fuzz/xm_mutator.h"

#include <cstring>
#include <random>
#include <vector>

#include "base/little_endian.h"
#include "fuzz/xm_rate.h"

namespace {

using Random = std::minstd_rand;

template <typename T, size_t N>
T pick(Random& random, const T (&table)[N]) {
    return table[random() % N];
}

// Where the parts of a module lie, as the loader walks it.
struct Layout {
    struct Pattern {
        size_t header;  // its 9-byte header
        size_t cells;   // the first cell
        uint32_t count;
    };
    std::vector<Pattern> patterns;
    std::vector<size_t> instruments;  // instruments with samples
    std::vector<size_t> samples;      // 40-byte sample headers
};

// The bytes of a packed cell at p: a mask byte and its fields, or five.
size_t cellBytes(const uint8_t* p) {
    // The top bit marks a packed cell and the low five bits say which fields follow: 0x83 takes 3
    // bytes, 0x80 alone 1 and 0x9F 6, one more than an unpacked cell.
    return (p[0] & 0x80) ? 1 + __builtin_popcount(p[0] & 0x1F) : 5;
}

// Moves `at` past the patterns by decoding each cell, not by trusting the packed size. The start
// of every counted cell is checked against the input, but the last cell may run past the end, so
// later users must check again.
bool walkPatterns(const uint8_t* data, size_t size, Layout& layout, size_t& at) {
    const uint32_t channels = le16(data + 68);
    const uint32_t stored = le16(data + 70);
    for (uint32_t p = 0; p < stored; ++p) {
        if (at + 9 > size) return false;
        const uint32_t rows = le16(data + at + 5);
        const uint32_t packed = le16(data + at + 7);
        Layout::Pattern pattern = {at, at + 9, packed == 0 ? 0 : rows * channels};
        at += 9;
        for (uint32_t c = 0; c < pattern.count; ++c) {
            if (at >= size) return false;
            at += cellBytes(data + at);
        }
        layout.patterns.push_back(pattern);
    }
    return true;
}

// Stops quietly at the first implausible or cut-off instrument and keeps what was recorded so far,
// so a truncated module can still be mutated in the part that was reached.
void walkInstruments(const uint8_t* data, size_t size, Layout& layout, size_t at) {
    const uint32_t count = le16(data + 72);
    for (uint32_t i = 0; i < count && at + 29 <= size; ++i) {
        const uint32_t headerSize = le32(data + at);
        const uint32_t samples = le16(data + at + 27);
        if (samples > 16 || headerSize > size) return;
        if (samples == 0) {
            at += headerSize;
            continue;
        }
        // The highest field written later is the fade-out word at 239 and 240, hence 241 bytes.
        if (at + 241 <= size) layout.instruments.push_back(at);
        at += headerSize;
        // 64 bits wide, so that sixteen lengths near 4 GB cannot wrap round to a small sum and
        // pass the check below.
        uint64_t bytes = 0;
        for (uint32_t s = 0; s < samples && at + 40 <= size; ++s, at += 40) {
            layout.samples.push_back(at);
            bytes += le32(data + at);
        }
        if (bytes > size) return;
        at += bytes;
    }
}

bool walk(const uint8_t* data, size_t size, Layout& layout) {
    // 80 bytes cover the last header word that is read or written, at 78.
    if (size < 80 || std::memcmp(data, "Extended Module: ", 17) != 0) return false;
    const uint64_t start = 60 + uint64_t{le32(data + 60)};
    if (start > size) return false;
    size_t at = static_cast<size_t>(start);
    if (!walkPatterns(data, size, layout, at)) return false;
    walkInstruments(data, size, layout, at);
    return true;
}

// One of the header's words (song length to tempo), or the mixing rate.
bool mutateHeaderWord(uint8_t* data, size_t size, Random& random) {
    static const uint32_t words[] = {0,   1,    2,    3,     4,     6,     15,    16,    31,
                                     32,  33,   63,   64,    127,   128,   129,   255,   256,
                                     257, 1000, 4096, 20000, 20001, 30000, 32767, 32768, 65535};
    static const int32_t rates[] = {8000, 8001, 11025, 22050, 44100, 48000, 96000, 191999, 192000};
    const uint32_t field = random() % 10;
    if (field == 9) {
        xmSetRate(data, size, pick(random, rates));
    } else if (field == 8) {
        put32(data + 60, pick(random, words) + (random() % 2 ? 0 : 276));  // the header size
    } else {
        // Fields 0 to 7 are the words at 64 to 78.
        put16(data + 64 + 2 * field, pick(random, words));
    }
    return true;
}

// One whole cell, written as five bytes in place of what it was.
size_t mutateCell(uint8_t* data, size_t size, size_t maxSize, const Layout& layout,
                  Random& random) {
    std::vector<const Layout::Pattern*> filled;
    for (const Layout::Pattern& pattern : layout.patterns)
        if (pattern.count > 0) filled.push_back(&pattern);
    if (filled.empty()) return 0;
    const Layout::Pattern& pattern = *filled[random() % filled.size()];
    size_t at = pattern.cells;
    // Cells vary in length, so the chosen one is reached only by stepping over those before it.
    for (uint32_t c = random() % pattern.count; c > 0; --c) at += cellBytes(data + at);
    const size_t old = cellBytes(data + at);
    // All of these are below 0x80, so the first byte never reads as a mask and the cell is taken
    // as five plain bytes.
    static const uint8_t notes[] = {0, 1, 2, 12, 48, 95, 96, 97};
    static const uint8_t instruments[] = {0, 1, 2, 3, 4, 16, 128, 129, 255};
    static const uint8_t volumes[] = {0,    0x10, 0x40, 0x50, 0x51, 0x60, 0x6F, 0x70, 0x7F,
                                      0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xAF, 0xB0, 0xBF, 0xC0,
                                      0xCF, 0xD0, 0xDF, 0xE0, 0xEF, 0xF0, 0xFF};
    static const uint8_t effects[] = {0x0,  0x1,  0x2,  0x3,  0x4,  0x5,  0x6, 0x7,  0x8,
                                      0x9,  0xA,  0xB,  0xC,  0xD,  0xE,  0xF, 0x10, 0x11,
                                      0x14, 0x15, 0x19, 0x1B, 0x1D, 0x21, 0x23};
    static const uint8_t params[] = {0x00, 0x01, 0x0F, 0x10, 0x11, 0x1F, 0x20, 0x21, 0x7F,
                                     0x80, 0x9F, 0xE1, 0xE2, 0xED, 0xEE, 0xF0, 0xFF};
    const uint8_t cell[5] = {
        pick(random, notes), pick(random, instruments), pick(random, volumes),
        pick(random, effects),
        random() % 4 == 0 ? static_cast<uint8_t>(random()) : pick(random, params)};
    const size_t grown = size - old + 5;
    const uint32_t packed = le16(data + pattern.header + 7) - old + 5;
    // Tested before any write: a return of 0 leaves data and layout untouched, and the caller can
    // try another mutation with them. A one-byte cell adds 4 to both the file size and the
    // pattern's packed size; a six-byte one takes 1 off.
    if (grown > maxSize || at + old > size || packed > 0xFFFF) return 0;
    std::memmove(data + at + 5, data + at + old, size - at - old);
    std::memcpy(data + at, cell, 5);
    put16(data + pattern.header + 7, packed);
    return grown;
}

// One field of a sample header or of an instrument's envelopes and vibrato.
bool mutateSampleOrInstrument(uint8_t* data, const Layout& layout, Random& random) {
    static const uint32_t lengths[] = {0, 1, 2, 3, 4, 6, 255, 256, 0x7FFFFFFF, 0xFFFFFFFF};
    static const uint8_t bytes[] = {0,    1,    2,    3,    11,   12,   13,   0x0F,
                                    0x10, 0x40, 0x7F, 0x80, 0x81, 0xA0, 0xE0, 0xFF};
    if (!layout.samples.empty() && (layout.instruments.empty() || random() % 3 != 0)) {
        uint8_t* sample = data + layout.samples[random() % layout.samples.size()];
        const uint32_t field = random() % 8;
        if (field < 3) {
            // A short loop near where the sample ends, or an edge value.
            const uint32_t length = le32(sample);
            // For a length of 100 the loop start becomes 97, 98 or 99; the test for more than 3
            // keeps the subtraction from wrapping.
            const uint32_t value = random() % 2 && length > 3 && field == 1
                                       ? length - 1 - random() % 3
                                       : pick(random, lengths);
            put32(sample + 4 * field, value);
        } else if (field == 5) {
            sample[14] = static_cast<uint8_t>(random() % 4 | (random() % 2 ? 0x10 : 0));
        } else {
            static const uint8_t relative[] = {0x80, 0xA0, 0xC0, 0xFF, 0, 1, 0x3F, 0x60, 0x7F};
            // Fields 3, 4, 6 and 7 land on bytes 12, 13, 15 and 16; byte 14 has its own case
            // above.
            sample[12 + (field - 3)] = field == 7 ? pick(random, relative) : pick(random, bytes);
            if (field == 7) sample[16] = pick(random, relative);
        }
        return true;
    }
    if (layout.instruments.empty()) return false;
    uint8_t* instrument = data + layout.instruments[random() % layout.instruments.size()];
    const uint32_t field = random() % 4;
    if (field == 0) {
        // counts, sustain, loops, types, vibrato
        instrument[225 + random() % 14] = pick(random, bytes);
    } else if (field == 1) {
        put16(instrument + 239, random() % 2 ? 0xFFFF : random() % 3);  // fade-out
    } else {
        // An envelope point's position or value.
        const size_t point = 129 + (field - 2) * 48 + 2 * (random() % 24);
        // Fields 2 and 3 choose between two tables of 24 words, at 129 and 177; the last word
        // starts at 177 + 46 = 223, just below the bytes of field 0.
        put16(instrument + point, random() % 2 ? 0xFFFF : pick(random, bytes));
    }
    return true;
}

}  // namespace

size_t mutateXm(uint8_t* data, size_t size, size_t maxSize, uint32_t seed, ByteMutator bytes) {
    Random random(seed);
    Layout layout;
    // Of ten values, 0 and 1 change the header, 2 to 4 a cell, 5 and 6 a sample or instrument, and
    // 7 to 9 skip the walk for the byte mutator. A cell change that fails falls through to the
    // sample or instrument one.
    const uint32_t choice = random() % 10;
    if (choice < 7 && walk(data, size, layout)) {
        if (choice < 2 && mutateHeaderWord(data, size, random)) return size;
        if (choice < 5) {
            const size_t grown = mutateCell(data, size, maxSize, layout, random);
            if (grown != 0) return grown;
        }
        if (mutateSampleOrInstrument(data, layout, random)) return size;
    }
    return bytes(data, size, maxSize);
}
