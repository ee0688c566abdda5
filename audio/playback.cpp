/*
 * Mixes the song into the ring block by block, running the song's tick function whenever the
 * previous tick's frames are used up. Each fill clears its floats, adds the voices and converts
 * the result to PCM, leaving the song position in the block's entry. The premix allocates the
 * buffers and fills one full turn; later fills go on from the writeBlock and tickSamplesLeft it
 * left.
 */
#include "audio/playback.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "audio/mixer.h"
#include "audio/output.h"
#include "base/arith.h"
#include "replay/song.h"

namespace {

// Milliseconds per second, as the single-precision value it is kept in.
constexpr float secondMs = 1000.0f;

// Frees what an earlier run left before allocating; after playbackRelease that is only the pcm.
void allocateRing(BlockRing& ring) {
    size_t frames = static_cast<size_t>(ring.ringFrames);
    delete[] ring.positions;
    ring.positions = new PositionEntry[static_cast<size_t>(ring.blockCount)]();
    std::free(ring.pcm);
    ring.pcm = static_cast<int16_t*>(std::calloc(frames * 2, sizeof(int16_t)));
    std::free(ring.mixAllocation);
    ring.mixAllocation = std::calloc(1, frames * 2 * sizeof(float) + 256);
    // Rounding up skips at most 15 of the 256 spare bytes; free still needs the unrounded
    // mixAllocation.
    uintptr_t aligned = (reinterpret_cast<uintptr_t>(ring.mixAllocation) + 15) & ~uintptr_t{15};
    ring.mix = reinterpret_cast<float*>(aligned);
}

}  // namespace

void fillBlock() {
    AudioOutput& out = audioOutput;
    BlockRing& ring = out.ring;
    Song& song = *out.song;
    int32_t b = ring.writeBlock;
    float* block = ring.mix + static_cast<size_t>(b) * ring.blockFrames * 2;
    std::memset(block, 0, static_cast<size_t>(ring.blockFrames) * 2 * sizeof(float));
    // Ticks span blocks: from 0 left, with 882-frame ticks, an 884-frame block takes one tick and
    // 2 frames of the next, leaving 880.
    int32_t left = song.tickSamplesLeft;
    int32_t done = 0;
    while (done < ring.blockFrames) {
        if (left == 0) {
            song.tickFunction(song);
            left =
                song.samplesPerTick;  // read after the tick: a tempo change sets this tick's length
        }
        int32_t piece = left;
        if (ring.blockFrames - done < piece) {
            piece = ring.blockFrames - done;
        }
        mixVoices(block + 2 * done, piece);
        song.elapsedMs +=
            truncToInt32(piece * static_cast<double>(out.invRate) * static_cast<double>(secondMs));
        done += piece;
        left -= piece;
    }
    PositionEntry& entry = ring.positions[b];
    entry.elapsedMs.store(song.elapsedMs, std::memory_order_relaxed);
    // Released after reportBlock has moved past this block (see audioGetPosition).
    entry.orderRow.store(static_cast<uint16_t>((song.order & 0xFF) << 8 | (song.row & 0xFF)),
                         std::memory_order_release);
    song.tickSamplesLeft = left;
    pcm16FromMix(ring.pcm + static_cast<size_t>(b) * ring.blockFrames * 2, block, ring.blockFrames);
    ring.writeBlock = b + 1 < ring.blockCount ? b + 1 : 0;
}

void playbackPremix(Song& song) {
    audioOutput.song = &song;
    BlockRing& ring = audioOutput.ring;
    allocateRing(ring);
    ring.reportBlock = 0;
    ring.writeBlock = 0;
    // writeBlock is 0 both before the first fill and after the last, so the test has to follow the
    // fill.
    do {
        fillBlock();
    } while (ring.writeBlock != 0);
}

void playbackRelease() {
    BlockRing& ring = audioOutput.ring;
    std::free(ring.mixAllocation);
    ring.mixAllocation = nullptr;
    ring.mix = nullptr;
    audioOutput.song = nullptr;
    delete[] ring.positions;
    ring.positions = nullptr;
}

void playbackReleasePcm() {
    std::free(audioOutput.ring.pcm);
    audioOutput.ring.pcm = nullptr;
}
