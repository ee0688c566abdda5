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
    std::FILE* file = nullptr;       // the pending file's stream while it is written
    std::unique_ptr<char[]> buffer;  // the file's write buffer, kept until it is closed
    int32_t rate = 0;
    uint64_t frames = 0;
    bool failed = false;
    int error = 0;  // errno of the first failure
};

// Creates the temporary file; false (with errno set) when it cannot.
bool wavCreate(WavFile& wav, const std::string& target, int32_t rate);
// Appends interleaved stereo frames.
void wavWrite(WavFile& wav, const int16_t* samples, uint64_t frames);
// Completes the header and writes out what is buffered, the file still
// pending (put in place later by pendingCommit on wav.output); false (with
// errno set) when anything failed, in which case the temporary file is
// removed.
bool wavComplete(WavFile& wav);
// Completes the file and puts it in place; false (with errno set) when
// anything failed, in which case the temporary file is removed.
bool wavFinish(WavFile& wav);
// Removes the temporary file without touching the target.
void wavDiscard(WavFile& wav);
