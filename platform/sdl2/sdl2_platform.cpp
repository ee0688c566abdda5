// The Linux desktop backend of the platform seam, on SDL2: SDL's window and
// GL context stand in for the Win32 window and WGL, SDL's events are turned
// into Windows messages with virtual-key codes, and an SDL audio device
// plays the looping wave-out buffer.
#include <SDL.h>

#include <atomic>
#include <cstring>

#include "platform/emulated_messages.h"
#include "platform/platform.h"
#include "platform/sdl2/sdl2_messages.h"

namespace {

// The record comes first, so that the window handle serves both.
struct WindowState {
    platform::emulated::WindowRecord record;
    SDL_Window* sdlWindow = nullptr;
};

platform::WindowProc registeredProc = nullptr;
WindowState mainWindowState;

// The SDL window and its GL context stay until the process ends, so a frame
// drawn after the window is destroyed is drawn into nothing.
void hideDestroyedWindow(platform::emulated::WindowRecord& record) {
    SDL_HideWindow(reinterpret_cast<WindowState&>(record).sdlWindow);
}

// The full-screen mode chosen by changeDisplayMode, applied to the popup window.
bool fullScreenModeSet = false;
SDL_DisplayMode fullScreenMode;

bool videoReady() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

// The looping wave-out buffer as the SDL audio callback plays it.
struct WaveDevice {
    SDL_AudioDeviceID id = 0;
    const uint8_t* buffer = nullptr;
    uint32_t bufferBytes = 0;
    uint32_t readOffset = 0;
    std::atomic<uint32_t> playedBytes{0};
};

WaveDevice waveDevice;

void audioCallback(void* userdata, Uint8* stream, int length) {
    auto* device = static_cast<WaveDevice*>(userdata);
    if (device->buffer == nullptr || device->bufferBytes == 0) {
        std::memset(stream, 0, static_cast<size_t>(length));
        return;
    }
    uint32_t left = static_cast<uint32_t>(length);
    while (left > 0) {
        uint32_t piece = device->bufferBytes - device->readOffset;
        if (piece > left) piece = left;
        std::memcpy(stream, device->buffer + device->readOffset, piece);
        stream += piece;
        left -= piece;
        device->readOffset += piece;
        if (device->readOffset == device->bufferBytes) device->readOffset = 0;
    }
    device->playedBytes.fetch_add(static_cast<uint32_t>(length), std::memory_order_release);
}

struct ThreadStart {
    platform::ThreadProc proc;
    void* argument;
};

int threadTrampoline(void* data) {
    ThreadStart start = *static_cast<ThreadStart*>(data);
    delete static_cast<ThreadStart*>(data);
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL);
    return static_cast<int>(start.proc(start.argument));
}

}  // namespace

namespace platform {

bool queryPerformanceFrequency(int64_t& frequency) {
    frequency = static_cast<int64_t>(SDL_GetPerformanceFrequency());
    return frequency != 0;
}

void queryPerformanceCounter(int64_t& count) {
    count = static_cast<int64_t>(SDL_GetPerformanceCounter());
}

bool changeDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel) {
    if (!videoReady()) return false;
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    SDL_DisplayMode closest;
    if (SDL_GetClosestDisplayMode(0, &wanted, &closest) == nullptr) return false;
    const int depth = SDL_BITSPERPIXEL(closest.format);
    const bool accepted = depth == bitsPerPixel || (bitsPerPixel == 32 && depth == 24 &&
                                                    SDL_BYTESPERPIXEL(closest.format) == 4);
    if (!accepted) return false;
    fullScreenMode = closest;
    fullScreenModeSet = true;
    return true;
}

void restoreDisplayMode() {
    if (fullScreenModeSet && mainWindowState.sdlWindow != nullptr) {
        SDL_SetWindowFullscreen(mainWindowState.sdlWindow, 0);
    }
    fullScreenModeSet = false;
}

void showCursor(bool show) {
    if (videoReady()) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void registerWindowClass(Instance, const char*, WindowProc windowProc) {
    registeredProc = windowProc;
}

Window createWindow(Instance, const char*, const char* title, bool popup, int32_t x, int32_t y,
                    int32_t width, int32_t height) {
    if (!videoReady()) return nullptr;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (popup) flags |= SDL_WINDOW_FULLSCREEN | SDL_WINDOW_BORDERLESS;
    SDL_Window* sdlWindow =
        SDL_CreateWindow(title != nullptr ? title : "", x, y, width, height, flags);
    if (sdlWindow == nullptr) return nullptr;
    if (popup && fullScreenModeSet) SDL_SetWindowDisplayMode(sdlWindow, &fullScreenMode);
    mainWindowState.sdlWindow = sdlWindow;
    sdl2::messageWindow = &mainWindowState;
    mainWindowState.record = {registeredProc, false, hideDestroyedWindow};
    return &mainWindowState;
}

void showWindow(Window window) {
    auto* state = static_cast<WindowState*>(window);
    if (state == nullptr || state->sdlWindow == nullptr) return;
    SDL_ShowWindow(state->sdlWindow);
    SDL_RaiseWindow(state->sdlWindow);
}

DeviceContext getDeviceContext(Window window) { return window; }

GlContext createGlContext(DeviceContext deviceContext) {
    auto* state = static_cast<WindowState*>(deviceContext);
    if (state == nullptr || state->sdlWindow == nullptr) return nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(state->sdlWindow);
    if (context != nullptr) SDL_GL_MakeCurrent(state->sdlWindow, context);
    return context;
}

void swapBuffers(DeviceContext deviceContext) {
    auto* state = static_cast<WindowState*>(deviceContext);
    if (state != nullptr && state->sdlWindow != nullptr && !state->record.destroyed) {
        SDL_GL_SwapWindow(state->sdlWindow);
    }
}

void* getGlProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

bool openWaveOut(WaveOut& device, int32_t rate) {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (waveDevice.id != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = audioCallback;
    wanted.userdata = &waveDevice;
    SDL_AudioSpec obtained;
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (id == 0) return false;
    waveDevice.id = id;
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
    wave->buffer = nullptr;
    wave->bufferBytes = 0;
    wave->readOffset = 0;
    SDL_UnlockAudioDevice(wave->id);
}

void closeWaveOut(WaveOut device) {
    auto* wave = static_cast<WaveDevice*>(device);
    if (wave == nullptr || wave->id == 0) return;
    SDL_CloseAudioDevice(wave->id);
    wave->id = 0;
}

Thread createTimeCriticalThread(ThreadProc proc, void* argument) {
    SDL_Thread* thread =
        SDL_CreateThread(threadTrampoline, "stream", new ThreadStart{proc, argument});
    return thread;
}

void sleep(uint32_t milliseconds) { SDL_Delay(milliseconds); }

}  // namespace platform

int main(int, char**) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    static int instanceMarker;
    return shell::WinMain(&instanceMarker, nullptr, const_cast<char*>(""), 1);
}
