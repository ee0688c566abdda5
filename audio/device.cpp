#include "audio/device.h"

#include "audio/output.h"
#include "audio/playback.h"

AudioDevice audioDevice;

bool audioOpen(int32_t rate) {
    audioClose();
    audioOutput.rate = rate;
    platform::WaveOut device = nullptr;
    if (!platform::openWaveOut(device, rate)) {
        return false;
    }
    audioDevice.device = device;
    audioConfigure(rate);
    return true;
}

void audioClose() {
    platform::resetWaveOut(audioDevice.device);
    platform::closeWaveOut(audioDevice.device);
    // The device no longer loops the ring: its buffer can go.
    playbackReleasePcm();
}
