// A 16-bit stereo WAV file written to a temporary file and put in place
// only when it is complete (a PendingFile: links followed, a FIFO or a
// device written into, an existing file's permissions kept).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "tools/common/pending_file.h"

struct WavFile {
    PendingFile output;
    std::FILE* file = nullptr;
    std::unique_ptr<char[]> buffer;  // the file's write buffer, kept until it is closed
    int32_t rate = 0;
    uint64_t frames = 0;
    bool failed = false;
};

// Creates the temporary file; false (with errno set) when it cannot.
bool wavCreate(WavFile& wav, const std::string& target, int32_t rate);
// Appends interleaved stereo frames.
void wavWrite(WavFile& wav, const int16_t* samples, uint64_t frames);
// Completes the header and puts the file in place; false (with errno set)
// when anything failed, in which case the temporary file is removed.
bool wavFinish(WavFile& wav);
// Removes the temporary file without touching the target.
void wavDiscard(WavFile& wav);
