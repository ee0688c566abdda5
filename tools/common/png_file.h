// Writing a picture as an 8-bit RGB PNG file, for the tools that render,
// whole or not at all (a PendingFile).
#pragma once

#include <cstdint>
#include <string>

struct PendingFile;

// rgb holds height rows of width pixels, top row first. Writes the picture
// into the pending file made for it and puts it in place; false with the
// reason when anything failed, the pending file then removed.
bool commitRgbPng(PendingFile& file, int32_t width, int32_t height, const uint8_t* rgb,
                  std::string& reason);
// The same into a pending file of its own for path.
bool writeRgbPng(const std::string& path, int32_t width, int32_t height, const uint8_t* rgb,
                 std::string& reason);
