/*
 * Carries whole blocks through descriptors, looping until the byte count is used up, because one
 * call may transfer less. Each loop retries after EINTR and gives up on any other failure.
 */
#include "tools/capture/pipe_io.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

bool writeAll(int fd, const void* data, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (bytes > 0) {
        const ssize_t put = write(fd, p, bytes);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        p += put;
        bytes -= static_cast<size_t>(put);
    }
    return true;
}

bool readAll(int fd, void* data, size_t bytes) {
    auto* p = static_cast<uint8_t*>(data);
    while (bytes > 0) {
        const ssize_t got = read(fd, p, bytes);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // Zero marks a plain end of input, so the caller can tell it from an error.
            if (got == 0) errno = 0;
            return false;
        }
        p += got;
        bytes -= static_cast<size_t>(got);
    }
    return true;
}

namespace {

bool copyAll(int from, int to, size_t bytes) {
    std::vector<uint8_t> buffer(bytes);
    return readAll(from, buffer.data(), bytes) && writeAll(to, buffer.data(), bytes);
}

}  // namespace

bool moveAll(int from, int to, size_t bytes) {
    while (bytes > 0) {
        const ssize_t moved = splice(from, nullptr, to, nullptr, bytes, SPLICE_F_MOVE);
        if (moved < 0 && errno == EINTR) continue;
        // Splice cannot serve these descriptors, so the rest is copied. Only the remainder goes:
        // with 3000 of 5000 bytes moved, copyAll gets 2000.
        if (moved < 0 && errno == EINVAL) return copyAll(from, to, bytes);
        if (moved <= 0) {
            if (moved == 0) errno = 0;
            return false;
        }
        bytes -= static_cast<size_t>(moved);
    }
    return true;
}
