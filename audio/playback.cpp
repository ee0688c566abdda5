#include "audio/playback.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "audio/mixer.h"
#include "audio/output.h"
#include "audio/voice.h"
#include "platform/platform.h"
#include "replay/arith.h"
#include "replay/channel.h"
#include "replay/song.h"

namespace {

// The tempo constants, as the single-precision values they are kept in.
constexpr float bpmScale = 0.4f;
constexpr float msScale = 0.001f;
constexpr float secondMs = 1000.0f;

void allocateRing(BlockRing& ring) {
    size_t frames = static_cast<size_t>(ring.ringFrames);
    delete[] ring.positions;
    ring.positions = new PositionEntry[static_cast<size_t>(ring.blockCount)]();
    std::free(ring.pcm);
    ring.pcm = static_cast<int16_t*>(std::calloc(frames * 2, sizeof(int16_t)));
    std::free(ring.mixAllocation);
    ring.mixAllocation = std::calloc(1, frames * 2 * sizeof(float) + 256);
    uintptr_t aligned = (reinterpret_cast<uintptr_t>(ring.mixAllocation) + 15) & ~uintptr_t{15};
    ring.mix = reinterpret_cast<float*>(aligned);
}

}  // namespace

void audioSetBpm(Song& song, int32_t bpm) {
    song.bpm = bpm;
    double seconds = 1000.0 / (bpm * static_cast<double>(bpmScale));
    song.samplesPerTick = truncToInt32(seconds * audioOutput.rate * static_cast<double>(msScale));
}

void fillBlock() {
    AudioOutput& out = audioOutput;
    BlockRing& ring = out.ring;
    Song& song = *out.song;
    int32_t b = ring.writeBlock;
    float* block = ring.mix + static_cast<size_t>(b) * ring.blockFrames * 2;
    std::memset(block, 0, static_cast<size_t>(ring.blockFrames) * 2 * sizeof(float));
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
    entry.order.store(static_cast<uint8_t>(song.order), std::memory_order_relaxed);
    entry.row.store(static_cast<uint8_t>(song.row), std::memory_order_relaxed);
    entry.elapsedMs.store(song.elapsedMs, std::memory_order_relaxed);
    song.tickSamplesLeft = left;
    pcm16FromMix(ring.pcm + static_cast<size_t>(b) * ring.blockFrames * 2, block, ring.blockFrames);
    ring.writeBlock = b + 1 < ring.blockCount ? b + 1 : 0;
}

void replayReset(Song& song) {
    song.globalVolume = song.initialGlobalVolume;
    song.nextOrder = -1;
    song.nextRow = -1;
    song.speed = song.defaultSpeed;
    song.row = 0;
    song.order = 0;
    song.tickSamplesLeft = 0;
    song.tick = 0;
    song.elapsedMs = 0;
    song.restartOrder = 1;
    audioSetBpm(song, song.defaultBpm);
    for (int32_t i = 0; i < song.channelCount && i < maxChannels; ++i) {
        channels[i] = Channel{};
        channels[i].voice = &voices[i];
        channels[i].voiceIndex = i;
    }
    audioOutput.song = &song;
}

bool playbackReset(Song* song) {
    if (song == nullptr) {
        return false;
    }
    replayReset(*song);
    BlockRing& ring = audioOutput.ring;
    allocateRing(ring);
    ring.reportBlock = 0;
    ring.writeBlock = 0;
    do {
        fillBlock();
    } while (ring.writeBlock != 0);
    return true;
}

bool audioStart(Song* song) {
    if (song == nullptr) {
        return false;
    }
    audioStop(song);
    playbackReset(song);
    AudioOutput& out = audioOutput;
    BlockRing& ring = out.ring;
    // The device starts on block 0 and loops the whole ring.
    platform::writeWaveOutLooping(out.device, ring.pcm, static_cast<uint32_t>(ring.ringFrames) * 4);
    out.stopRequested = false;
    out.threadExited = false;
    out.thread = platform::createTimeCriticalThread(streamThread, nullptr);
    return true;
}

bool refillDue(int32_t writeBlock, int32_t play, int32_t blockCount) {
    int32_t previous = play == 0 ? blockCount - 1 : play - 1;
    return writeBlock != play && (writeBlock <= previous || (previous == 0 && writeBlock != 1));
}

uint32_t streamThread(void*) {
    AudioOutput& out = audioOutput;
    BlockRing& ring = out.ring;
    // The device counts bytes in 32 bits, which wrap after about 6.8 hours
    // at 44100 Hz; carried on in 64 bits the play block does not jump there.
    uint64_t played = 0;
    uint32_t lastPosition = 0;
    while (!out.stopRequested) {
        uint32_t position = platform::getWaveOutPosition(out.device);
        played += static_cast<uint32_t>(position - lastPosition);
        lastPosition = position;
        uint64_t frames = played / 4;
        int32_t play = static_cast<int32_t>(frames % static_cast<uint64_t>(ring.ringFrames)) /
                       ring.blockFrames;
        while (refillDue(ring.writeBlock, play, ring.blockCount)) {
            int32_t next = ring.reportBlock + 1;
            ring.reportBlock = next < ring.blockCount ? next : 0;
            out.mixing = true;
            fillBlock();
            out.mixing = false;
        }
        platform::sleep(5);
    }
    out.threadExited = true;
    return 0;
}

bool audioStop(Song* song) {
    if (song == nullptr) {
        return false;
    }
    AudioOutput& out = audioOutput;
    out.stopRequested = true;
    while (out.mixing) {
    }
    if (out.thread != nullptr) {
        while (!out.threadExited) {
            platform::sleep(50);
        }
        out.thread = nullptr;
    }
    std::free(out.ring.mixAllocation);
    out.ring.mixAllocation = nullptr;
    out.ring.mix = nullptr;
    // While the device still loops the ring this reports it as playing,
    // which changes nothing.
    platform::unprepareWaveOut(out.device);
    out.song = nullptr;
    delete[] out.ring.positions;
    out.ring.positions = nullptr;
    return true;
}

int32_t audioGetOrder() {
    const BlockRing& ring = audioOutput.ring;
    if (ring.positions == nullptr) {
        return 0;
    }
    return ring.positions[ring.reportBlock].order.load(std::memory_order_relaxed);
}

int32_t audioGetRow() {
    const BlockRing& ring = audioOutput.ring;
    if (ring.positions == nullptr) {
        return 0;
    }
    return ring.positions[ring.reportBlock].row.load(std::memory_order_relaxed);
}
