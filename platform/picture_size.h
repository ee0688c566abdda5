// The size of the intro's picture: its window's inner size, the full-screen
// mode it asks for and the offscreen buffer the capture tool and the tests
// draw into.
#pragma once

#include <cstdint>

constexpr int32_t pictureWidth = 640;
constexpr int32_t pictureHeight = 480;
