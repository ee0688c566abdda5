// The 70 Hz tick clock that drives every animation, on the performance counter.
#pragma once

#include <cstdint>

struct TickClock {
    int64_t frequency;   // counter counts per second, read once at start
    int64_t reference;   // counter value at which the last tick was counted; moves in whole ticks
    int32_t totalTicks;  // ticks since the run (re)started
    int32_t pageTicks;   // ticks since the current page started
};

constexpr int32_t tickRate = 70;

extern TickClock tickClock;

// Counter counts per tick: frequency x (1/70), truncated.
int64_t tickLength(int64_t frequency);

// Reads the frequency (ending the process with -1 without a counter) and the
// counter, zeroes both tick counters, returns the counter's low 32 bits as the
// random seed.
uint32_t tickClockStart();

// Counts every whole tick that has elapsed since the last counted tick.
void tickClockUpdate();
