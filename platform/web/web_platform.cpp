// The web backend of the platform seam, on emscripten's html5.h, WebGL
// and Web Audio: the page's canvas stands in for the window and WGL, the
// page's keys for the message queue (web_messages.cpp), Web Audio for
// WinMM (web_audio.cpp), and a fiber for the streaming thread
// (web_threads.cpp). The intro runs under Asyncify: its main loop gives
// the browser its turn at each buffer swap. The entry is web_entry.cpp.
#include <emscripten.h>

#include <cmath>
#include <cstdlib>

#include "platform/emulated_messages.h"
#include "platform/picture_size.h"
#include "platform/platform.h"
#include "platform/web/web_entry.h"
#include "platform/web/web_js.h"
#include "platform/web/web_messages.h"
#include "platform/web/web_threads.h"

namespace {

// The record comes first, so that the window handle serves both.
struct WindowState {
    platform::emulated::WindowRecord record;
    bool popup = false;
};

platform::WindowProc registeredProc = nullptr;
WindowState mainWindowState;
bool fullScreen = false;
bool cursorShown = true;

}  // namespace

namespace platform {

// Counts of a microsecond of play time, which stands still while the page
// is hidden or its sound is held (web_library.js).
bool queryPerformanceFrequency(int64_t& frequency) {
    frequency = 1000000;
    return true;
}

void queryPerformanceCounter(int64_t& count) {
    count = static_cast<int64_t>(std::llround(invtro_clock_ms() * 1000.0));
}

// The page is the display: full screen shows the 640x480 canvas scaled to
// the largest 4:3 rectangle of the window, with black bars.
bool changeDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel) {
    fullScreen = width == pictureWidth && height == pictureHeight && bitsPerPixel == 32;
    return fullScreen;
}

void restoreDisplayMode() { fullScreen = false; }

// The picture keeps the size it was shown at: the shutdown's cursor comes
// back over a picture still scaled, and the end screen over it.
void showCursor(bool show) {
    cursorShown = show;
    invtro_show_picture(-1, show ? 1 : 0);
}

void registerWindowClass(Instance, const char*, WindowProc windowProc) {
    registeredProc = windowProc;
}

Window createWindow(Instance, const char*, const char*, bool popup, int32_t, int32_t, int32_t,
                    int32_t) {
    mainWindowState.record = {registeredProc, false, nullptr};
    mainWindowState.popup = popup;
    web::messageWindow = &mainWindowState;
    web::listenToPage();
    return &mainWindowState;
}

void showWindow(Window) {
    invtro_show_picture(mainWindowState.popup && fullScreen ? 1 : 0, cursorShown ? 1 : 0);
}

DeviceContext getDeviceContext(Window window) { return window; }

// Without WebGL nothing the intro draws has anywhere to go: the run ends
// with the status of a display that cannot be set, and the page says why.
GlContext createCurrentGlContext(DeviceContext deviceContext) {
    if (invtro_create_context() == 0) {
        invtro_ended(-1, endNoWebGl);
        std::exit(-1);
    }
    return deviceContext;
}

// The canvas shows what was drawn once the browser has its turn.
void swapBuffers(DeviceContext deviceContext) {
    auto* state = static_cast<WindowState*>(deviceContext);
    if (state == nullptr || state->record.destroyed) return;
    invtro_swapped();
    if (web::afterFrame != nullptr) web::afterFrame();
    web::waitForFrame();
}

// The emulation's extensions are not the intro's to look up.
void* getGlProcAddress(const char*) { return nullptr; }

}  // namespace platform
