/*
 * Reads the module in sequence from a position of its own, which, unlike the memory file's cursor,
 * may pass the end. moduleRead seeks before it copies, so it does not depend on where the cursor
 * was left.
 */
#include "replay/module_reader.h"

#include <cstdio>
#include <cstring>

#include "replay/memfile.h"

void moduleRead(ModuleReader& in, void* destination, int32_t count) {
    std::memset(destination, 0, static_cast<size_t>(count));
    int64_t left = moduleBytesLeft(in);
    if (left > 0) {
        memfileSeek(static_cast<int32_t>(in.position), seekSet);
        memfileRead(destination, left < count ? static_cast<int32_t>(left) : count);
    }
    // A read that stops exactly at the end notes nothing: with 4 bytes left, a count of 4 passes
    // and a count of 5 is noted.
    if (left < count) {
        moduleNoteEnd(in);
    }
    in.position += count;
}

int64_t moduleBytesLeft(const ModuleReader& in) {
    int64_t left = memoryFile.moduleSize - in.position;
    return left > 0 ? left : 0;
}

void moduleNoteEnd(ModuleReader& in, const std::string& more) {
    if (in.endedAt >= 0) {
        return;
    }
    char text[96];
    if (in.partNumber > 0) {
        std::snprintf(text, sizeof text, "%s %d", in.part, in.partNumber);
    } else {
        std::snprintf(text, sizeof text, "%s", in.part);
    }
    in.endedAt = memoryFile.moduleSize;
    in.endedIn = text + more;
}
