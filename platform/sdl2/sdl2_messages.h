// SDL's events as Windows messages: the SDL2 backend's peekMessage and
// translateMessage, and the window the messages are addressed to.
#pragma once

#include "platform/platform.h"

namespace sdl2 {

// The main window's handle once it exists; until then messages carry null.
extern platform::Window messageWindow;

}  // namespace sdl2
