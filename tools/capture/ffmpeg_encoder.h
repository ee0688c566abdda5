// The ffmpeg process that encodes a capture: yuv420p pictures on its
// standard input, 16-bit stereo PCM on a second pipe (its fd 3), H.264 and
// AAC out into an MP4 file. What it says goes to a log that is read back
// when it fails.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>

struct FfmpegEncoder {
    pid_t pid = -1;
    int video = -1;  // write end: the pictures
    int audio = -1;  // write end: the sound
    std::FILE* log = nullptr;
};

// The first executable file called name in the directories of PATH, or "".
std::string findOnPath(const char* name);

// Starts ffmpeg to write path (an MP4 whatever its name) from fps pictures
// a second; false with the reason when it cannot be started.
bool startFfmpeg(FfmpegEncoder& encoder, const std::string& ffmpeg, int32_t fps,
                 const std::string& path, std::string& reason);
// Closes both inputs (if still open) and waits for ffmpeg; true when it
// exited with 0, otherwise the reason is its last message.
bool finishFfmpeg(FfmpegEncoder& encoder, std::string& reason);
// Ends ffmpeg at once (from anywhere, a signal handler included).
void killFfmpeg(pid_t pid);
