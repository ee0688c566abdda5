// The web backend's wave-out device: Web Audio plays the looping buffer
// (web_library.js queues it in pieces on the audio clock) and answers the
// position in bytes.
#include "platform/platform.h"
#include "platform/web/web_js.h"

namespace {

struct WaveDevice {
    bool open = false;
    uint32_t lastPosition = 0;
};

WaveDevice waveDevice;

}  // namespace

namespace platform {

bool openWaveOut(WaveOut& device, int32_t rate) {
    if (waveDevice.open || invtro_audio_open(rate) == 0) return false;
    waveDevice = {true, 0};
    device = &waveDevice;
    return true;
}

void writeWaveOutLooping(WaveOut device, const void* pcm, uint32_t bytes) {
    auto* wave = static_cast<WaveDevice*>(device);
    if (wave == nullptr || !wave->open) return;
    wave->lastPosition = 0;
    invtro_audio_start(pcm, bytes & ~3u);
}

uint32_t getWaveOutPosition(WaveOut device) {
    auto* wave = static_cast<WaveDevice*>(device);
    if (wave == nullptr || !wave->open) return 0;
    wave->lastPosition = invtro_audio_position();
    return wave->lastPosition;
}

void unprepareWaveOut(WaveOut) {}

void resetWaveOut(WaveOut device) {
    auto* wave = static_cast<WaveDevice*>(device);
    if (wave == nullptr || !wave->open) return;
    invtro_audio_stop();
}

void closeWaveOut(WaveOut device) {
    auto* wave = static_cast<WaveDevice*>(device);
    if (wave == nullptr || !wave->open) return;
    invtro_audio_close();
    wave->open = false;
}

}  // namespace platform
