// The module memory file: one clamped read/seek/tell cursor over the module
// image that the loader parses. There is exactly one cursor in the program;
// it normally points at the embedded module, and tools may point it at other
// bytes (a module read from a file) before loading.
#pragma once

#include <cstdint>

struct MemoryFile {
    const uint8_t* moduleBytes;  // the module image, read-only
    int32_t moduleSize;          // byte count of the image
    int32_t cursor;              // read position, the only mutable state
};

extern MemoryFile memoryFile;

constexpr int32_t seekSet = 0;
constexpr int32_t seekCurrent = 1;
constexpr int32_t seekEnd = 2;

// Copies up to count bytes from the cursor on; returns the count copied
// (zero or less when nothing was). Bytes past the returned count are left.
int32_t memfileRead(void* destination, int32_t count);
// Moves the cursor (seekSet, seekCurrent, seekEnd; other modes leave it),
// then keeps it inside 0 .. moduleSize - 1.
void memfileSeek(int32_t distance, int32_t mode);
int32_t memfileTell();

// Points the cursor at the embedded module (size word, then the image).
void memfileOpenEmbedded();
// Points the cursor at other bytes, from their first byte.
void memfileOpen(const uint8_t* bytes, int32_t size);
