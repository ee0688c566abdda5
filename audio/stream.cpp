/*
 * Mixes a full ring, hands it to the device as a loop and creates a thread that polls the device's
 * byte count. Each refill first moves reportBlock on, so position queries follow the sound without
 * a lock. The stop raises stopRequested and waits for a running thread to leave before the mixing
 * buffers go.
 */
#include "audio/stream.h"

#include <cstdint>

#include "audio/device.h"
#include "audio/output.h"
#include "audio/playback.h"
#include "platform/platform.h"
#include "replay/reset.h"

bool audioStart(Song* song) {
    if (song == nullptr) {
        return false;
    }
    audioStop(song);
    replayReset(*song);
    playbackPremix(*song);
    BlockRing& ring = audioOutput.ring;
    // The device starts on block 0 and loops the whole ring.
    platform::writeWaveOutLooping(audioDevice.device, ring.pcm,
                                  static_cast<uint32_t>(ring.ringFrames) * 4);
    // audioStop above leaves stopRequested true; a thread created before this is cleared could end
    // at once.
    audioDevice.stopRequested = false;
    audioDevice.threadExited = false;
    audioDevice.thread = platform::createTimeCriticalThread(streamThread, nullptr);
    return true;
}

// Play 0 takes the last block as the one before it. With 100 blocks and play 1, blocks 99 and 0
// are due and the pass stops at 1.
bool refillDue(int32_t writeBlock, int32_t play, int32_t blockCount) {
    int32_t previous = play == 0 ? blockCount - 1 : play - 1;
    return writeBlock != play && (writeBlock <= previous || (previous == 0 && writeBlock != 1));
}

void takeDeviceReading(DeviceCount& count, uint32_t reading) {
    // Unsigned subtraction carries across the wrap: from 0xFFFFFF00 to 0x100 is a step of 0x200,
    // while a step back of 4 gives 0xFFFFFFFC and is dropped.
    uint32_t step = reading - count.last;
    if (step >= 0x80000000u) {
        return;
    }
    count.played += step;
    count.last = reading;
}

uint32_t streamThread(void*) {
    AudioDevice& device = audioDevice;
    BlockRing& ring = audioOutput.ring;
    DeviceCount count = {0, 0};
    while (!device.stopRequested) {
        takeDeviceReading(count, platform::getWaveOutPosition(device.device));
        // With 88400 ring frames and 884-frame blocks, 357136 bytes are frame 89284, which wraps
        // to 884, in block 1.
        uint64_t frames = count.played / 4;
        int32_t play = static_cast<int32_t>(frames % static_cast<uint64_t>(ring.ringFrames)) /
                       ring.blockFrames;
        while (refillDue(ring.writeBlock, play, ring.blockCount)) {
            int32_t next = ring.reportBlock + 1;
            ring.reportBlock = next < ring.blockCount ? next : 0;
            device.mixing = true;
            fillBlock();
            device.mixing = false;
        }
        platform::sleep(5);
    }
    device.threadExited = true;
    return 0;
}

bool audioStop(Song* song) {
    if (song == nullptr) {
        return false;
    }
    AudioDevice& device = audioDevice;
    device.stopRequested = true;
    while (device.mixing) {
    }
    if (device.thread != nullptr) {
        while (!device.threadExited) {
            platform::sleep(50);
        }
        device.thread = nullptr;
    }
    // While the device still loops the ring this reports it as playing,
    // which changes nothing.
    platform::unprepareWaveOut(device.device);
    playbackRelease();
    return true;
}

int32_t audioGetPosition() {
    const BlockRing& ring = audioOutput.ring;
    if (ring.positions == nullptr) {
        return 0;
    }
    // The thread moves reportBlock on before it rewrites the entry it has
    // left, so an entry read while reportBlock still names its block is the
    // one recorded for that block, not its replacement.
    int32_t block = ring.reportBlock;
    while (true) {
        int32_t heard = ring.positions[block].orderRow.load(std::memory_order_acquire);
        int32_t now = ring.reportBlock;
        if (now == block) {
            return heard;
        }
        block = now;
    }
}

// Each half loads the position anew, so separate calls for order and row may come from two
// different blocks.
int32_t audioGetOrder() { return audioGetPosition() >> 8; }

int32_t audioGetRow() { return audioGetPosition() & 0xFF; }
