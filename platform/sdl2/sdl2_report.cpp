/*
 * Prints a trouble's line on standard error and remembers it in a per-process flag, so callers may
 * report as often as they like. The fatal path goes through the same report, then exits whether or
 * not a line was printed.
 */
#include "platform/sdl2/sdl2_report.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace sdl2 {

namespace {
bool displayReported = false;
bool glReported = false;
bool audioReported = false;
}  // namespace

void report(Trouble trouble) {
    const char* why;
    switch (trouble) {
        case Trouble::noDisplay:
            if (displayReported) return;
            displayReported = true;
            std::fputs(
                "invtro: no display; run it on an X11 or Wayland desktop, or headless under "
                "xvfb-run\n",
                stderr);
            return;
        case Trouble::noGlContext:
            if (displayReported || glReported) return;
            glReported = true;
            // SDL keeps one message per thread and returns an empty string, not null, when none is
            // set, hence the test of the first character below.
            why = SDL_GetError();
            std::fprintf(stderr,
                         "invtro: no OpenGL context on this display (%s); install Mesa's drivers "
                         "(libgl1-mesa-dri), or run it under xvfb-run\n",
                         *why != 0 ? why : "SDL gives no reason");
            return;
        case Trouble::noAudioDevice:
            if (audioReported) return;
            audioReported = true;
            std::fputs(
                "invtro: no audio device; build with -DINVTRO_SOUND=OFF for a silent intro, or run "
                "with SDL_AUDIODRIVER=disk\n",
                stderr);
            return;
    }
}

void endWithoutWindow(Trouble trouble) {
    report(trouble);
    // The shell sees 255, the low eight bits of -1.
    std::exit(-1);
}

}  // namespace sdl2
