// invtro-capture: the intro rendered offscreen through its own start-up and
// frame code, as chosen ticks in PNG files, as a video of the whole run
// with its soundtrack, or as the numbered frames and a WAV of it.
//
//   invtro-capture --ticks 0,157,1000 --out DIR [--language N] [--antialias 0|1]
//   invtro-capture --video OUT.mp4 [--fps N] [--jobs J] [--encoders E] [--language N]
//                  [--antialias 0|1]
//   invtro-capture --frames DIR [--fps N] [--jobs J] [--language N] [--antialias 0|1]
//
// --all-pages draws the whole invitation (pages 1 to 5) instead of page 1's run.
#include <cstdio>
#include <filesystem>

#include "shell/built_settings.h"
#include "shell/settings.h"
#include "shell/window.h"
#include "tools/capture/capture_common.h"
#include "tools/capture/capture_runs.h"
#include "tools/capture/frame_folder.h"
#include "tools/capture/intro_frames.h"
#include "tools/common/pending_file.h"
#include "tools/common/png_file.h"

int captureStills(const CaptureOptions& options) {
    std::string reason;
    if (!makeFolder(options.output, reason)) return captureFails(reason);
    startIntroOffscreen();
    for (int32_t tick : options.ticks) {
        const std::vector<uint8_t> rgb = drawTick(tick);
        char name[32];
        std::snprintf(name, sizeof name, "tick-%04d.png", tick);
        const std::filesystem::path path = std::filesystem::path(options.output) / name;
        // An existing picture of that tick stays until the new one is whole.
        PendingFile file;
        if (!pendingCreate(file, path.string(), reason)) return captureFails(reason);
        removeOnInterrupt(file, -1);
        const bool written = commitRgbPng(file, pictureWidth, pictureHeight, rgb.data(), reason);
        keepOnInterrupt();
        if (!written) return captureFails(reason);
    }
    stopIntroOffscreen();
    return 0;
}

int main(int argc, char** argv) {
    settings = builtSettings;
    CaptureOptions options;
    options.language = settings.language;
    options.antialias = settings.antialias;
    parseCaptureArguments(argc, argv, options);
    settings.language = options.language;
    settings.antialias = options.antialias;
    settings.allPages = options.allPages;
    checkCaptureTicks(options);
    switch (options.mode) {
        case CaptureMode::video:
            return captureVideo(options);
        case CaptureMode::frames:
            return captureFrames(options);
        case CaptureMode::stills:
            break;
    }
    return captureStills(options);
}
