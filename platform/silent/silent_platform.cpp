// The backend of the tools that play through no device (xmrender, the
// benchmarks): the audio library names the seam's wave-out and thread
// operations, since the intro's start and stop of playback live beside the
// block filling, so this gives them a device that never opens, without
// linking a window system or a GL.
#include <chrono>
#include <thread>

#include "platform/platform.h"

namespace platform {

bool openWaveOut(WaveOut& device, int32_t) {
    device = nullptr;
    return false;
}
void writeWaveOutLooping(WaveOut, const void*, uint32_t) {}
uint32_t getWaveOutPosition(WaveOut) { return 0; }
void unprepareWaveOut(WaveOut) {}
void resetWaveOut(WaveOut) {}
void closeWaveOut(WaveOut) {}
Thread createTimeCriticalThread(ThreadProc, void*) { return nullptr; }

void sleep(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
