#include "platform/web/web_threads.h"

#include <emscripten.h>
#include <emscripten/fiber.h>

#include <vector>

#include "platform/platform.h"
#include "platform/thread_start.h"
#include "platform/web/web_js.h"

namespace {

// Stacks: the C stack of the streaming fiber (the mixer's frames are
// small), and what Asyncify keeps of each fiber's calls while it is away.
constexpr size_t streamStackBytes = 256 * 1024;
constexpr size_t asyncifyStackBytes = 64 * 1024;

struct StreamFiber {
    emscripten_fiber_t fiber;
    bool running = false;  // started and not yet returned
    std::vector<char> stack;
    std::vector<char> asyncifyStack;
};

emscripten_fiber_t mainFiber;
std::vector<char> mainAsyncifyStack;
StreamFiber stream;
bool inStream = false;

// The thread procedure's return ends the fiber: it goes back to the main
// loop for good.
void streamEntry(void* start) {
    platform::runThreadStart(start);
    stream.running = false;
    inStream = false;
    emscripten_fiber_swap(&stream.fiber, &mainFiber);
}

}  // namespace

namespace web {

void runStreamPass() {
    if (inStream || !stream.running) return;
    inStream = true;
    emscripten_fiber_swap(&mainFiber, &stream.fiber);
}

void waitForFrame() {
    do {
        runStreamPass();
    } while (invtro_wait_frame() == 0);
}

}  // namespace web

namespace platform {

Thread createTimeCriticalThread(ThreadProc proc, void* argument) {
    if (stream.running || inStream) return nullptr;
    if (mainAsyncifyStack.empty()) {
        mainAsyncifyStack.resize(asyncifyStackBytes);
        emscripten_fiber_init_from_current_context(&mainFiber, mainAsyncifyStack.data(),
                                                   mainAsyncifyStack.size());
    }
    stream.stack.resize(streamStackBytes);
    stream.asyncifyStack.resize(asyncifyStackBytes);
    emscripten_fiber_init(&stream.fiber, streamEntry, newThreadStart(proc, argument),
                          stream.stack.data(), stream.stack.size(), stream.asyncifyStack.data(),
                          stream.asyncifyStack.size());
    stream.running = true;
    return &stream;
}

// The streaming fiber's sleep is the end of its pass. The main loop's (the
// wait for the streaming thread to end) lets the fiber run meanwhile.
void sleep(uint32_t milliseconds) {
    if (inStream) {
        inStream = false;
        emscripten_fiber_swap(&stream.fiber, &mainFiber);
        return;
    }
    const double until = emscripten_get_now() + milliseconds;
    do {
        web::runStreamPass();
        emscripten_sleep(milliseconds < 4 ? milliseconds : 4);
    } while (emscripten_get_now() < until);
}

}  // namespace platform
