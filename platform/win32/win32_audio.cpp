// The Windows backend of the platform seam, sound side: the WinMM wave-out
// device with its one looping header, and the KERNEL32 thread and sleep.
// Every system call is written with :: so that none can resolve to a seam
// function.
#include <windows.h>
#include <mmsystem.h>

#include <cstdint>

#include "platform/platform.h"
#include "platform/thread_start.h"
#include "platform/win32/wave_position.h"

namespace {

// The device and the one header it loops, owned here from the write to the
// close: WinMM reads the header for as long as it plays.
struct WaveDevice {
    HWAVEOUT handle = nullptr;
    int32_t rate = 0;
    WAVEHDR header = {};
    uint32_t lastPosition = 0;  // what a failed position query answers
};

WaveDevice waveDevice;

constexpr UINT headerSize = sizeof(WAVEHDR);
static_assert(headerSize == 32);
static_assert(sizeof(MMTIME) == 12);

WaveDevice* openDevice(platform::WaveOut device) {
    auto* wave = static_cast<WaveDevice*>(device);
    return wave != nullptr && wave->handle != nullptr ? wave : nullptr;
}

// Windows starts threads in WINAPI functions returning DWORD; the seam's
// thread procedure is a plain function, so the thread starts here.
DWORD WINAPI threadThunk(LPVOID start) { return platform::runThreadStart(start); }

}  // namespace

namespace platform {

bool openWaveOut(WaveOut& device, int32_t rate) {
    if (waveDevice.handle != nullptr) return false;
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = static_cast<DWORD>(rate);
    format.nAvgBytesPerSec = static_cast<DWORD>(rate) * 4;
    format.nBlockAlign = 4;
    format.wBitsPerSample = 16;
    format.cbSize = 0;
    HWAVEOUT handle = nullptr;
    if (::waveOutOpen(&handle, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        return false;
    }
    waveDevice = WaveDevice{};
    waveDevice.handle = handle;
    waveDevice.rate = rate;
    device = &waveDevice;
    return true;
}

void writeWaveOutLooping(WaveOut device, const void* pcm, uint32_t bytes) {
    WaveDevice* wave = openDevice(device);
    if (wave == nullptr) return;
    WAVEHDR& header = wave->header;
    header = WAVEHDR{};
    header.lpData = static_cast<LPSTR>(const_cast<void*>(pcm));
    header.dwBufferLength = bytes;
    header.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    header.dwLoops = 0xFFFFFFFF;
    ::waveOutPrepareHeader(wave->handle, &header, headerSize);
    header.dwFlags |= WHDR_BEGINLOOP | WHDR_ENDLOOP;  // kept whatever the driver did
    wave->lastPosition = 0;
    ::waveOutWrite(wave->handle, &header, headerSize);
}

uint32_t getWaveOutPosition(WaveOut device) {
    WaveDevice* wave = openDevice(device);
    if (wave == nullptr) return 0;
    MMTIME time = {};
    time.wType = TIME_BYTES;
    if (::waveOutGetPosition(wave->handle, &time, sizeof time) != MMSYSERR_NOERROR) {
        return wave->lastPosition;
    }
    uint32_t value = time.wType == TIME_SAMPLES ? time.u.sample
                     : time.wType == TIME_MS    ? time.u.ms
                                                : time.u.cb;
    uint32_t bytes;
    if (win32::positionBytes(time.wType, value, wave->rate, bytes)) wave->lastPosition = bytes;
    return wave->lastPosition;
}

void unprepareWaveOut(WaveOut device) {
    WaveDevice* wave = openDevice(device);
    if (wave == nullptr || (wave->header.dwFlags & WHDR_PREPARED) == 0) return;
    // While the device still loops the header this answers
    // WAVERR_STILLPLAYING and leaves the header prepared; it is released
    // all the same.
    ::waveOutUnprepareHeader(wave->handle, &wave->header, headerSize);
    wave->header.dwFlags &= ~static_cast<DWORD>(WHDR_PREPARED);
}

void resetWaveOut(WaveOut device) {
    WaveDevice* wave = openDevice(device);
    if (wave != nullptr) ::waveOutReset(wave->handle);
}

void closeWaveOut(WaveOut device) {
    WaveDevice* wave = openDevice(device);
    if (wave == nullptr) return;
    ::waveOutClose(wave->handle);
    wave->handle = nullptr;
}

Thread createTimeCriticalThread(ThreadProc proc, void* argument) {
    HANDLE thread =
        ::CreateThread(nullptr, 0, threadThunk, newThreadStart(proc, argument), 0, nullptr);
    ::SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL);
    return thread;
}

void sleep(uint32_t milliseconds) { ::Sleep(milliseconds); }

}  // namespace platform
