// The model for a new backend of the platform seam: every seam function as
// a stub that does nothing, with what the real one must do. Copy this file
// to a folder of the new backend's own and fill in each function; the build
// links it to the intro (invtro-template-link, never run), so that a seam
// function added without a stub here fails the build. A backend without
// Win32's message queue takes emulated_messages.cpp for dispatchMessage,
// postQuitMessage and defWindowProc; one that starts threads takes
// thread_start.h for its thread entry.
#include "platform/platform.h"

namespace platform {

// QueryPerformanceFrequency: counts per second; false ends the intro (no counter).
bool queryPerformanceFrequency(int64_t&) { return false; }
// QueryPerformanceCounter: the counter now, never going back.
void queryPerformanceCounter(int64_t& count) { count = 0; }

// ChangeDisplaySettingsA with CDS_FULLSCREEN: true when the mode is set.
bool changeDisplayMode(int32_t, int32_t, int32_t) { return false; }
// ChangeDisplaySettingsA(null, 0): the desktop's own mode again.
void restoreDisplayMode() {}
// ShowCursor: hide the pointer over the window, or show it again.
void showCursor(bool) {}

// RegisterClassA: keep the procedure that the window's messages go to.
void registerWindowClass(Instance, const char*, WindowProc) {}
// CreateWindowExA: a popup without title for the full screen, else a titled window.
Window createWindow(Instance, const char*, const char*, bool, int32_t, int32_t, int32_t, int32_t) {
    return nullptr;
}
// ShowWindow, SetForegroundWindow, SetFocus, UpdateWindow: the window shown, with the keys.
void showWindow(Window) {}
// GetDC: what the GL context and the buffer swap are made on.
DeviceContext getDeviceContext(Window) { return nullptr; }

// SetPixelFormat (double-buffered RGBA, 32 colour, 32 depth), wglCreateContext, wglMakeCurrent.
GlContext createCurrentGlContext(DeviceContext) { return nullptr; }
// SwapBuffers: show the frame just drawn.
void swapBuffers(DeviceContext) {}
// wglGetProcAddress: null for a missing entry point, never 1, 2, 3 or -1.
void* getGlProcAddress(const char*) { return nullptr; }

// PeekMessageA with PM_REMOVE: the next message into message; false when none waits.
bool peekMessage(Message&) { return false; }
// TranslateMessage: a WM_CHAR after the WM_KEYDOWN of a character key.
void translateMessage(const Message&) {}
// DispatchMessageA: the window procedure's answer to the message.
intptr_t dispatchMessage(const Message&) { return 0; }
// PostQuitMessage: a WM_QUIT with the code as wParam, taken after the messages before it.
void postQuitMessage(int32_t) {}
// DefWindowProcA: WM_CLOSE destroys the window (its procedure sees WM_DESTROY); others answer 0.
intptr_t defWindowProc(Window, uint32_t, uintptr_t, intptr_t) { return 0; }

// waveOutOpen on WAVE_MAPPER, 16-bit stereo at the rate: true when open.
bool openWaveOut(WaveOut&, int32_t) { return false; }
// waveOutPrepareHeader and waveOutWrite of one buffer that loops for ever.
void writeWaveOutLooping(WaveOut, const void*, uint32_t) {}
// waveOutGetPosition in bytes across loops, wrapping at 32 bits; the last answer when it fails.
uint32_t getWaveOutPosition(WaveOut) { return 0; }
// waveOutUnprepareHeader: the header released, even while it still plays.
void unprepareWaveOut(WaveOut) {}
// waveOutReset: playing stops.
void resetWaveOut(WaveOut) {}
// waveOutClose: the device closed; the buffer is the caller's again.
void closeWaveOut(WaveOut) {}

// CreateThread and SetThreadPriority(THREAD_PRIORITY_TIME_CRITICAL): proc(argument) on a new
// thread.
Thread createTimeCriticalThread(ThreadProc, void*) { return nullptr; }
// Sleep: at least that many milliseconds.
void sleep(uint32_t) {}

}  // namespace platform

// The process entry: the shell's WinMain with an instance handle, and its result as the exit
// status.
int main() { return shell::WinMain(nullptr, nullptr, nullptr, 0); }
