// invtro-capture --video: the run cut into consecutive segments, each drawn
// by render processes of its own and encoded by an ffmpeg of its own, all
// side by side, while a thread here mixes the soundtrack into one more
// ffmpeg; a last ffmpeg joins the segments and the soundtrack as they are.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "tools/capture/capture_common.h"
#include "tools/capture/capture_runs.h"
#include "tools/capture/ffmpeg_arguments.h"
#include "tools/capture/ffmpeg_encoder.h"
#include "tools/capture/intro_frames.h"
#include "tools/capture/pipe_io.h"
#include "tools/capture/frame_progress.h"
#include "tools/capture/render_workers.h"
#include "tools/capture/scratch_dir.h"
#include "tools/capture/soundtrack.h"
#include "tools/capture/video_segments.h"
#include "tools/capture/yuv_picture.h"
#include "tools/common/pending_file.h"

namespace {

// By default an encoder to every three cores: about what one x264 at our
// settings keeps busy.
constexpr int32_t coresPerEncoder = 3;

struct SegmentRun {
    VideoSegment frames;
    std::string path;
    RenderWorkers workers;
    FfmpegEncoder encoder;
    bool ffmpegGone = false;  // it stopped reading
    bool stopped = false;     // another part failed first
    std::string reason;
};

struct VideoRun {
    PendingFile file;
    ScratchDir scratch;
    std::string ffmpeg;
    std::vector<SegmentRun> segments;
    FfmpegEncoder sound;
    std::string soundPath;
    std::string listPath;
    std::atomic<bool> stop{false};  // a part failed: the others give up
    std::mutex progressLock;
    int32_t framesDone = 0;
    std::string reason;
};

int32_t captureEncoders(const CaptureOptions& options) {
    if (options.encoders > 0) return options.encoders;
    const int32_t cores = static_cast<int32_t>(std::thread::hardware_concurrency());
    return std::clamp(cores / coresPerEncoder, 1, maxEncoders);
}

void frameDone(VideoRun& run, FrameProgress& progress) {
    const std::lock_guard<std::mutex> hold(run.progressLock);
    progressUpdate(progress, ++run.framesDone);
}

// Sends a segment's pictures to its ffmpeg in order; false when a worker or
// ffmpeg stopped taking part (ffmpegGone set for the latter) or another
// segment failed.
bool sendPictures(VideoRun& run, SegmentRun& segment, FrameProgress& progress) {
    for (int32_t frame = segment.frames.firstFrame; frame < segment.frames.endFrame; ++frame) {
        if (run.stop) {
            segment.stopped = true;
            return false;
        }
        if (!moveAll(framePipe(segment.workers, frame), segment.encoder.input, sentPictureBytes)) {
            const int error = errno;
            segment.ffmpegGone = error == EPIPE;
            if (error == 0) segment.workers.ended = frameWorker(segment.workers, frame);
            return false;
        }
        frameDone(run, progress);
    }
    return true;
}

// Sends the pictures, then waits for the segment's workers and its ffmpeg;
// false with the segment's reason when any of them failed.
bool encodeSegment(VideoRun& run, SegmentRun& segment, FrameProgress& progress) {
    const bool picturesOk = sendPictures(run, segment, progress);
    if (!picturesOk) run.stop = true;
    if (!picturesOk && !segment.ffmpegGone) killFfmpeg(segment.encoder.pid);
    std::string workerReason;
    const bool workersOk = finishRenderWorkers(segment.workers, !picturesOk, workerReason);
    std::string ffmpegReason;
    const bool ffmpegOk = finishFfmpeg(segment.encoder, ffmpegReason);
    if (!ffmpegOk) run.stop = true;
    if (segment.ffmpegGone || (picturesOk && workersOk && !ffmpegOk)) {
        segment.reason = ffmpegOk ? "ffmpeg stopped reading before the last picture" : ffmpegReason;
    } else if (!picturesOk || !workersOk) {
        segment.reason = workerReason;
    }
    return picturesOk && workersOk && ffmpegOk;
}

// Mixes the soundtrack into its ffmpeg and waits for it; false with the
// reason when either failed, "" when another part failed first.
bool encodeSound(VideoRun& run, std::string& reason) {
    bool ffmpegGone = false;
    bool stopped = false;
    auto sink = [&](const int16_t* samples, int64_t frames) {
        stopped = run.stop;
        if (stopped) return false;
        if (writeAll(run.sound.input, samples, static_cast<size_t>(frames) * 4)) return true;
        ffmpegGone = errno == EPIPE;
        return false;
    };
    const bool mixed = mixSoundtrack(sink, reason);
    if (stopped) reason.clear();
    if (!mixed) {
        run.stop = true;
        if (!ffmpegGone) killFfmpeg(run.sound.pid);
    }
    std::string ffmpegReason;
    const bool ffmpegOk = finishFfmpeg(run.sound, ffmpegReason);
    if (ffmpegGone || (mixed && !ffmpegOk)) {
        reason =
            ffmpegOk ? "ffmpeg stopped reading before the end of the soundtrack" : ffmpegReason;
    }
    if (!ffmpegOk) run.stop = true;
    return mixed && ffmpegOk;
}

// Runs every segment's encoding and the soundtrack's side by side; the
// reason is the first segment's that failed, else the soundtrack's.
bool encodeAll(VideoRun& run, FrameProgress& progress) {
    std::string soundReason;
    bool soundOk = false;
    std::thread sound([&]() { soundOk = encodeSound(run, soundReason); });
    std::vector<std::thread> threads;
    std::vector<char> segmentOk(run.segments.size(), 0);
    for (size_t i = 0; i < run.segments.size(); ++i) {
        threads.emplace_back(
            [&, i]() { segmentOk[i] = encodeSegment(run, run.segments[i], progress); });
    }
    for (std::thread& thread : threads) thread.join();
    sound.join();
    run.reason = soundReason;
    for (size_t i = run.segments.size(); i-- > 0;) {
        if (!segmentOk[i] && !run.segments[i].stopped) run.reason = run.segments[i].reason;
    }
    const bool segmentsOk =
        std::all_of(segmentOk.begin(), segmentOk.end(), [](char ok) { return ok != 0; });
    return segmentsOk && soundOk;
}

// Starts a segment's render processes and its ffmpeg.
bool startSegment(VideoRun& run, SegmentRun& segment, int32_t fps, int32_t threads) {
    WorkerPlan plan{segment.frames.jobs, fps, segment.frames.endFrame, false, ""};
    plan.firstFrame = segment.frames.firstFrame;
    if (!startRenderWorkers(plan, segment.workers, run.reason)) return false;
    const auto arguments = segmentArguments(run.ffmpeg, fps, threads, segment.path);
    if (startFfmpeg(segment.encoder, arguments, true, run.reason)) {
        scratchEndOnInterrupt(segment.encoder.pid);
        return true;
    }
    finishRenderWorkers(segment.workers, true, run.reason);
    return false;
}

// Starts the soundtrack's ffmpeg and every segment; on failure ends what
// was started.
bool startAll(VideoRun& run, const CaptureOptions& options, int32_t frameCount) {
    const int32_t encoders = captureEncoders(options);
    const auto plan = planSegments(frameCount, captureJobs(options), encoders);
    run.soundPath = scratchFile(run.scratch, "soundtrack.m4a");
    run.listPath = scratchFile(run.scratch, "segments.ffconcat");
    for (size_t i = 0; i < plan.size(); ++i) {
        SegmentRun& segment = run.segments.emplace_back();
        segment.frames = plan[i];
        char name[32];
        std::snprintf(name, sizeof name, "segment-%02d.mp4", static_cast<int>(i));
        segment.path = scratchFile(run.scratch, name);
    }
    scratchRemoveOnInterrupt(run.scratch);
    if (!startFfmpeg(run.sound, soundArguments(run.ffmpeg, run.soundPath), true, run.reason)) {
        return false;
    }
    scratchEndOnInterrupt(run.sound.pid);
    const int32_t threads = std::max(1, static_cast<int32_t>(std::thread::hardware_concurrency()) /
                                            static_cast<int32_t>(plan.size()));
    for (size_t i = 0; i < run.segments.size(); ++i) {
        if (startSegment(run, run.segments[i], options.fps, threads)) continue;
        std::string ignored;
        for (size_t j = 0; j < i; ++j) {
            killFfmpeg(run.segments[j].encoder.pid);
            finishRenderWorkers(run.segments[j].workers, true, ignored);
            finishFfmpeg(run.segments[j].encoder, ignored);
        }
        killFfmpeg(run.sound.pid);
        finishFfmpeg(run.sound, ignored);
        return false;
    }
    return true;
}

// The concat list: each segment by its name beside the list, and its exact
// length, so that the next one starts on the frame after its last.
bool writeSegmentList(const VideoRun& run, int32_t fps) {
    std::FILE* list = std::fopen(run.listPath.c_str(), "w");
    if (list == nullptr) return false;
    std::fprintf(list, "ffconcat version 1.0\n");
    for (const SegmentRun& segment : run.segments) {
        const std::string name = segment.path.substr(segment.path.rfind('/') + 1);
        const int32_t frames = segment.frames.endFrame - segment.frames.firstFrame;
        std::fprintf(list, "file %s\nduration %.6f\n", name.c_str(),
                     static_cast<double>(frames) / fps);
    }
    return std::fclose(list) == 0;
}

// Joins the segments and the soundtrack into the pending output.
bool join(VideoRun& run, int32_t fps) {
    if (!writeSegmentList(run, fps)) {
        run.reason = "cannot write " + run.listPath + ": " + std::strerror(errno);
        return false;
    }
    FfmpegEncoder joiner;
    const auto arguments =
        joinArguments(run.ffmpeg, run.listPath, run.soundPath, run.file.temporary);
    if (!startFfmpeg(joiner, arguments, false, run.reason)) return false;
    scratchEndOnInterrupt(joiner.pid);
    return finishFfmpeg(joiner, run.reason);
}

// Everything after the pending output is in place; false with the reason.
bool captureInto(VideoRun& run, const CaptureOptions& options, FrameProgress& progress,
                 int32_t frameCount) {
    if (!scratchCreate(run.scratch, run.reason)) return false;
    const bool ok = startAll(run, options, frameCount) && encodeAll(run, progress) &&
                    join(run, options.fps) && pendingCommit(run.file, run.reason);
    scratchKeepOnInterrupt();
    scratchRemove(run.scratch);
    return ok;
}

}  // namespace

int captureVideo(const CaptureOptions& options) {
    VideoRun run;
    run.ffmpeg = findOnPath("ffmpeg");
    if (run.ffmpeg.empty()) {
        return captureFails(
            "ffmpeg is not on PATH; install it (Debian: apt-get install ffmpeg), or write PNG "
            "frames and a WAV with --frames DIR and encode them yourself");
    }
    FrameProgress progress;
    const int32_t frameCount = captureFrameCount(options.fps);
    if (!pendingCreate(run.file, options.output, run.reason)) return captureFails(run.reason);
    removeOnInterrupt(run.file, -1);
    std::signal(SIGPIPE, SIG_IGN);
    progressStart(progress, frameCount);
    const bool ok = captureInto(run, options, progress, frameCount);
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
                  options.output.c_str(), frameCount, options.fps,
                  static_cast<double>(soundtrackFrames()) / soundtrackRate, seconds,
                  static_cast<double>(soundtrackFrames()) / soundtrackRate / seconds);
    progressEnd(progress, summary);
    return 0;
}
