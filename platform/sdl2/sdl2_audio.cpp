// The desktop backend's wave-out device: an SDL audio device whose callback
// plays the looping buffer and counts the bytes it has handed on.
#include <SDL.h>

#include <atomic>
#include <cstring>

#include "platform/platform.h"
#include "platform/sdl2/sdl2_report.h"

namespace {

// The looping wave-out buffer as the SDL audio callback plays it.
struct WaveDevice {
    // 0 means closed; SDL never gives that number to a device it has opened.
    SDL_AudioDeviceID id = 0;
    const uint8_t* buffer = nullptr;
    uint32_t bufferBytes = 0;
    uint32_t readOffset = 0;
    // Atomic because getWaveOutPosition reads it without taking the device lock.
    std::atomic<uint32_t> playedBytes{0};
};

WaveDevice waveDevice;

// SDL calls this on its audio thread with the device locked, so the fields that
// writeWaveOutLooping and resetWaveOut change under that lock cannot change midway.
void audioCallback(void* userdata, Uint8* stream, int length) {
    auto* device = static_cast<WaveDevice*>(userdata);
    if (device->buffer == nullptr || device->bufferBytes == 0) {
        // SDL expects the whole stream to be filled. This silence is not added to playedBytes.
        std::memset(stream, 0, static_cast<size_t>(length));
        return;
    }
    uint32_t left = static_cast<uint32_t>(length);
    // One request may cross the loop's end: with a buffer of 10000 bytes and readOffset 8000, a
    // request for 4096 copies 2000 bytes, wraps, then copies 2096 from the start.
    while (left > 0) {
        uint32_t piece = device->bufferBytes - device->readOffset;
        if (piece > left) piece = left;
        std::memcpy(stream, device->buffer + device->readOffset, piece);
        stream += piece;
        left -= piece;
        device->readOffset += piece;
        // Keeps readOffset below bufferBytes, so a piece is never empty and the loop ends.
        if (device->readOffset == device->bufferBytes) device->readOffset = 0;
    }
    device->playedBytes.fetch_add(static_cast<uint32_t>(length), std::memory_order_release);
}

}  // namespace

namespace platform {

bool openWaveOut(WaveOut& device, int32_t rate) {
    if (waveDevice.id != 0) return false;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        sdl2::report(sdl2::Trouble::noAudioDevice);
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 2;
    // In frames: 1024 of them are 4096 bytes, the size of step in which the position moves.
    wanted.samples = 1024;
    wanted.callback = audioCallback;
    wanted.userdata = &waveDevice;
    SDL_AudioSpec obtained;
    // With no changes allowed, SDL converts to the hardware's format itself and the callback keeps
    // to the one asked for.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (id == 0) {
        sdl2::report(sdl2::Trouble::noAudioDevice);
        return false;
    }
    waveDevice.id = id;
    // SDL opens a device paused, so these fields can be set without the lock.
    waveDevice.buffer = nullptr;
    waveDevice.bufferBytes = 0;
    waveDevice.readOffset = 0;
    waveDevice.playedBytes.store(0);
    device = &waveDevice;
    return true;
}

void writeWaveOutLooping(WaveOut device, const void* pcm, uint32_t bytes) {
    auto* wave = static_cast<WaveDevice*>(device);
    if (wave == nullptr || wave->id == 0) return;
    SDL_LockAudioDevice(wave->id);
    wave->buffer = static_cast<const uint8_t*>(pcm);
    // Cut to whole stereo frames of 4 bytes: 4099 becomes 4096, and anything under 4 becomes 0,
    // which plays as silence.
    wave->bufferBytes = bytes & ~3u;
    wave->readOffset = 0;
    wave->playedBytes.store(0);
    SDL_UnlockAudioDevice(wave->id);
    SDL_PauseAudioDevice(wave->id, 0);
}

uint32_t getWaveOutPosition(WaveOut device) {
    auto* wave = static_cast<WaveDevice*>(device);
    if (wave == nullptr || wave->id == 0) return 0;
    return wave->playedBytes.load(std::memory_order_acquire);
}

void unprepareWaveOut(WaveOut) {}

void resetWaveOut(WaveOut device) {
    auto* wave = static_cast<WaveDevice*>(device);
    if (wave == nullptr || wave->id == 0) return;
    SDL_PauseAudioDevice(wave->id, 1);
    SDL_LockAudioDevice(wave->id);
    // Once the lock is released the callback no longer touches the caller's samples. playedBytes
    // keeps its count until the next write or open.
    wave->buffer = nullptr;
    wave->bufferBytes = 0;
    wave->readOffset = 0;
    SDL_UnlockAudioDevice(wave->id);
}

void closeWaveOut(WaveOut device) {
    auto* wave = static_cast<WaveDevice*>(device);
    if (wave == nullptr || wave->id == 0) return;
    // Returns only when the callback has ended, so the caller may free the samples afterwards.
    SDL_CloseAudioDevice(wave->id);
    wave->id = 0;
}

}  // namespace platform
