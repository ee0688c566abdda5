/*
 * Encodes 8-bit RGB rows with libpng into a pending file's stream, then commits or discards that
 * file. A libpng error jumps back into encode, which returns false, and commitRgbPng then builds
 * the reason from errno. writeRgbPng creates the pending file first.
 */
#include "tools/common/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "tools/common/pending_file.h"

namespace {

// libpng's own handlers print their message; the caller says what failed.
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

// False when libpng gave up (the stream's error then tells why).
bool encode(std::FILE* file, int32_t width, int32_t height, const uint8_t* rgb) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // A libpng error further down returns here with a nonzero value, so this branch frees the
    // structs after failed creation and failed encoding alike.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y) {
        // Widening y first avoids 32-bit overflow: row 29999 at width 30000 starts at byte
        // 2699910000.
        png_write_row(png, rgb + static_cast<size_t>(y) * width * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool commitRgbPng(PendingFile& file, int32_t width, int32_t height, const uint8_t* rgb,
                  std::string& reason) {
    errno = 0;
    if (!encode(file.stream, width, height, rgb) || std::ferror(file.stream) != 0) {
        // Saved before pendingDiscard, which may change errno; EIO covers a failure that set none.
        const int error = errno != 0 ? errno : EIO;
        pendingDiscard(file);
        reason = "cannot write " + file.target + ": " + std::strerror(error);
        errno = error;
        return false;
    }
    return pendingCommit(file, reason);
}

bool writeRgbPng(const std::string& path, int32_t width, int32_t height, const uint8_t* rgb,
                 std::string& reason) {
    PendingFile file;
    return pendingCreate(file, path, reason) && commitRgbPng(file, width, height, rgb, reason);
}
