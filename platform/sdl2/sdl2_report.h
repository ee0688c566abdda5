// Why the intro cannot start as it was built, said once on standard error
// with the way out. The exit status stays the shell's; this only says why.
#pragma once

namespace sdl2 {

enum class Trouble {
    noDisplay,      // SDL found no video driver that shows anything
    noGlContext,    // no OpenGL window or context on the display
    noAudioDevice,  // SDL's audio could not start or open a device
};

// One line per trouble, the first time it is met. A missing GL context is
// not reported after a missing display, which is its reason.
void report(Trouble trouble);

// Without a window or a GL context nothing the intro draws has anywhere to
// go, and the first texture upload would crash in GLU: the process ends
// here, with the status of a display that cannot be set (-1), after the
// trouble's line.
[[noreturn]] void endWithoutWindow(Trouble trouble);

}  // namespace sdl2
