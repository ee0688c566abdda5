/*
 * Keeps one process-wide queue of posted messages and carries messages to window procedures. The
 * peekMessage of a backend empties this queue through takePosted before it looks for messages
 * elsewhere. dispatch then finds the procedure in the WindowRecord behind the handle. Closing runs
 * through defaultProc, which marks the record destroyed, and from then on dispatch drops whatever
 * is addressed to it.
 */
#include "platform/emulated_messages.h"

#include <deque>

namespace platform::emulated {

namespace {

std::deque<Message> posted;

// The character a key-down message's virtual-key code stands for, or 0.
uintptr_t keyCharacter(uintptr_t vk) {
    if (vk == vkEscape || vk == 0x08 || vk == 0x09 || vk == 0x0D || vk == 0x20) return vk;
    if (vk >= 0x30 && vk <= 0x39) return vk;
    // Letters come out in lower case whatever the shift state: 0x41 gives 0x61.
    if (vk >= 0x41 && vk <= 0x5A) return vk + 0x20;
    return 0;
}

}  // namespace

void clearPosted() { posted.clear(); }

void post(const Message& message) { posted.push_back(message); }

bool takePosted(Message& message) {
    if (posted.empty()) return false;
    message = posted.front();
    posted.pop_front();
    return true;
}

intptr_t dispatch(const Message& message) {
    auto* window = static_cast<WindowRecord*>(message.window);
    // The message of postQuitMessage has a null window, so dispatching it ends here.
    if (window == nullptr || window->destroyed || window->windowProc == nullptr) return 0;
    return window->windowProc(message.window, message.message, message.wParam, message.lParam);
}

intptr_t defaultProc(Window handle, uint32_t message) {
    auto* window = static_cast<WindowRecord*>(handle);
    if (message == wmClose && window != nullptr && !window->destroyed) {
        if (window->onDestroy != nullptr) window->onDestroy(*window);
        // Called directly, not posted: once destroyed is set below, dispatch would drop the
        // message.
        if (window->windowProc != nullptr) window->windowProc(handle, wmDestroy, 0, 0);
        window->destroyed = true;
    }
    return 0;
}

void translate(const Message& message) {
    if (message.message != wmKeyDown) return;
    const uintptr_t character = keyCharacter(message.wParam);
    // Joins the back of the queue, behind messages already posted.
    if (character != 0) post({message.window, wmChar, character, message.lParam});
}

}  // namespace platform::emulated

namespace platform {

// The seam's share of the message model, the same in every backend that
// emulates it.
intptr_t dispatchMessage(const Message& message) { return emulated::dispatch(message); }

void postQuitMessage(int32_t exitCode) {
    emulated::post({nullptr, wmQuit, static_cast<uintptr_t>(exitCode), 0});
}

intptr_t defWindowProc(Window window, uint32_t message, uintptr_t, intptr_t) {
    return emulated::defaultProc(window, message);
}

}  // namespace platform
