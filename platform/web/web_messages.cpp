#include "platform/web/web_messages.h"

#include <emscripten/html5.h>

#include <deque>

#include "platform/emulated_messages.h"
#include "platform/web/web_js.h"

namespace web {

platform::Window messageWindow = nullptr;

}  // namespace web

namespace {

std::deque<platform::Message> pageMessages;

// The browser's key codes are the Windows virtual-key codes for the keys
// the intro could meet (letters, digits, function keys, Esc, arrows...).
EM_BOOL onKey(int eventType, const EmscriptenKeyboardEvent* event, void*) {
    const uintptr_t vk = event->keyCode & 0xFF;
    if (vk == 0) return EM_FALSE;
    const bool down = eventType == EMSCRIPTEN_EVENT_KEYDOWN;
    const intptr_t lParam =
        down ? (1 | (event->repeat ? (1 << 30) : 0)) : (1 | (1 << 30) | (intptr_t{1} << 31));
    pageMessages.push_back(
        {web::messageWindow, down ? platform::wmKeyDown : platform::wmKeyUp, vk, lParam});
    // Esc is the intro's; other keys keep their meaning to the browser.
    return vk == platform::vkEscape ? EM_TRUE : EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    invtro_set_hidden(event->hidden ? 1 : 0);
    return EM_FALSE;
}

}  // namespace

namespace web {

void listenToPage() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
    EmscriptenVisibilityChangeEvent state;
    if (emscripten_get_visibility_status(&state) == EMSCRIPTEN_RESULT_SUCCESS && state.hidden) {
        invtro_set_hidden(1);
    }
}

}  // namespace web

namespace platform {

// Each key is a message of its own; the last message taken stays the
// caller's until the next one.
bool peekMessage(Message& message) {
    if (emulated::takePosted(message)) return true;
    if (pageMessages.empty()) return false;
    message = pageMessages.front();
    pageMessages.pop_front();
    return true;
}

void translateMessage(const Message& message) { emulated::translate(message); }

}  // namespace platform
