/*
 * Serves the module image like a file in memory: an open sets bytes, size and cursor together, and
 * reads and seeks then move that one shared cursor. The image is pointed at, not copied, so its
 * bytes must outlive the reading. Until something is opened the size is 0 and reads copy nothing.
 */
#include "replay/memfile.h"

#include "data/embedded.h"

MemoryFile memoryFile = {nullptr, 0, 0};

int32_t memfileRead(void* destination, int32_t count) {
    MemoryFile& file = memoryFile;
    // The sum is 64-bit so that a large count cannot overflow it. With 10 bytes, cursor 8 and
    // count 5, the count becomes 2.
    if (int64_t{file.cursor} + count >= file.moduleSize) {
        count = file.moduleSize - file.cursor;
    }
    if (count <= 0) {
        return count;
    }
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (int32_t i = 0; i < count; ++i) {
        out[i] = file.moduleBytes[file.cursor];
        ++file.cursor;
    }
    return count;
}

void memfileSeek(int32_t distance, int32_t mode) {
    MemoryFile& file = memoryFile;
    int64_t cursor = file.cursor;
    if (mode == seekSet) {
        cursor = distance;
    } else if (mode == seekCurrent) {
        cursor += distance;
    } else if (mode == seekEnd) {
        cursor = int64_t{file.moduleSize} + distance;
    }
    // Seeking to the end lands on the last byte, not behind it. An empty image gives -1 here, so
    // the check against 0 must come second.
    if (cursor >= file.moduleSize) {
        cursor = int64_t{file.moduleSize} - 1;
    }
    if (cursor < 0) {
        cursor = 0;
    }
    file.cursor = static_cast<int32_t>(cursor);
}

int32_t memfileTell() { return memoryFile.cursor; }

void memfileOpenEmbedded() {
    uint32_t size = uint32_t{moduleData[0]} | uint32_t{moduleData[1]} << 8 |
                    uint32_t{moduleData[2]} << 16 | uint32_t{moduleData[3]} << 24;
    // The size word never claims more than the blob holds.
    uint32_t available = moduleDataSize >= 4 ? moduleDataSize - 4 : 0;
    if (size > available) {
        size = available;
    }
    memfileOpen(moduleData + 4, static_cast<int32_t>(size));
}

void memfileOpen(const uint8_t* bytes, int32_t size) {
    memoryFile.moduleBytes = bytes;
    memoryFile.moduleSize = size < 0 ? 0 : size;
    memoryFile.cursor = 0;
}
