// The one thread of a page without shared memory, shared by the intro's
// two: the streaming thread is a fiber that runs one pass each time the
// main loop gives the browser its turn, and several times between two
// animation frames, so that it refills the ring every few milliseconds.
#pragma once

#include <cstdint>

namespace web {

// On the main loop's side: runs the streaming fiber (if there is one, and it
// has not ended) until it sleeps again.
void runStreamPass();

// On the main loop's side: gives the browser its turn until the next
// animation frame, running a streaming pass every few milliseconds.
void waitForFrame();

}  // namespace web
