// The output state that mixing needs: the rate and the constants derived
// from it, and the looping block ring that the block filling mixes into.
// The device that plays the ring is audio/device.h, a layer above.
#pragma once

#include <atomic>
#include <cstdint>

struct Song;

// The rate the intro plays at (and the capture tool's soundtrack, and
// xmrender's default): the rate at which the volume ramp is 128 frames long.
constexpr int32_t outputRate = 44100;

// What was mixed into one block: where the song stood at the block's end.
// The streaming thread rewrites entries while the main thread reads the one
// at reportBlock. Order and row share one word, so a reader takes both from
// one load.
struct PositionEntry {
    std::atomic<uint16_t> orderRow;  // order x 256 + row, each its low 8 bits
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
    int32_t rate;         // Hz
    float invRate;        // 1 / rate
    int32_t rampLength;   // volume ramp in frames: rate x 128 / outputRate
    float invRampLength;  // 1 / rampLength
    BlockRing ring;
    Song* song;  // being played; null when stopped
};

extern AudioOutput audioOutput;

// Half the ring's length in milliseconds; the ring holds twice this.
constexpr int32_t bufferMs = 1000;

// What mixing needs, with or without a device: the rate and its constants,
// the ring sizes, and the voice table cleared (every step 1.0).
void audioConfigure(int32_t rate);
