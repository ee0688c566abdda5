// The Linux desktop backend of the platform seam, on SDL2: SDL's window and
// GL context stand in for the Win32 window and WGL. SDL's events are turned
// into Windows messages in sdl2_messages.cpp, the wave-out device is an SDL
// audio device in sdl2_audio.cpp, and a full screen larger than the picture
// shows it scaled through sdl2_picture.cpp.
#include <SDL.h>

#include <cstring>

#include "platform/emulated_messages.h"
#include "platform/platform.h"
#include "platform/sdl2/sdl2_messages.h"
#include "platform/sdl2/sdl2_picture.h"
#include "platform/sdl2/sdl2_report.h"
#include "platform/thread_start.h"

namespace {

// The record comes first, so that the window handle serves both.
struct WindowState {
    platform::emulated::WindowRecord record;
    SDL_Window* sdlWindow = nullptr;
    bool scaled = false;  // a desktop-sized full screen that shows the picture scaled
    int32_t width = 0;    // the size asked for, which is the picture's
    int32_t height = 0;
};

platform::WindowProc registeredProc = nullptr;
WindowState mainWindowState;

// The SDL window and its GL context stay until the process ends, so a frame
// drawn after the window is destroyed is drawn into nothing.
void hideDestroyedWindow(platform::emulated::WindowRecord& record) {
    SDL_HideWindow(reinterpret_cast<WindowState&>(record).sdlWindow);
}

// The full-screen mode chosen by changeDisplayMode, applied to the popup
// window. A mode of exactly the size asked for is switched to; any other
// leaves the display as it is, under a desktop-sized window.
bool fullScreenModeSet = false;
bool fullScreenModeExact = false;
SDL_DisplayMode fullScreenMode;

// SDL falls back on these drivers when it finds no display; they show nothing.
bool showsNothing(const char* driver) {
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
           std::strcmp(driver, "dummy") == 0;
}

// The run goes on as SDL lets it (with no display, SDL draws into nothing),
// but the user is told why nothing shows.
bool videoReady() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        sdl2::report(sdl2::Trouble::noDisplay);
        return false;
    }
    if (showsNothing(SDL_GetCurrentVideoDriver())) sdl2::report(sdl2::Trouble::noDisplay);
    return true;
}

Uint32 windowFlags(bool popup) {
    if (!popup) return SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    const Uint32 fullScreen =
        fullScreenModeExact ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
    return SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | fullScreen;
}

// SDL starts threads in functions returning int, and sets a thread's
// priority only from inside it.
int threadThunk(void* start) {
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL);
    return static_cast<int>(platform::runThreadStart(start));
}

}  // namespace

namespace platform {

bool queryPerformanceFrequency(int64_t& frequency) {
    frequency = static_cast<int64_t>(SDL_GetPerformanceFrequency());
    return frequency != 0;
}

void queryPerformanceCounter(int64_t& count) {
    count = static_cast<int64_t>(SDL_GetPerformanceCounter());
}

bool changeDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel) {
    if (!videoReady()) return false;
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    SDL_DisplayMode closest;
    if (SDL_GetClosestDisplayMode(0, &wanted, &closest) == nullptr) return false;
    const int depth = SDL_BITSPERPIXEL(closest.format);
    const bool accepted = depth == bitsPerPixel || (bitsPerPixel == 32 && depth == 24 &&
                                                    SDL_BYTESPERPIXEL(closest.format) == 4);
    if (!accepted) return false;
    fullScreenMode = closest;
    fullScreenModeSet = true;
    fullScreenModeExact = closest.w == width && closest.h == height;
    return true;
}

void restoreDisplayMode() {
    if (fullScreenModeSet && mainWindowState.sdlWindow != nullptr) {
        SDL_SetWindowFullscreen(mainWindowState.sdlWindow, 0);
    }
    fullScreenModeSet = false;
}

void showCursor(bool show) {
    if (videoReady()) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void registerWindowClass(Instance, const char*, WindowProc windowProc) {
    registeredProc = windowProc;
}

Window createWindow(Instance, const char*, const char* title, bool popup, int32_t x, int32_t y,
                    int32_t width, int32_t height) {
    if (!videoReady()) sdl2::endWithoutWindow(sdl2::Trouble::noDisplay);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    const bool scaled = popup && fullScreenModeSet && !fullScreenModeExact;
    SDL_Rect place{x, y, width, height};
    if (scaled) SDL_GetDisplayBounds(0, &place);
    SDL_Window* sdlWindow = SDL_CreateWindow(title != nullptr ? title : "", place.x, place.y,
                                             place.w, place.h, windowFlags(popup));
    if (sdlWindow == nullptr) sdl2::endWithoutWindow(sdl2::Trouble::noGlContext);
    if (popup && fullScreenModeSet && fullScreenModeExact) {
        SDL_SetWindowDisplayMode(sdlWindow, &fullScreenMode);
    }
    mainWindowState.sdlWindow = sdlWindow;
    mainWindowState.scaled = scaled;
    mainWindowState.width = width;
    mainWindowState.height = height;
    sdl2::messageWindow = &mainWindowState;
    mainWindowState.record = {registeredProc, false, hideDestroyedWindow};
    return &mainWindowState;
}

void showWindow(Window window) {
    auto* state = static_cast<WindowState*>(window);
    if (state == nullptr || state->sdlWindow == nullptr) return;
    SDL_ShowWindow(state->sdlWindow);
    SDL_RaiseWindow(state->sdlWindow);
}

DeviceContext getDeviceContext(Window window) { return window; }

GlContext createCurrentGlContext(DeviceContext deviceContext) {
    auto* state = static_cast<WindowState*>(deviceContext);
    if (state == nullptr || state->sdlWindow == nullptr) return nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(state->sdlWindow);
    if (context == nullptr) sdl2::endWithoutWindow(sdl2::Trouble::noGlContext);
    SDL_GL_MakeCurrent(state->sdlWindow, context);
    if (state->scaled) sdl2::startScaledPicture(state->width, state->height);
    return context;
}

void swapBuffers(DeviceContext deviceContext) {
    auto* state = static_cast<WindowState*>(deviceContext);
    if (state == nullptr || state->sdlWindow == nullptr || state->record.destroyed) return;
    if (sdl2::scaledPictureActive()) {
        sdl2::swapScaledPicture(state->sdlWindow);
    } else {
        SDL_GL_SwapWindow(state->sdlWindow);
    }
}

void* getGlProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

Thread createTimeCriticalThread(ThreadProc proc, void* argument) {
    return SDL_CreateThread(threadThunk, "stream", newThreadStart(proc, argument));
}

void sleep(uint32_t milliseconds) { SDL_Delay(milliseconds); }

}  // namespace platform

int main(int, char**) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    static int instanceMarker;
    return shell::WinMain(&instanceMarker, nullptr, const_cast<char*>(""), 1);
}
