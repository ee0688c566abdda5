/*
 * Plays the embedded song into the audio ring without a device and hands each block to a sink
 * until the run's length in frames is reached. The ring is global audio state, so configuring,
 * resetting and premixing must come, in that order, before the first block is read. The WAV
 * variant runs the same mix with a sink that writes to the file and stops at its first failure.
 */
#include "tools/capture/soundtrack.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "audio/output.h"
#include "audio/playback.h"
#include "replay/loader.h"
#include "replay/memfile.h"
#include "replay/reset.h"
#include "replay/song.h"
#include "shell/intro.h"
#include "shell/tick_clock.h"
#include "tools/common/wav_file.h"

// Widened before multiplying: at 44100 Hz a 32-bit product would overflow from 48,696 ticks on.
int64_t soundtrackFrames() { return static_cast<int64_t>(runLength()) * soundtrackRate / tickRate; }

bool mixSoundtrack(const std::function<bool(const int16_t*, int64_t)>& sink, std::string& reason) {
    const int64_t total = soundtrackFrames();
    memfileOpenEmbedded();
    Song* song = songLoadCurrent(&reason);
    if (song == nullptr) {
        reason = "the embedded song does not load: " + reason;
        return false;
    }
    audioConfigure(soundtrackRate);
    // The start of playback pre-mixes the whole ring, as the intro does; its
    // blocks are the first two seconds, then each refill follows in order.
    replayReset(*song);
    playbackPremix(*song);
    const BlockRing& ring = audioOutput.ring;
    int64_t written = 0;
    bool going = true;
    auto hand = [&](int32_t block) {
        // The last block is cut to what is left: with 100 frames to go, 100 are handed on, not the
        // whole block.
        const int64_t frames = std::min<int64_t>(ring.blockFrames, total - written);
        going = sink(ring.pcm + static_cast<size_t>(block) * ring.blockFrames * 2, frames);
        written += frames;
    };
    for (int32_t block = 0; block < ring.blockCount && written < total && going; ++block) {
        hand(block);
    }
    while (written < total && going) {
        // Taken before the fill, so that the block handed on is the one that was next to be
        // written.
        const int32_t block = ring.writeBlock;
        fillBlock();
        hand(block);
    }
    playbackRelease();
    playbackReleasePcm();
    songFree(song);
    if (!going) reason = "the soundtrack's output stopped";
    return going;
}

bool mixSoundtrackToWav(WavFile& wav, std::string& reason) {
    auto sink = [&](const int16_t* samples, int64_t frames) {
        wavWrite(wav, samples, static_cast<uint64_t>(frames));
        return !wav.failed;
    };
    if (!mixSoundtrack(sink, reason)) {
        // A song that fails to load leaves the file unfailed and keeps its own reason.
        if (wav.failed) {
            reason = "cannot write " + wav.output.target + ": " + std::strerror(wav.error);
        }
        wavDiscard(wav);
        return false;
    }
    if (!wavComplete(wav)) {
        reason = "cannot write " + wav.output.target + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
