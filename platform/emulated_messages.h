// The part of the Win32 message model that the backends without Win32 share:
// the thread's posted-message queue, dispatch to a window's procedure, and
// the default handling of WM_CLOSE, which destroys the window (its procedure
// sees WM_DESTROY) the way DefWindowProc and DestroyWindow do. It also
// defines the seam's dispatchMessage, postQuitMessage and defWindowProc
// for those backends.
#pragma once

#include "platform/platform.h"

namespace platform::emulated {

struct WindowRecord {
    WindowProc windowProc = nullptr;
    bool destroyed = false;
    void (*onDestroy)(WindowRecord& window) = nullptr;  // the backend's own part, if any
};

void clearPosted();
void post(const Message& message);
bool takePosted(Message& message);
intptr_t dispatch(const Message& message);
intptr_t defaultProc(Window window, uint32_t message);

// Posts the WM_CHAR that TranslateMessage would post for a key-down
// message, if its virtual-key code has a character.
void translate(const Message& message);

}  // namespace platform::emulated
