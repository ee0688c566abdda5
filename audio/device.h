// The wave-out device that loops the block ring, and the three flags
// between the main thread and the streaming thread. Only the intro (and its
// tests) play through a device; the tools mix without one.
#pragma once

#include <atomic>

#include "platform/platform.h"

struct AudioDevice {
    platform::WaveOut device;              // keeps its value after audioClose
    platform::Thread thread;               // the streaming thread; null when there is none
    std::atomic<bool> stopRequested;       // main to thread: leave the loop
    std::atomic<bool> mixing;              // thread to main: a block is being filled
    std::atomic<bool> threadExited{true};  // thread to main: no thread inside its loop
};

extern AudioDevice audioDevice;

// Closes any earlier device, opens the default one at rate and sets up
// what mixing needs (audioConfigure); false when the device does not open.
bool audioOpen(int32_t rate);
// Resets and closes the device, then releases the buffer it looped.
void audioClose();
