#include "tools/common/wav_file.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr size_t writeBufferBytes = size_t{1} << 20;

void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, uint32_t v) {
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

void header(uint8_t* h, int32_t rate, uint64_t frames) {
    uint64_t bytes = frames * 4;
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

// Moves the finished file onto its target, replacing one that exists (which
// a rename does not do on Windows).
bool replaceTarget(const std::string& from, const std::string& to) {
#ifdef _WIN32
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

}  // namespace

bool wavCreate(WavFile& wav, const std::string& target, int32_t rate) {
    wav.target = target;
    wav.rate = rate;
    std::string pattern = target + ".XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0) {
        return false;
    }
#ifndef _WIN32
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
#endif
    wav.temporary = pattern;
    wav.file = fdopen(fd, "wb");
    if (wav.file == nullptr) {
        close(fd);
        unlink(wav.temporary.c_str());
        return false;
    }
    // glibc takes the size only with a buffer of the caller's: given none,
    // it keeps its own of one disk block (4 KB), a write call per block.
    wav.buffer.reset(new char[writeBufferBytes]);
    std::setvbuf(wav.file, wav.buffer.get(), _IOFBF, writeBufferBytes);
    uint8_t h[44];
    header(h, rate, 0);
    wav.failed = std::fwrite(h, 1, sizeof h, wav.file) != sizeof h;
    return true;
}

void wavWrite(WavFile& wav, const int16_t* samples, uint64_t frames) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
                  "WAV samples are written as they lie in memory");
    if (frames == 0 || wav.failed) {
        return;
    }
    if (std::fwrite(samples, 4, frames, wav.file) != frames) {
        wav.failed = true;
    }
    wav.frames += frames;
}

bool wavFinish(WavFile& wav) {
    uint8_t h[44];
    header(h, wav.rate, wav.frames);
    if (!wav.failed) {
        wav.failed = std::fseek(wav.file, 0, SEEK_SET) != 0 ||
                     std::fwrite(h, 1, sizeof h, wav.file) != sizeof h;
    }
    if (std::fclose(wav.file) != 0) {
        wav.failed = true;
    }
    wav.file = nullptr;
    if (wav.failed || !replaceTarget(wav.temporary, wav.target)) {
        unlink(wav.temporary.c_str());
        return false;
    }
    return true;
}

void wavDiscard(WavFile& wav) {
    if (wav.file != nullptr) {
        std::fclose(wav.file);
        wav.file = nullptr;
    }
    unlink(wav.temporary.c_str());
}
