// The intro's picture in a full-screen window larger than it: the intro
// draws into a framebuffer of the picture's size that belongs to this
// backend (its viewport, clears and line widths untouched), and the buffer
// swap scales that framebuffer onto the window, to the largest centred
// rectangle of the picture's shape with black bars beside or above it.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace sdl2 {

struct PictureRect {
    int32_t x, y, width, height;  // in the window's pixels, from its lower-left corner
};

// The largest rectangle of the picture's shape that fits the window, centred
// (an odd pixel left over goes to the right or top bar).
inline PictureRect scaledPictureRect(int32_t windowWidth, int32_t windowHeight,
                                     int32_t pictureWidth, int32_t pictureHeight) {
    PictureRect rect{0, 0, windowWidth, windowHeight};
    const int64_t across = int64_t{windowWidth} * pictureHeight;
    const int64_t down = int64_t{windowHeight} * pictureWidth;
    if (across > down) {
        rect.width = static_cast<int32_t>(down / pictureHeight);
    } else {
        rect.height = static_cast<int32_t>(across / pictureWidth);
    }
    rect.x = (windowWidth - rect.width) / 2;
    rect.y = (windowHeight - rect.height) / 2;
    return rect;
}

// Makes the framebuffer and binds it, on the current context. False when
// the GL has no framebuffer objects with blits (the intro then draws into
// the window itself, unscaled).
bool startScaledPicture(int32_t pictureWidth, int32_t pictureHeight);
bool scaledPictureActive();

// Instead of the plain swap while the picture is scaled.
void swapScaledPicture(SDL_Window* window);

}  // namespace sdl2
