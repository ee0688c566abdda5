// The capture's progress on standard error: on a terminal a bar with the
// frames done, the frames per second and the time left, redrawn at most ten
// times a second; elsewhere nothing until the one-line summary at the end.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

struct FrameProgress {
    bool terminal = false;
    int32_t total = 0;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point shown;
    bool drawn = false;
};

void progressStart(FrameProgress& progress, int32_t total);
void progressUpdate(FrameProgress& progress, int32_t done);
// Seconds since the start.
double progressSeconds(const FrameProgress& progress);
// Clears the bar; with a summary, prints it as the last line.
void progressEnd(FrameProgress& progress, const std::string& summary);
