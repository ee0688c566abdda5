// The platform seam: everything the intro takes from Win32, WGL and WinMM,
// in their terms. One backend implements it (sdl2/ for the Linux desktop,
// offscreen/ for the capture tool and the tests, win32/ for Windows, web/
// for the browser; template/ is the model for a new one, and only linked to
// check it); CMake links exactly one, to the intro and its tests: the tools
// that only mix link none. Nothing outside platform/ includes a system
// header of a window system, and OpenGL 1.1 and GLU are called directly by
// the code that draws, not through here.
//
// The seam's own names never repeat a Win32, WGL or WinMM function's name:
// inside the Windows backend an unqualified call of such a name would
// resolve to the seam's function and call itself.
#pragma once

#include <cstdint>

namespace platform {

// Opaque handles, as HINSTANCE, HWND, HDC, HGLRC, HWAVEOUT and HANDLE are.
using Instance = void*;
using Window = void*;
using DeviceContext = void*;
using GlContext = void*;
using WaveOut = void*;
using Thread = void*;

// A window procedure: the window, the message, wParam, lParam. This is a
// plain function of the C++ calling convention, not a CALLBACK returning
// LRESULT: a backend whose system calls window procedures in another
// convention registers a thunk of its own that calls this one.
using WindowProc = intptr_t (*)(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// A message as PeekMessage takes it from the queue: the four fields the
// intro reads. translateMessage and dispatchMessage are given the Message
// that the last peekMessage filled; a backend with a real message record
// (time, cursor point) keeps that record and translates and dispatches it.
struct Message {
    Window window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// Message numbers and virtual-key codes, with the values Windows gives them.
constexpr uint32_t wmNull = 0x0000;
constexpr uint32_t wmDestroy = 0x0002;
constexpr uint32_t wmPaint = 0x000F;
constexpr uint32_t wmClose = 0x0010;
constexpr uint32_t wmQuit = 0x0012;
constexpr uint32_t wmKeyDown = 0x0100;
constexpr uint32_t wmKeyUp = 0x0101;
constexpr uint32_t wmChar = 0x0102;
constexpr uint32_t wmMouseMove = 0x0200;
constexpr uint32_t wmLButtonDown = 0x0201;
constexpr uint32_t wmLButtonUp = 0x0202;
constexpr uintptr_t vkEscape = 0x1B;

// High-resolution counter (QueryPerformanceFrequency, QueryPerformanceCounter).
bool queryPerformanceFrequency(int64_t& frequency);  // false: no counter
void queryPerformanceCounter(int64_t& count);

// Display mode (ChangeDisplaySettingsA) and cursor (ShowCursor).
bool changeDisplayMode(int32_t width, int32_t height,
                       int32_t bitsPerPixel);  // CDS_FULLSCREEN; true when set
void restoreDisplayMode();                     // null mode, flags 0
void showCursor(bool show);

// Window (RegisterClassA, CreateWindowExA, ShowWindow and friends, GetDC).
void registerWindowClass(Instance instance, const char* className, WindowProc windowProc);
// A null title with popup set is the full-screen window; otherwise a titled,
// overlapped window without system menu. Position and size are outer.
Window createWindow(Instance instance, const char* className, const char* title, bool popup,
                    int32_t x, int32_t y, int32_t width, int32_t height);
void showWindow(Window window);  // ShowWindow(SW_SHOW), SetForegroundWindow, SetFocus, UpdateWindow
DeviceContext getDeviceContext(Window window);

// GL context (ChoosePixelFormat and SetPixelFormat with a double-buffered
// RGBA format of 32 colour and 32 depth bits, wglCreateContext,
// wglMakeCurrent), buffer swap (SwapBuffers) and wglGetProcAddress. The
// shell's createGlContext calls this one and then sets the initial GL state.
GlContext createCurrentGlContext(DeviceContext deviceContext);
void swapBuffers(DeviceContext deviceContext);
// Null when the entry point is missing. Some Windows drivers answer 1, 2, 3
// or -1 instead of null for a missing entry point; the backend turns those
// into null.
void* getGlProcAddress(const char* name);

// Message queue (PeekMessageA with PM_REMOVE and no filter, TranslateMessage,
// DispatchMessageA, PostQuitMessage, DefWindowProcA).
bool peekMessage(Message& message);
void translateMessage(const Message& message);
intptr_t dispatchMessage(const Message& message);
void postQuitMessage(int32_t exitCode);
intptr_t defWindowProc(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Wave-out device: 16-bit signed stereo PCM on the default device, fed with
// one looping buffer (waveOutOpen on WAVE_MAPPER, waveOutPrepareHeader +
// waveOutWrite with WHDR_BEGINLOOP | WHDR_ENDLOOP and an endless loop count,
// waveOutGetPosition in bytes, waveOutUnprepareHeader, waveOutReset,
// waveOutClose). The backend owns the one header from the write to the close.
bool openWaveOut(WaveOut& device, int32_t rate);  // true when open
// Hands the device the looping buffer; pcm stays the caller's and must live
// until closeWaveOut.
void writeWaveOutLooping(WaveOut device, const void* pcm, uint32_t bytes);
// Bytes played since the write, across loops, as a 32-bit count that wraps.
// A device that answers in samples or milliseconds is converted to bytes. A
// failed query returns the last position this device answered (0 before the
// first), so that to the caller the device has only not moved.
uint32_t getWaveOutPosition(WaveOut device);
// Releases the header. A device still looping it reports it as playing; the
// header is released all the same, so a later write may prepare it again.
void unprepareWaveOut(WaveOut device);
void resetWaveOut(WaveOut device);
void closeWaveOut(WaveOut device);

// Threads (CreateThread + SetThreadPriority(THREAD_PRIORITY_TIME_CRITICAL))
// and Sleep. A thread procedure is a plain function of the C++ calling
// convention, not a WINAPI one returning DWORD: a backend whose threads start
// in another convention starts them in a thunk of its own that calls this.
using ThreadProc = uint32_t (*)(void* argument);
Thread createTimeCriticalThread(ThreadProc proc, void* argument);
void sleep(uint32_t milliseconds);

}  // namespace platform

// The Windows GUI entry, defined by the shell. The backend's process entry
// (main on Linux, the real WinMain on Windows) calls it with the instance
// handle and ends the process with its result.
namespace shell {
int WinMain(platform::Instance instance, platform::Instance previousInstance, char* commandLine,
            int showCommand);
}
