// The intro on the offscreen context: its start-up without sound, and the
// frame it shows at a chosen tick, drawn by its own frame code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/picture_size.h"

// Bytes of one RGB picture.
constexpr size_t rgbPictureBytes = size_t{pictureWidth} * pictureHeight * 3;

// The intro's start-up, silent and windowed, on the offscreen context, with
// the settings in place (language, antialias and allPages as chosen; with
// allPages the font is built from the extended glyph set).
void startIntroOffscreen();
// Draws the frame of tick into the offscreen picture and returns it, RGB,
// top row first.
std::vector<uint8_t> drawTick(int32_t tick);
// Draws the frame of tick and returns the offscreen context's own picture
// (RGBA, bottom row first, as offscreen::drawnPixels), valid until the next.
const uint8_t* drawTickInPlace(int32_t tick);
// The scene and its textures, as the intro releases them.
void stopIntroOffscreen();

// A capture at fps frames per second covers the run's ticks (2000, or the
// whole invitation's with allPages) with ceil(ticks x fps / 70) frames;
// frame k shows tick floor(k x 70 / fps).
int32_t captureFrameCount(int32_t fps);
int32_t frameTick(int32_t frame, int32_t fps);
