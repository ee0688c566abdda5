// The start of a seam thread, shared by the backends: createTimeCriticalThread
// packs the thread procedure and its argument into a ThreadStart, and the
// system's own thread entry (a WINAPI function, an SDL thread function, a
// std::thread) calls runThreadStart with it, which frees it and runs the
// procedure.
#pragma once

#include "platform/platform.h"

namespace platform {

struct ThreadStart {
    ThreadProc proc;
    void* argument;
};

// For the thread's entry: start is a ThreadStart made with new.
inline uint32_t runThreadStart(void* start) {
    const ThreadStart taken = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    return taken.proc(taken.argument);
}

inline void* newThreadStart(ThreadProc proc, void* argument) {
    return new ThreadStart{proc, argument};
}

}  // namespace platform
