/*
 * Streams 16-bit stereo samples into a pending WAV file whose length is unknown until the end.
 * wavCreate writes a header for zero frames, wavWrite appends and counts, and wavComplete seeks
 * back to overwrite the header with the real sizes. The first failure is kept in the WavFile,
 * stops further writing and is reported by wavComplete or wavFinish.
 */
#include "tools/common/wav_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/little_endian.h"

namespace {

constexpr size_t writeBufferBytes = size_t{1} << 20;

void header(uint8_t* h, int32_t rate, uint64_t frames) {
    uint64_t bytes = frames * 4;
    // The RIFF size field holds 36 + dataBytes, so dataBytes stops at 4294967259 to keep that sum
    // within 32 bits; 1073741814 frames still fit exactly.
    uint32_t dataBytes = bytes > 0xFFFFFFFFu - 36 ? 0xFFFFFFFFu - 36 : static_cast<uint32_t>(bytes);
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, 2);  // stereo
    put32(h + 24, static_cast<uint32_t>(rate));
    put32(h + 28, static_cast<uint32_t>(rate) * 4);
    put16(h + 32, 4);
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
}

}  // namespace

bool wavCreate(WavFile& wav, const std::string& target, int32_t rate) {
    wav.rate = rate;
    std::string reason;
    if (!pendingCreate(wav.output, target, reason)) {
        return false;
    }
    wav.file = wav.output.stream;
    // glibc takes the size only with a buffer of the caller's: given none,
    // it keeps its own of one disk block (4 KB), a write call per block.
    wav.buffer.reset(new char[writeBufferBytes]);
    // Must come before the first write to the stream.
    std::setvbuf(wav.file, wav.buffer.get(), _IOFBF, writeBufferBytes);
    uint8_t h[44];
    header(h, rate, 0);
    // A failed header write still returns true here; wavComplete reports it.
    wav.failed = std::fwrite(h, 1, sizeof h, wav.file) != sizeof h;
    wav.error = wav.failed ? errno : 0;
    return true;
}

void wavWrite(WavFile& wav, const int16_t* samples, uint64_t frames) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
                  "WAV samples are written as they lie in memory");
    if (frames == 0 || wav.failed) {
        return;
    }
    // An item is one 4-byte stereo frame, so the result compares directly with frames.
    if (std::fwrite(samples, 4, frames, wav.file) != frames) {
        wav.failed = true;
        wav.error = errno;
    }
    wav.frames += frames;
}

bool wavComplete(WavFile& wav) {
    uint8_t h[44];
    header(h, wav.rate, wav.frames);
    if (!wav.failed) {
        wav.failed = std::fseek(wav.file, 0, SEEK_SET) != 0 ||
                     std::fwrite(h, 1, sizeof h, wav.file) != sizeof h ||
                     std::fflush(wav.file) != 0;
        if (wav.failed) wav.error = errno;
    }
    if (wav.failed) {
        // Kept across wavDiscard, whose cleanup may change errno.
        const int error = wav.error != 0 ? wav.error : EIO;
        wavDiscard(wav);
        errno = error;
        return false;
    }
    return true;
}

bool wavFinish(WavFile& wav) {
    std::string reason;
    if (!wavComplete(wav)) return false;
    wav.file = nullptr;
    return pendingCommit(wav.output, reason);
}

void wavDiscard(WavFile& wav) {
    wav.file = nullptr;
    pendingDiscard(wav.output);
}
