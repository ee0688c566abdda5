// invtro-capture --frames: render processes write the numbered PNG frames
// while a thread here mixes the soundtrack into a WAV beside them. The
// soundtrack is put in place last, once every frame is: a run that fails
// takes its frames away again and leaves no soundtrack.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include "tools/capture/capture_common.h"
#include "tools/capture/capture_runs.h"
#include "tools/capture/frame_folder.h"
#include "tools/capture/intro_frames.h"
#include "tools/capture/pipe_io.h"
#include "tools/capture/frame_progress.h"
#include "tools/capture/render_workers.h"
#include "tools/capture/soundtrack.h"
#include "tools/common/pending_file.h"
#include "tools/common/wav_file.h"

namespace {

// Waits for every frame's notice, in order; false when a worker stopped
// (its pipe ended: workers.ended says which) or a read failed.
bool awaitFrames(RenderWorkers& workers, int32_t frameCount, FrameProgress& progress) {
    for (int32_t frame = 0; frame < frameCount; ++frame) {
        uint8_t done;
        if (!readAll(framePipe(workers, frame), &done, 1)) {
            if (errno == 0) workers.ended = frameWorker(workers, frame);
            return false;
        }
        progressUpdate(progress, frame + 1);
    }
    return true;
}

// Renders the frames and mixes the soundtrack side by side, the soundtrack
// left pending; false with the reason ("" when a worker told it).
bool renderRun(const CaptureOptions& options, int32_t frameCount, WavFile& wav,
               FrameProgress& progress, std::string& reason) {
    const WorkerPlan plan{captureJobs(options), options.fps, frameCount, true, options.output};
    RenderWorkers workers;
    if (!startRenderWorkers(plan, workers, reason)) return false;
    for (pid_t pid : workers.pids) framesEndOnInterrupt(pid);
    std::string soundReason;
    bool soundOk = false;
    std::thread sound([&]() { soundOk = mixSoundtrackToWav(wav, soundReason); });
    const bool framesOk = awaitFrames(workers, frameCount, progress);
    const bool workersOk = finishRenderWorkers(workers, !framesOk, reason);
    sound.join();
    if (!framesOk || !workersOk) return false;
    if (!soundOk) reason = soundReason;
    return soundOk;
}

}  // namespace

int captureFrames(const CaptureOptions& options) {
    FrameProgress progress;
    const int32_t frameCount = captureFrameCount(options.fps);
    std::string reason;
    switch (prepareFrameFolder(options.output, reason)) {
        case FolderState::taken:
            std::fprintf(stderr, "invtro-capture: %s\n", reason.c_str());
            return 2;
        case FolderState::failed:
            return captureFails(reason);
        case FolderState::ready:
            break;
    }
    // The WAV's temporary file is made first: it shows whether the directory
    // can be written before any render process starts.
    WavFile wav;
    const std::string wavPath = options.output + "/soundtrack.wav";
    if (!wavCreate(wav, wavPath, soundtrackRate)) {
        return captureFails("cannot write " + wavPath + ": " + std::strerror(errno));
    }
    removeOnInterrupt(wav.output, -1);
    framesRemoveOnInterrupt(options.output, frameCount);
    progressStart(progress, frameCount);
    bool ok = renderRun(options, frameCount, wav, progress, reason);
    // The soundtrack put in place (or the frames taken away) and the
    // clean-up let go as one step: an interrupt in between would leave a
    // soundtrack without its frames. One that comes meanwhile ends the
    // process after it.
    sigset_t held;
    sigset_t before;
    sigemptyset(&held);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &before);
    ok = ok && pendingCommit(wav.output, reason);
    if (!ok) {
        wavDiscard(wav);
        removeFrameFiles(options.output, frameCount);
    }
    framesKeepOnInterrupt();
    keepOnInterrupt();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    progressEnd(progress, "");
    if (!ok) return reason.empty() ? 1 : captureFails(reason);
    const double seconds = progressSeconds(progress);
    std::fprintf(stderr,
                 "invtro-capture: %s: %d frames at %d fps and soundtrack.wav (%.2f s) in %.2f s "
                 "(%.1fx real time)\n",
                 options.output.c_str(), frameCount, options.fps,
                 static_cast<double>(soundtrackFrames()) / soundtrackRate, seconds,
                 static_cast<double>(soundtrackFrames()) / soundtrackRate / seconds);
    return 0;
}
