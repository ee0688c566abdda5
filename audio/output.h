// The wave-out device, the output state with its rate-derived constants, and
// the looping block ring that the device plays.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/platform.h"

struct Song;

// What was mixed into one block: where the song stood at the block's end.
// The streaming thread writes entries while the main thread reads the one
// at reportBlock, so each field is read and written whole.
struct PositionEntry {
    std::atomic<uint8_t> order;
    std::atomic<uint8_t> row;
    std::atomic<int32_t> elapsedMs;
};

// The buffer the device loops, cut into equal blocks refilled from behind.
struct BlockRing {
    int32_t blockFrames;       // rate x 20 / 1000, rounded up to a multiple of 4
    int32_t ringFrames;        // (bufferMs / 20) x blockFrames x 2
    int32_t blockCount;        // ringFrames / blockFrames
    int16_t* pcm;              // ringFrames interleaved stereo frames, played by the device
    float* mix;                // ringFrames interleaved stereo float frames, 16-byte aligned
    void* mixAllocation;       // the block mix lies in
    PositionEntry* positions;  // one per block
    int32_t writeBlock;        // next block to fill
    std::atomic<int32_t> reportBlock;  // block whose entry the position queries return
};

struct AudioOutput {
    platform::WaveOut device;
    int32_t rate;         // Hz
    float invRate;        // 1 / rate
    int32_t rampLength;   // volume ramp in frames: rate x 128 / 44100
    float invRampLength;  // 1 / rampLength
    BlockRing ring;
    Song* song;  // being played; null when stopped
    platform::Thread thread;
    std::atomic<bool> stopRequested;       // main to thread: leave the loop
    std::atomic<bool> mixing;              // thread to main: a block is being filled
    std::atomic<bool> threadExited{true};  // thread to main: no thread inside its loop
};

extern AudioOutput audioOutput;

// Half the ring's length in milliseconds; the ring holds twice this.
constexpr int32_t bufferMs = 1000;

// Closes any earlier device, opens the default one at rate and sets up
// what mixing needs (audioConfigure); false when the device does not open.
bool audioOpen(int32_t rate);
// Resets and closes the device, then releases the buffer it looped.
void audioClose();
// What mixing needs without a device: the rate and its constants, the ring
// sizes, and the voice table cleared (every step 1.0).
void audioConfigure(int32_t rate);
