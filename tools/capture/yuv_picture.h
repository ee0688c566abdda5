// The pictures as the offscreen context drew them (RGBA, bottom row first)
// turned into the yuv420p pictures the video encoder takes, by ffmpeg's
// scaler, in the process that rendered them: the conversion runs in every
// render process at once instead of in the encoder's one input thread, and
// reads the context's own picture, which is not read back first. Built
// without the scaler, the pictures go to the encoder as RGB.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/picture_size.h"
#include "tools/capture/intro_frames.h"

struct SwsContext;

struct YuvConverter {
    SwsContext* context = nullptr;
};

#if INVTRO_CAPTURE_SWSCALE
constexpr bool renderersConvert = true;
#else
constexpr bool renderersConvert = false;
#endif

// Bytes of one yuv420p picture: the luma plane, then both chroma planes at
// half the size each way.
constexpr size_t yuvPictureBytes = size_t{pictureWidth} * pictureHeight * 3 / 2;
// What the render processes hand the encoder: its pixel format and bytes.
constexpr const char* sentPixelFormat = renderersConvert ? "yuv420p" : "rgb24";
constexpr size_t sentPictureBytes = renderersConvert ? yuvPictureBytes : rgbPictureBytes;

// False without the scaler.
bool yuvConverterCreate(YuvConverter& converter);
void yuvConverterFree(YuvConverter& converter);
// rgba: the picture as drawn, bottom row first; yuv: yuvPictureBytes, top
// row first.
void yuvFromDrawn(YuvConverter& converter, const uint8_t* rgba, uint8_t* yuv);
