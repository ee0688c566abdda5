// The offscreen backend of the platform seam: a Mesa offscreen context
// (OSMesa) instead of a window, messages from whoever drives it, and a
// wave-out device whose position follows the clock. It needs no display
// server and no sound card; the capture tool and the tests run on it.
#include <GL/osmesa.h>

#include <GL/gl.h>

#include <chrono>
#include <thread>

#include "platform/emulated_messages.h"
#include "platform/offscreen/offscreen_control.h"
#include "platform/picture_size.h"
#include "platform/thread_start.h"

namespace offscreen {

Control control;
Record record;

// Leaves the window, the GL context and the wave device alone: a device still open must be closed
// before openWaveOut succeeds again.
void reset() {
    control = Control{};
    record = Record{};
}

}  // namespace offscreen

namespace {

constexpr int32_t bufferWidth = pictureWidth;
constexpr int32_t bufferHeight = pictureHeight;

platform::WindowProc registeredProc = nullptr;
// The one window there is; its address serves as the window handle, so it must outlive every
// message that names it.
platform::emulated::WindowRecord windowState;

OSMesaContext glContext = nullptr;
// OSMesa draws straight into this memory, 640 * 480 * 4 = 1228800 bytes, so it must not be resized
// while the context is in use.
std::vector<uint8_t> colourBuffer;

int64_t steadyNanoseconds() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

struct WaveDevice {
    bool open = false;
    int32_t rate = 0;
    // In steadyNanoseconds; means something only while playing is true.
    int64_t writeTime = 0;
    bool playing = false;
};

WaveDevice waveDevice;

}  // namespace

const uint8_t* offscreen::drawnPixels() {
    return glContext != nullptr ? colourBuffer.data() : nullptr;
}

// Without a context the result is a black picture of full size, not an empty vector.
std::vector<uint8_t> offscreen::readPixels() {
    std::vector<uint8_t> rgb(static_cast<size_t>(bufferWidth) * bufferHeight * 3);
    if (glContext == nullptr) return rgb;
    std::vector<uint8_t> rows(rgb.size());
    // Rows must follow each other without padding, as stride assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, bufferWidth, bufferHeight, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    const size_t stride = static_cast<size_t>(bufferWidth) * 3;
    for (int32_t y = 0; y < bufferHeight; ++y) {
        // GL gives the bottom row first, so y = 0 takes row 479 and y = 479 takes row 0.
        std::copy_n(rows.data() + (bufferHeight - 1 - y) * stride, stride, rgb.data() + y * stride);
    }
    return rgb;
}

namespace platform {

bool queryPerformanceFrequency(int64_t& frequency) {
    if (!offscreen::control.counterAvailable) {
        frequency = 0;
        return false;
    }
    frequency = offscreen::control.frequency;
    return true;
}

void queryPerformanceCounter(int64_t& count) {
    // The fallback counts nanoseconds whatever control.frequency says, so it fits only a frequency
    // of 1000000000.
    count = offscreen::control.counter ? offscreen::control.counter() : steadyNanoseconds();
}

bool changeDisplayMode(int32_t, int32_t, int32_t bitsPerPixel) {
    // Recorded before the answer is known, so refused modes are listed too.
    offscreen::record.displayModeAttempts.push_back(bitsPerPixel);
    return !offscreen::control.acceptDisplayMode ||
           offscreen::control.acceptDisplayMode(bitsPerPixel);
}

void restoreDisplayMode() { offscreen::record.displayRestores += 1; }

void showCursor(bool show) { offscreen::record.cursorShowCount += show ? 1 : -1; }

void registerWindowClass(Instance, const char*, WindowProc windowProc) {
    registeredProc = windowProc;
}

Window createWindow(Instance, const char*, const char* title, bool popup, int32_t, int32_t, int32_t,
                    int32_t) {
    offscreen::record.windowCreated = true;
    offscreen::record.popup = popup;
    offscreen::record.title = title != nullptr ? title : "";
    // Takes the procedure registered last, so registerWindowClass has to come first. A second call
    // reuses the same record and returns the same handle.
    windowState = {registeredProc, false, nullptr};
    // Otherwise messages left by an earlier window, a quit among them, would reach the new one.
    platform::emulated::clearPosted();
    return &windowState;
}

void showWindow(Window) {}

DeviceContext getDeviceContext(Window window) { return window; }

GlContext createCurrentGlContext(DeviceContext) {
    // The context is made once and then kept: a later call only makes it current again, with its
    // GL state and picture intact.
    if (glContext == nullptr) {
        glContext = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
        colourBuffer.assign(static_cast<size_t>(bufferWidth) * bufferHeight * 4, 0);
    }
    if (glContext != nullptr) {
        OSMesaMakeCurrent(glContext, colourBuffer.data(), GL_UNSIGNED_BYTE, bufferWidth,
                          bufferHeight);
    }
    return glContext;
}

void swapBuffers(DeviceContext) {
    offscreen::record.swaps += 1;
    // There is no second buffer to swap; finishing makes sure that the whole frame is in
    // colourBuffer before drawnPixels is read.
    if (glContext != nullptr) glFinish();
}

void* getGlProcAddress(const char* name) {
    return reinterpret_cast<void*>(OSMesaGetProcAddress(name));
}

// Whatever the script writes when it gives no message stays its own.
bool peekMessage(Message& message) {
    if (emulated::takePosted(message)) return true;
    Message taken{};
    if (offscreen::control.nextMessage && offscreen::control.nextMessage(taken)) {
        // A script may leave the window null and still reach the procedure through dispatch; a
        // quit stays without a window, as postQuitMessage sends it.
        if (taken.window == nullptr && taken.message != wmQuit) taken.window = &windowState;
        message = taken;
        return true;
    }
    return false;
}

// No wmChar follows a key-down here; a script that wants one gives it through nextMessage.
void translateMessage(const Message&) {}

bool openWaveOut(WaveOut& device, int32_t rate) {
    offscreen::record.waveOpens += 1;
    // The attempt is already counted above, so waveOpens includes failures. Only one device can be
    // open at a time.
    if (!offscreen::control.audioAvailable || waveDevice.open) return false;
    waveDevice = WaveDevice{true, rate, 0, false};
    device = &waveDevice;
    return true;
}

// The samples are never read: a write only restarts the clock from which the position is worked
// out.
void writeWaveOutLooping(WaveOut device, const void*, uint32_t) {
    auto* wave = static_cast<WaveDevice*>(device);
    if (wave == nullptr || !wave->open) return;
    offscreen::record.waveWrites += 1;
    wave->writeTime = steadyNanoseconds();
    wave->playing = true;
}

uint32_t getWaveOutPosition(WaveOut device) {
    auto* wave = static_cast<WaveDevice*>(device);
    // The position is 0 before the first write and again after a reset, even when the script
    // supplies wavePosition.
    if (wave == nullptr || !wave->open || !wave->playing) return 0;
    if (offscreen::control.wavePosition) return offscreen::control.wavePosition();
    const int64_t elapsed = steadyNanoseconds() - wave->writeTime;
    // Multiplying before dividing keeps parts of a second: 500000000 ns at 44100 Hz gives 22050
    // frames, which is 88200 bytes.
    const int64_t frames = elapsed * wave->rate / 1000000000;
    return static_cast<uint32_t>(frames * 4);
}

void unprepareWaveOut(WaveOut) {}

void resetWaveOut(WaveOut device) {
    offscreen::record.waveResets += 1;
    auto* wave = static_cast<WaveDevice*>(device);
    // The device stays open, so it can be written to again without a new openWaveOut.
    if (wave != nullptr) wave->playing = false;
}

void closeWaveOut(WaveOut device) {
    offscreen::record.waveCloses += 1;
    auto* wave = static_cast<WaveDevice*>(device);
    if (wave != nullptr) wave->open = false;
}

Thread createTimeCriticalThread(ThreadProc proc, void* argument) {
    std::thread(runThreadStart, newThreadStart(proc, argument)).detach();
    static int threadToken;  // a detached thread has no handle worth keeping
    // The same non-null address for every thread: it tells the caller that the thread was started,
    // but not which one it is.
    return &threadToken;
}

void sleep(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
