// invtro-capture --video: render processes feed ffmpeg the pictures in
// order while a thread here mixes the soundtrack into its second input.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <thread>

#include "tools/capture/capture_runs.h"
#include "tools/capture/ffmpeg_encoder.h"
#include "tools/capture/intro_frames.h"
#include "tools/capture/pending_file.h"
#include "tools/capture/pipe_io.h"
#include "tools/capture/progress.h"
#include "tools/capture/render_workers.h"
#include "tools/capture/soundtrack.h"
#include "tools/capture/yuv_picture.h"

namespace {

struct VideoRun {
    PendingFile file;
    RenderWorkers workers;
    FfmpegEncoder encoder;
    int32_t frameCount = 0;
    std::string reason;
};

// Sends every picture to ffmpeg in order; false when a worker or ffmpeg
// stopped taking part, with ffmpegGone set for the latter.
bool sendPictures(VideoRun& run, Progress& progress, bool& ffmpegGone) {
    for (int32_t frame = 0; frame < run.frameCount; ++frame) {
        if (!moveAll(framePipe(run.workers, frame), run.encoder.video, sentPictureBytes)) {
            ffmpegGone = errno == EPIPE;
            return false;
        }
        progressUpdate(progress, frame + 1);
    }
    return true;
}

// Runs the encoding once the output, the workers and ffmpeg are in place.
bool encode(VideoRun& run, Progress& progress) {
    std::string soundReason;
    bool soundOk = false;
    const int audio = run.encoder.audio;
    std::thread sound([&]() {
        auto sink = [&](const int16_t* samples, int64_t frames) {
            return writeAll(audio, samples, static_cast<size_t>(frames) * 4);
        };
        soundOk = mixSoundtrack(sink, soundReason);
        close(audio);
    });
    run.encoder.audio = -1;  // the thread closes it
    bool ffmpegGone = false;
    const bool picturesOk = sendPictures(run, progress, ffmpegGone);
    if (!picturesOk && !ffmpegGone) killFfmpeg(run.encoder.pid);
    std::string workerReason;
    const bool workersOk = finishRenderWorkers(run.workers, !picturesOk, workerReason);
    close(run.encoder.video);
    run.encoder.video = -1;
    sound.join();
    std::string ffmpegReason;
    const bool ffmpegOk = finishFfmpeg(run.encoder, ffmpegReason);
    if (ffmpegGone || (picturesOk && workersOk && soundOk && !ffmpegOk)) {
        run.reason = ffmpegOk ? "ffmpeg stopped reading before the last picture" : ffmpegReason;
    } else if (!picturesOk || !workersOk) {
        run.reason = workerReason;
    } else if (!soundOk) {
        run.reason = soundReason;
    }
    return picturesOk && workersOk && soundOk && ffmpegOk;
}

}  // namespace

int captureVideo(const CaptureOptions& options) {
    const std::string ffmpeg = findOnPath("ffmpeg");
    if (ffmpeg.empty()) {
        return captureFails(
            "ffmpeg is not on PATH; install it (Debian: apt-get install ffmpeg), or write PNG "
            "frames and a WAV with --frames DIR and encode them yourself");
    }
    Progress progress;
    VideoRun run;
    run.frameCount = captureFrameCount(options.fps);
    if (!pendingCreate(run.file, options.output, run.reason)) return captureFails(run.reason);
    removeOnInterrupt(run.file, -1);
    progressStart(progress, run.frameCount);
    const WorkerPlan plan{captureJobs(options), options.fps, run.frameCount, false, ""};
    if (!startRenderWorkers(plan, run.workers, run.reason)) {
        pendingDiscard(run.file);
        return captureFails(run.reason);
    }
    std::signal(SIGPIPE, SIG_IGN);
    if (!startFfmpeg(run.encoder, ffmpeg, options.fps, run.file.temporary, run.reason)) {
        finishRenderWorkers(run.workers, true, run.reason);
        pendingDiscard(run.file);
        return captureFails(run.reason);
    }
    removeOnInterrupt(run.file, run.encoder.pid);
    const bool ok = encode(run, progress) && pendingCommit(run.file, run.reason);
    keepOnInterrupt();
    if (!ok) {
        pendingDiscard(run.file);
        progressEnd(progress, "");
        return run.reason.empty() ? 1 : captureFails(run.reason);
    }
    const double seconds = progressSeconds(progress);
    char summary[512];
    std::snprintf(summary, sizeof summary,
                  "invtro-capture: %s: %d frames at %d fps and %.2f s of sound in %.2f s "
                  "(%.1fx real time)",
                  options.output.c_str(), run.frameCount, options.fps,
                  static_cast<double>(soundtrackFrames) / soundtrackRate, seconds,
                  static_cast<double>(soundtrackFrames) / soundtrackRate / seconds);
    progressEnd(progress, summary);
    return 0;
}
