// The capture tool's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class CaptureMode {
    stills,  // --ticks: chosen ticks as PNG files
    video,   // --video: the whole run as an MP4 with its soundtrack
    frames,  // --frames: the whole run as numbered PNG frames and a WAV
};

struct CaptureOptions {
    CaptureMode mode = CaptureMode::stills;
    std::vector<int32_t> ticks;  // stills
    std::string output;          // stills: the directory; video: the file; frames: the directory
    int32_t fps = 60;            // video and frames
    int32_t jobs = 0;            // render processes; 0: one per core
    int32_t encoders = 0;        // video: ffmpeg processes side by side; 0: by the cores
    int32_t language = 0;
    int32_t antialias = 0;
    int32_t allPages = 0;  // --all-pages: the whole invitation, pages 1 to 5
};

constexpr int32_t maxFps = 240;
constexpr int32_t maxJobs = 64;
constexpr int32_t maxEncoders = 16;

extern const char captureUsage[];

// Fills options from the command line, starting from the built settings'
// language and antialias (the run is page 1's unless --all-pages). Bad arguments end the process
// with a one-line message and status 2; --help prints the usage and ends it with 0.
void parseCaptureArguments(int argc, char** argv, CaptureOptions& options);
// Ends the process as a bad argument does when a tick of --ticks lies
// outside the run chosen (runLength(), with the settings in place).
void checkCaptureTicks(const CaptureOptions& options);
