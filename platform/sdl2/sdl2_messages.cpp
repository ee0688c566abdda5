// SDL's events as Windows messages with virtual-key codes. Events without a
// Windows counterpart are skipped: they take nothing from the queue as far
// as the intro can tell, and leave the caller's message as it was.
#include "platform/sdl2/sdl2_messages.h"

#include <SDL.h>

#include "platform/emulated_messages.h"

namespace sdl2 {

platform::Window messageWindow = nullptr;

}  // namespace sdl2

namespace {

// SDL key codes as Windows virtual-key codes.
uintptr_t virtualKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return 0x41 + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return 0x30 + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return 0x70 + (key - SDLK_F1);
    switch (key) {
        case SDLK_ESCAPE:
            return platform::vkEscape;
        case SDLK_BACKSPACE:
            return 0x08;
        case SDLK_TAB:
            return 0x09;
        case SDLK_RETURN:
            return 0x0D;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return 0x10;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return 0x11;
        case SDLK_LALT:
        case SDLK_RALT:
            return 0x12;
        case SDLK_PAUSE:
            return 0x13;
        case SDLK_SPACE:
            return 0x20;
        case SDLK_PAGEUP:
            return 0x21;
        case SDLK_PAGEDOWN:
            return 0x22;
        case SDLK_END:
            return 0x23;
        case SDLK_HOME:
            return 0x24;
        case SDLK_LEFT:
            return 0x25;
        case SDLK_UP:
            return 0x26;
        case SDLK_RIGHT:
            return 0x27;
        case SDLK_DOWN:
            return 0x28;
        case SDLK_INSERT:
            return 0x2D;
        case SDLK_DELETE:
            return 0x2E;
        default:
            return 0;
    }
}

intptr_t pointParam(int32_t x, int32_t y) { return (x & 0xFFFF) | ((y & 0xFFFF) << 16); }

// The message of one SDL event, or false when it has no Windows counterpart.
bool messageOfEvent(const SDL_Event& event, platform::Message& message) {
    switch (event.type) {
        case SDL_QUIT:
            message.message = platform::wmClose;
            return true;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) message.message = platform::wmClose;
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) message.message = platform::wmPaint;
            return message.message != platform::wmNull;
        case SDL_KEYDOWN:
            message.message = platform::wmKeyDown;
            message.wParam = virtualKey(event.key.keysym.sym);
            message.lParam = 1 | (event.key.repeat ? (1 << 30) : 0);
            return true;
        case SDL_KEYUP:
            message.message = platform::wmKeyUp;
            message.wParam = virtualKey(event.key.keysym.sym);
            message.lParam = 1 | (1 << 30) | (1u << 31);
            return true;
        case SDL_MOUSEMOTION:
            message.message = platform::wmMouseMove;
            message.lParam = pointParam(event.motion.x, event.motion.y);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) return false;
            message.message =
                event.type == SDL_MOUSEBUTTONDOWN ? platform::wmLButtonDown : platform::wmLButtonUp;
            message.wParam = event.type == SDL_MOUSEBUTTONDOWN ? 1 : 0;
            message.lParam = pointParam(event.button.x, event.button.y);
            return true;
        default:
            return false;
    }
}

}  // namespace

namespace platform {

// Each event is turned into a message of its own, and only a message taken
// reaches the caller: the last message taken stays the caller's until the
// next one.
bool peekMessage(Message& message) {
    if (emulated::takePosted(message)) return true;
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        Message taken{sdl2::messageWindow, wmNull, 0, 0};
        if (messageOfEvent(event, taken)) {
            message = taken;
            return true;
        }
    }
    return false;
}

void translateMessage(const Message& message) { emulated::translate(message); }

}  // namespace platform
