// The glyph set as the font builds it: each record read with its extent, its
// outline test and the outline's line vertices. The set carries no size and
// its reader trusts the limits the set keeps: every record lies inside the
// set and starts where the one before it ends, and every point index is
// below its record's point count. So the input is cut before the first
// record that breaks them, and what is left goes to the reader in a buffer
// of exactly its size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "text/glyph_record.h"

namespace {

// More glyphs than a character set can use.
constexpr int32_t maxGlyphs = 256;

// The length of the record at `at` (with `left` bytes from it to the end of
// the input) and in `read` the bytes the reader takes from it; -1 when it
// breaks the set's limits.
int32_t keptRecordLength(const uint8_t* at, size_t left, size_t& read) {
    if (left < 2) return -1;
    const int32_t points = static_cast<int8_t>(at[0]);
    const int32_t triangles = static_cast<int8_t>(at[1]);
    const int32_t length = 2 + 2 * points + 3 * triangles;
    read = 2 + 2 * static_cast<size_t>(points > 0 ? points : 0) +
           3 * static_cast<size_t>(triangles > 0 ? triangles : 0);
    if (length < 0 || read > left) return -1;
    if (triangles > 0 && points <= 0) return -1;
    for (int32_t i = 0; i < 3 * triangles; ++i) {
        if (at[2 + 2 * points + i] >= points) return -1;
    }
    return length;
}

// The count of the set's glyphs that keep the limits, at most its own count;
// the bytes the reader takes end at `end`.
int32_t keptGlyphs(const uint8_t* data, size_t size, size_t& end) {
    const int32_t count = glyphSetCount(data);
    size_t at = glyphSetHeaderSize;
    end = at;
    int32_t kept = 0;
    size_t read = 0;
    while (kept < count && kept < maxGlyphs) {
        const int32_t length = keptRecordLength(data + at, size - at, read);
        if (length < 0) break;
        if (at + read > end) end = at + read;
        at += static_cast<size_t>(length);
        ++kept;
    }
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < static_cast<size_t>(glyphSetHeaderSize)) return 0;
    size_t end = 0;
    const int32_t count = keptGlyphs(data, size, end);
    std::vector<unsigned char> set(data, data + end);
    std::memcpy(set.data(), &count, sizeof count);

    const unsigned char* at = set.data() + glyphSetHeaderSize;
    GlyphOutline glyph;
    for (int32_t i = 0; i < glyphSetCount(set.data()); ++i) {
        at += readGlyphOutline(at, glyph);
        const int32_t triangles = glyph.record.triangleCount;
        if (glyph.edgeCount > 3 * (triangles > 0 ? triangles : 0)) __builtin_trap();
        if (glyph.record.pointCount > 0 && glyph.metrics.left > glyph.metrics.right) {
            __builtin_trap();
        }
    }
    return 0;
}
