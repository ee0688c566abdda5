// Writing a picture as an 8-bit RGB PNG file, for the tools that render.
#pragma once

#include <cstdint>

// rgb holds height rows of width pixels, top row first. False when the file
// cannot be written.
bool writeRgbPng(const char* path, int32_t width, int32_t height, const uint8_t* rgb);
