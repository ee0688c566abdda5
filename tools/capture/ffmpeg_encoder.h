// An ffmpeg process of a capture: what it reads comes down a pipe on its
// standard input (or nothing), what it writes goes to the files its
// arguments name. What it says goes to a log that is read back when it
// fails.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

struct FfmpegEncoder {
    pid_t pid = -1;
    int input = -1;  // write end of its standard input, or -1
    std::FILE* log = nullptr;
};

// The first executable file called name in the directories of PATH, or "".
std::string findOnPath(const char* name);

// Starts ffmpeg with the arguments (the first is its path), with a pipe on
// its standard input when withInput is set; false with the reason when it
// cannot be started.
bool startFfmpeg(FfmpegEncoder& encoder, const std::vector<std::string>& arguments, bool withInput,
                 std::string& reason);
// Closes the input (if still open) and waits for ffmpeg; true when it
// exited with 0, otherwise the reason is its last message.
bool finishFfmpeg(FfmpegEncoder& encoder, std::string& reason);
// Ends ffmpeg at once (from anywhere, a signal handler included).
void killFfmpeg(pid_t pid);
