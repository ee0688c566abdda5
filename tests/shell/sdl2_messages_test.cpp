// The desktop backend's message queue, fed with SDL events pushed into SDL's
// own queue (SDL's event subsystem needs no display).
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/emulated_messages.h"
#include "platform/platform.h"

namespace {

// Only the type and the key symbol are set, so a test that uses this event depends on the symbol
// and not on a scancode or modifier state.
SDL_Event keyEvent(Uint32 type, SDL_Keycode key) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    return event;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

SDL_Event eventOfType(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

// Events with no Windows counterpart, as a desktop sends them around a key.
std::vector<SDL_Event> eventsWithoutMessages() {
    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    return {eventOfType(SDL_TEXTINPUT), eventOfType(SDL_KEYMAPCHANGED),
            windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), windowEvent(SDL_WINDOWEVENT_MOVED), right};
}

class Sdl2MessagesTest : public ::testing::Test {
  protected:
    // Two stores have to be emptied: SDL's own queue, and the list of posted messages that the
    // backend keeps apart from it. A character left in that list by one test would otherwise be
    // the first message of the next.
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        emptyQueue();
        platform::emulated::clearPosted();
    }
    void TearDown() override { SDL_Quit(); }

    // Also drops the marker that SDL leaves at the end of what one poll
    // cycle found, so that events pushed next are seen by the next poll.
    static void emptyQueue() { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

    // Takes a copy because SDL_PushEvent wants a non-const pointer, which lets callers pass
    // temporaries and const events. SDL returns 1 when the event was queued, 0 when a filter
    // dropped it and a negative number on error. The ASSERT leaves only this helper, so the
    // calling test runs on after a failure.
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
};

// The first peek takes the key. The second has to pass over five events, return false and leave
// the caller's message as it was, so the same values are checked again after it.
TEST_F(Sdl2MessagesTest, EventsWithoutACounterpartLeaveTheLastMessageTaken) {
    push(keyEvent(SDL_KEYDOWN, SDLK_a));
    for (const SDL_Event& event : eventsWithoutMessages()) push(event);
    platform::Message message{};
    ASSERT_TRUE(platform::peekMessage(message));
    EXPECT_EQ(message.message, platform::wmKeyDown);
    // The key arrives as the virtual key code, which for letters is the capital: SDLK_a is 0x61,
    // the message carries 0x41.
    EXPECT_EQ(message.wParam, 0x41u);
    EXPECT_FALSE(platform::peekMessage(message)) << "the queue holds nothing the intro sees";
    EXPECT_EQ(message.message, platform::wmKeyDown);
    EXPECT_EQ(message.wParam, 0x41u);
    EXPECT_EQ(message.lParam, 1);
}

// A single peek must skip all five events and still return the key behind them, not false at the
// first event it can't translate.
TEST_F(Sdl2MessagesTest, AMessageBehindEventsWithoutACounterpartIsTaken) {
    for (const SDL_Event& event : eventsWithoutMessages()) push(event);
    push(keyEvent(SDL_KEYUP, SDLK_ESCAPE));
    platform::Message message{nullptr, platform::wmChar, 0x61, 7};
    ASSERT_TRUE(platform::peekMessage(message));
    EXPECT_EQ(message.message, platform::wmKeyUp);
    EXPECT_EQ(message.wParam, platform::vkEscape);
}

TEST_F(Sdl2MessagesTest, EventsAsTheMessagesTheIntroReads) {
    struct Case {
        const char* name;
        SDL_Event event;
        uint32_t message;
        uintptr_t wParam;
    };
    const Case cases[] = {
        {"Esc down", keyEvent(SDL_KEYDOWN, SDLK_ESCAPE), platform::wmKeyDown, platform::vkEscape},
        {"F1 down", keyEvent(SDL_KEYDOWN, SDLK_F1), platform::wmKeyDown, 0x70},
        {"7 up", keyEvent(SDL_KEYUP, SDLK_7), platform::wmKeyUp, 0x37},
        {"quit", eventOfType(SDL_QUIT), platform::wmClose, 0},
        {"window closed", windowEvent(SDL_WINDOWEVENT_CLOSE), platform::wmClose, 0},
        {"window exposed", windowEvent(SDL_WINDOWEVENT_EXPOSED), platform::wmPaint, 0},
    };
    for (const Case& c : cases) {
        emptyQueue();
        push(c.event);
        // Filled with values that no row expects, so a peek that returned true without writing the
        // message would fail, even in the rows whose wParam is 0.
        platform::Message message{nullptr, platform::wmChar, 0x99, 0};
        ASSERT_TRUE(platform::peekMessage(message)) << c.name;
        EXPECT_EQ(message.message, c.message) << c.name;
        EXPECT_EQ(message.wParam, c.wParam) << c.name;
    }
}

TEST_F(Sdl2MessagesTest, TranslatingAKeyPostsItsCharacterFirstInTheQueue) {
    push(keyEvent(SDL_KEYDOWN, SDLK_q));
    platform::Message message{};
    ASSERT_TRUE(platform::peekMessage(message));
    platform::translateMessage(message);
    // Removes what SDL holds but not the posted character, which the next peek must still find,
    // ahead of the key-up pushed after it.
    emptyQueue();
    push(keyEvent(SDL_KEYUP, SDLK_q));
    ASSERT_TRUE(platform::peekMessage(message));
    EXPECT_EQ(message.message, platform::wmChar);
    // The character is the small letter, 0x71, where the key code of the same key is the capital,
    // 0x51.
    EXPECT_EQ(message.wParam, 0x71u);
    ASSERT_TRUE(platform::peekMessage(message));
    EXPECT_EQ(message.message, platform::wmKeyUp);
}

}  // namespace
