// What the offscreen backend lets its users (the capture tool and the tests)
// set and see: a counter, the display modes the "driver" accepts, a source of
// window messages, the wave-out device, and a record of what the intro did.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace offscreen {

struct Control {
    bool counterAvailable = true;
    int64_t frequency = 1000000000;    // counts per second
    std::function<int64_t()> counter;  // empty: the steady clock, in nanoseconds
    std::function<bool(int32_t bitsPerPixel)> acceptDisplayMode;  // empty: every mode
    // After the posted queue; empty: none. What it writes counts only when it
    // returns true.
    std::function<bool(platform::Message&)> nextMessage;
    bool audioAvailable = true;              // whether openWaveOut succeeds
    std::function<uint32_t()> wavePosition;  // empty: bytes played since the write, by the clock
};

struct Record {
    std::vector<int32_t> displayModeAttempts;  // bits per pixel of each attempt, in order
    int32_t displayRestores = 0;
    int32_t cursorShowCount = 0;  // ShowCursor's display counter: +1 show, -1 hide
    bool windowCreated = false;
    bool popup = false;
    std::string title;  // empty for a null title
    int32_t swaps = 0;
    int32_t waveOpens = 0;
    int32_t waveWrites = 0;
    int32_t waveResets = 0;
    int32_t waveCloses = 0;
};

extern Control control;
extern Record record;

// Back to the defaults, with an empty record.
void reset();

// The current GL picture, 640x480 RGB, top row first.
std::vector<uint8_t> readPixels();
// The picture the context draws into, as the last swap left it: 640x480
// RGBA, bottom row first, without reading it back (nullptr without a
// context).
const uint8_t* drawnPixels();

}  // namespace offscreen
