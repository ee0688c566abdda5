// invtro-capture --frames: render processes write the numbered PNG frames
// while a thread here mixes the soundtrack into a WAV beside them.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "tools/capture/capture_runs.h"
#include "tools/capture/intro_frames.h"
#include "tools/capture/pipe_io.h"
#include "tools/capture/progress.h"
#include "tools/capture/render_workers.h"
#include "tools/capture/soundtrack.h"
#include "tools/common/wav_file.h"

namespace {

// Waits for every frame's notice, in order; false when a worker stopped.
bool awaitFrames(const RenderWorkers& workers, int32_t frameCount, Progress& progress) {
    for (int32_t frame = 0; frame < frameCount; ++frame) {
        uint8_t done;
        if (!readAll(framePipe(workers, frame), &done, 1)) return false;
        progressUpdate(progress, frame + 1);
    }
    return true;
}

}  // namespace

int captureFrames(const CaptureOptions& options) {
    Progress progress;
    const int32_t frameCount = captureFrameCount(options.fps);
    progressStart(progress, frameCount);
    std::error_code error;
    std::filesystem::create_directories(options.output, error);
    if (error) return captureFails("cannot create " + options.output + ": " + error.message());
    // The WAV's temporary file is made first: it shows whether the directory
    // can be written before any render process starts.
    WavFile wav;
    const std::string wavPath = options.output + "/soundtrack.wav";
    if (!wavCreate(wav, wavPath, soundtrackRate)) {
        return captureFails("cannot write " + wavPath + ": " + std::strerror(errno));
    }
    const WorkerPlan plan{captureJobs(options), options.fps, frameCount, true, options.output};
    RenderWorkers workers;
    std::string reason;
    if (!startRenderWorkers(plan, workers, reason)) {
        wavDiscard(wav);
        return captureFails(reason);
    }
    std::string soundReason;
    bool soundOk = false;
    std::thread sound([&]() { soundOk = mixSoundtrackToWav(wav, soundReason); });
    const bool framesOk = awaitFrames(workers, frameCount, progress);
    const bool workersOk = finishRenderWorkers(workers, !framesOk, reason);
    sound.join();
    progressEnd(progress, "");
    if (!framesOk || !workersOk) return reason.empty() ? 1 : captureFails(reason);
    if (!soundOk) return captureFails(soundReason);
    const double seconds = progressSeconds(progress);
    std::fprintf(stderr,
                 "invtro-capture: %s: %d frames at %d fps and soundtrack.wav (%.2f s) in %.2f s "
                 "(%.1fx real time)\n",
                 options.output.c_str(), frameCount, options.fps,
                 static_cast<double>(soundtrackFrames()) / soundtrackRate, seconds,
                 static_cast<double>(soundtrackFrames()) / soundtrackRate / seconds);
    return 0;
}
