// The module as the loader reads it: through the memory file, with every
// byte past the end of the file read as zero (a truncated module loads with
// its missing bytes zero), and a note of where the file first ran out.
#pragma once

#include <cstdint>
#include <string>

struct ModuleReader {
    int64_t position = 0;  // may lie past the end
    // What is being read, for the note: a text and a 1-based number (0: none).
    const char* part = "the module header";
    int32_t partNumber = 0;
    int64_t endedAt = -1;  // the file's size, once a read has asked past it
    std::string endedIn;   // what was being read then
};

// Copies count bytes from the position on, zero past the end, and moves on.
void moduleRead(ModuleReader& in, void* destination, int32_t count);
// Bytes between the position and the end of the file; 0 past it.
int64_t moduleBytesLeft(const ModuleReader& in);
// Notes that the file ends here, inside the part being read, with more said
// about it when given; only the first such note is kept.
void moduleNoteEnd(ModuleReader& in, const std::string& more = {});
