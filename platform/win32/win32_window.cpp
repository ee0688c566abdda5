// The Windows backend of the platform seam, window side: the process entry,
// the high-resolution counter, the display mode and cursor, the window and
// its class, the WGL context and the message queue, each the USER32, GDI32,
// KERNEL32 or OPENGL32 call the seam names. Every system call is written
// with :: so that none can resolve to a seam function.
#include <windows.h>

#include <cstdint>

#include "platform/platform.h"

namespace {

platform::WindowProc registeredProc = nullptr;

// The full-screen mode while it is the program's: set by changeDisplayMode,
// given up by restoreDisplayMode at shutdown.
DEVMODEA fullScreenMode = {};
bool fullScreenHeld = false;
// The desktop has its own mode back while another program has the focus.
bool desktopGivenBack = false;

// What full-screen programs do on Windows: when another program takes the
// focus (Alt+Tab, the Windows key), the window is minimised and the desktop
// gets its own mode back; when the window has the focus again, 640x480 is
// set again. The run's ticks go on meanwhile.
void followActivation(HWND window, bool active) {
    if (!fullScreenHeld) return;
    // The flag changes first: the calls send messages of their own.
    if (!active && !desktopGivenBack) {
        desktopGivenBack = true;
        ::ShowWindow(window, SW_SHOWMINNOACTIVE);
        ::ChangeDisplaySettingsA(nullptr, 0);
    } else if (active && desktopGivenBack) {
        desktopGivenBack = false;
        ::ChangeDisplaySettingsA(&fullScreenMode, CDS_FULLSCREEN);
        ::ShowWindow(window, SW_RESTORE);
    }
}

// Windows calls window procedures as CALLBACK functions returning LRESULT;
// the seam's procedure is a plain function, so the class registers this.
LRESULT CALLBACK windowProcThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ACTIVATEAPP) followActivation(window, wParam != FALSE);
    if (registeredProc == nullptr) return ::DefWindowProcA(window, message, wParam, lParam);
    return registeredProc(window, message, wParam, lParam);
}

// The real record of the message the last peekMessage took: translation and
// dispatch get it whole, with its time and cursor point.
MSG lastMessage = {};

MSG systemMessage(const platform::Message& message) {
    if (message.window == lastMessage.hwnd && message.message == lastMessage.message &&
        message.wParam == lastMessage.wParam && message.lParam == lastMessage.lParam) {
        return lastMessage;
    }
    MSG record = {};
    record.hwnd = static_cast<HWND>(message.window);
    record.message = message.message;
    record.wParam = message.wParam;
    record.lParam = message.lParam;
    return record;
}

constexpr DWORD windowedStyle = 0x80;  // overlapped: title bar and border, no system menu
constexpr DWORD popupStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
static_assert(popupStyle == 0x86000000);

}  // namespace

namespace platform {

bool queryPerformanceFrequency(int64_t& frequency) {
    LARGE_INTEGER value;
    if (!::QueryPerformanceFrequency(&value) || value.QuadPart == 0) return false;
    frequency = value.QuadPart;
    return true;
}

void queryPerformanceCounter(int64_t& count) {
    LARGE_INTEGER value;
    ::QueryPerformanceCounter(&value);
    count = value.QuadPart;
}

bool changeDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel) {
    DEVMODEA mode = {};
    mode.dmSize = 148;  // the record without its panning fields, which every Windows takes
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmBitsPerPel = static_cast<DWORD>(bitsPerPixel);
    if (::ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) return false;
    fullScreenMode = mode;
    fullScreenHeld = true;
    return true;
}

void restoreDisplayMode() {
    fullScreenHeld = false;
    ::ChangeDisplaySettingsA(nullptr, 0);
}

void showCursor(bool show) { ::ShowCursor(show ? TRUE : FALSE); }

void registerWindowClass(Instance instance, const char* className, WindowProc windowProc) {
    registeredProc = windowProc;
    WNDCLASSA windowClass = {};
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProcThunk;
    windowClass.hInstance = static_cast<HINSTANCE>(instance);
    windowClass.hIcon = ::LoadIconA(nullptr, IDI_WINLOGO);
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className;
    ::RegisterClassA(&windowClass);
}

Window createWindow(Instance instance, const char* className, const char* title, bool popup,
                    int32_t x, int32_t y, int32_t width, int32_t height) {
    return ::CreateWindowExA(0, className, title, popup ? popupStyle : windowedStyle, x, y, width,
                             height, nullptr, nullptr, static_cast<HINSTANCE>(instance), nullptr);
}

void showWindow(Window window) {
    HWND handle = static_cast<HWND>(window);
    ::ShowWindow(handle, SW_SHOW);
    ::SetForegroundWindow(handle);
    ::SetFocus(handle);
    ::UpdateWindow(handle);
}

DeviceContext getDeviceContext(Window window) { return ::GetDC(static_cast<HWND>(window)); }

GlContext createCurrentGlContext(DeviceContext deviceContext) {
    HDC dc = static_cast<HDC>(deviceContext);
    PIXELFORMATDESCRIPTOR format = {};
    format.nSize = 40;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.cDepthBits = 32;
    format.iLayerType = PFD_MAIN_PLANE;
    static_assert(sizeof format == 40);
    int chosen = ::ChoosePixelFormat(dc, &format);
    ::SetPixelFormat(dc, chosen, &format);
    HGLRC context = ::wglCreateContext(dc);
    ::wglMakeCurrent(dc, context);
    return context;
}

void swapBuffers(DeviceContext deviceContext) { ::SwapBuffers(static_cast<HDC>(deviceContext)); }

void* getGlProcAddress(const char* name) {
    PROC entry = ::wglGetProcAddress(name);
    const intptr_t value = reinterpret_cast<intptr_t>(entry);
    // Some drivers answer a small number or -1 for a name they lack.
    if (value == 0 || value == 1 || value == 2 || value == 3 || value == -1) return nullptr;
    return reinterpret_cast<void*>(entry);
}

bool peekMessage(Message& message) {
    MSG record;
    if (!::PeekMessageA(&record, nullptr, 0, 0, PM_REMOVE)) return false;
    lastMessage = record;
    message = {record.hwnd, record.message, record.wParam, record.lParam};
    return true;
}

void translateMessage(const Message& message) {
    MSG record = systemMessage(message);
    ::TranslateMessage(&record);
}

intptr_t dispatchMessage(const Message& message) {
    MSG record = systemMessage(message);
    return ::DispatchMessageA(&record);
}

void postQuitMessage(int32_t exitCode) { ::PostQuitMessage(exitCode); }

intptr_t defWindowProc(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return ::DefWindowProcA(static_cast<HWND>(window), message, wParam, lParam);
}

}  // namespace platform

// The real Windows GUI entry: the shell's WinMain does everything, and the
// runtime turns its result into the exit status.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand) {
    return shell::WinMain(instance, previousInstance, commandLine, showCommand);
}
