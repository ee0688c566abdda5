/*
 * Converts performance counter readings into whole 70 Hz ticks. tickClockStart must run before
 * tickClockUpdate, which divides by the frequency stored there.
 */
#include "shell/tick_clock.h"

#include <cstdlib>

#include "platform/platform.h"

TickClock tickClock;

int64_t tickLength(int64_t frequency) {
    return static_cast<int64_t>(static_cast<double>(frequency) * (1.0 / tickRate));
}

uint32_t tickClockStart() {
    if (!platform::queryPerformanceFrequency(tickClock.frequency)) {
        std::exit(-1);
    }
    platform::queryPerformanceCounter(tickClock.reference);
    tickClock.pageTicks = 0;
    tickClock.totalTicks = 0;
    return static_cast<uint32_t>(tickClock.reference);
}

static double elapsedTicks(int64_t now) {
    const int64_t counts = now - tickClock.reference;
    return static_cast<double>(counts) * static_cast<double>(tickRate) /
           static_cast<double>(tickClock.frequency);
}

void tickClockUpdate() {
    int64_t now;
    platform::queryPerformanceCounter(now);
    double elapsed = elapsedTicks(now);
    while (elapsed >= 1.0) {
        // The reference moves by one tick instead of jumping to now, so the fraction left over
        // counts next time. At 10,000,000 counts per second a step is 142857.
        tickClock.reference += tickLength(tickClock.frequency);
        platform::queryPerformanceCounter(now);
        tickClock.pageTicks += 1;
        tickClock.totalTicks += 1;
        elapsed = elapsedTicks(now);
    }
}
