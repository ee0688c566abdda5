// Takes the focus from the full-screen intro and gives it back, as another
// program and then a click on the taskbar would, and reports after each what
// Windows shows: the display mode and whether the intro's window is
// minimised. It waits up to ten seconds for each change and prints
//   taken: mode WIDTHxHEIGHT iconic 0|1
//   given: mode WIDTHxHEIGHT iconic 0|1
// Exit status 1 when there is no intro window.
#include <windows.h>

#include <cstdio>

namespace {

// Handles messages until the intro's window is minimised or not, as wanted,
// or ten seconds have passed; then a moment more, for the display mode.
void pumpUntil(HWND intro, bool iconic) {
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < 10000 && (::IsIconic(intro) != FALSE) != iconic) {
        MSG message;
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
        ::Sleep(10);
    }
    ::Sleep(500);
}

void report(const char* step, HWND intro) {
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    ::EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
    std::printf("%s: mode %lux%lu iconic %d\n", step, mode.dmPelsWidth, mode.dmPelsHeight,
                ::IsIconic(intro) ? 1 : 0);
    std::fflush(stdout);
}

HWND takeFocus() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ::DefWindowProcA;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "focus-helper";
    ::RegisterClassA(&windowClass);
    HWND window =
        ::CreateWindowExA(0, "focus-helper", "focus helper", WS_OVERLAPPEDWINDOW, 100, 100, 300,
                          200, nullptr, nullptr, windowClass.hInstance, nullptr);
    ::ShowWindow(window, SW_SHOW);
    ::SetForegroundWindow(window);
    ::SetFocus(window);
    return window;
}

}  // namespace

int main() {
    HWND intro = ::FindWindowA("invtro", nullptr);
    if (intro == nullptr) {
        std::puts("no intro window");
        return 1;
    }
    HWND window = takeFocus();
    pumpUntil(intro, true);
    report("taken", intro);
    ::ShowWindow(intro, SW_RESTORE);
    ::SetForegroundWindow(intro);
    pumpUntil(intro, false);
    report("given", intro);
    ::DestroyWindow(window);
    return 0;
}
