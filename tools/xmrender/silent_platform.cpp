// xmrender plays through no device. The audio library still names the
// seam's wave-out and thread operations (the intro's start and stop of
// playback live beside the block filling), so the tool gives them a device
// that never opens, without linking a window system.
#include <ctime>

#include "platform/platform.h"

namespace platform {

bool waveOutOpen(WaveOut& device, int32_t) {
    device = nullptr;
    return false;
}
void waveOutWriteLooping(WaveOut, const void*, uint32_t) {}
uint32_t waveOutGetPosition(WaveOut) { return 0; }
void waveOutUnprepare(WaveOut) {}
void waveOutReset(WaveOut) {}
void waveOutClose(WaveOut) {}
Thread createTimeCriticalThread(ThreadProc, void*) { return nullptr; }

void sleep(uint32_t milliseconds) {
    timespec pause = {static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000};
    nanosleep(&pause, nullptr);
}

}  // namespace platform
