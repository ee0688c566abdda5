#include "tools/capture/render_workers.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/picture_size.h"
#include "tools/capture/intro_frames.h"
#include "tools/capture/pipe_io.h"
#include "tools/capture/yuv_picture.h"
#include "tools/common/pending_file.h"
#include "tools/common/png_file.h"

namespace {

// Room for two pictures in each pipe, so that a worker renders on while
// its last picture waits to be taken.
constexpr int pipeBytes = 1 << 20;

[[noreturn]] void workerFails(const std::string& message) {
    std::fprintf(stderr, "invtro-capture: %s\n", message.c_str());
    _exit(1);
}

void writePngFrame(const WorkerPlan& plan, int32_t frame, const std::vector<uint8_t>& rgb) {
    PendingFile file;
    std::string reason;
    if (!pendingCreateAs(file, plan.directory + "/" + framePngName(frame),
                         plan.directory + "/" + framePartName(frame), reason) ||
        !commitRgbPng(file, pictureWidth, pictureHeight, rgb.data(), reason)) {
        workerFails(reason);
    }
}

// Draws a frame and hands it on as the plan says; false when the pipe's
// reader has gone.
bool renderFrame(const WorkerPlan& plan, int32_t frame, YuvConverter& converter,
                 std::vector<uint8_t>& yuv, int out) {
    const int32_t tick = frameTick(frame, plan.fps);
    if (!plan.pngFiles && renderersConvert) {
        yuvFromDrawn(converter, drawTickInPlace(tick), yuv.data());
        return writeAll(out, yuv.data(), yuv.size());
    }
    const std::vector<uint8_t> rgb = drawTick(tick);
    if (!plan.pngFiles) return writeAll(out, rgb.data(), rgb.size());
    writePngFrame(plan, frame, rgb);
    const uint8_t done = 1;
    return writeAll(out, &done, 1);
}

// Closes every descriptor a worker inherited but its output and the
// standard ones: another worker's pipe or an encoder's input held open here
// would keep its reader from seeing the end until this worker ended.
void closeInherited(int out) {
    if (out > 3) close_range(3, static_cast<unsigned>(out) - 1, 0);
    close_range(static_cast<unsigned>(out) + 1, ~0U, 0);
}

[[noreturn]] void runWorker(const WorkerPlan& plan, int32_t index, int out) {
    closeInherited(out);
    std::signal(SIGPIPE, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);  // the capture's own clean-up is not a worker's
    // The workers are the parallelism: each rasterises on its own thread,
    // without a pool of Mesa's rasteriser threads beside it (the pictures
    // are the same either way), unless the user chose a pool.
    setenv("LP_NUM_THREADS", "0", 0);
    // Each frame's pictures are allocated and freed again: kept in the heap
    // rather than mapped and unmapped every time, their pages stay in place.
    mallopt(M_MMAP_THRESHOLD, 8 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    startIntroOffscreen();
    YuvConverter converter;
    if (!plan.pngFiles && renderersConvert && !yuvConverterCreate(converter)) {
        workerFails("no yuv420p converter");
    }
    std::vector<uint8_t> yuv(yuvPictureBytes);
    for (int32_t frame = plan.firstFrame + index; frame < plan.frameCount; frame += plan.jobs) {
        if (!renderFrame(plan, frame, converter, yuv, out)) _exit(1);
    }
    _exit(0);
}

}  // namespace

std::string framePngName(int32_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.png", frame);
    return name;
}

std::string framePartName(int32_t frame) { return "." + framePngName(frame) + ".part"; }

bool startRenderWorkers(const WorkerPlan& plan, RenderWorkers& workers, std::string& reason) {
    workers.jobs = plan.jobs;
    workers.firstFrame = plan.firstFrame;
    std::fflush(nullptr);  // nothing buffered is written twice
    for (int32_t i = 0; i < plan.jobs; ++i) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            reason = std::string("cannot make a pipe: ") + std::strerror(errno);
            finishRenderWorkers(workers, true, reason);
            return false;
        }
        if (!plan.pngFiles) fcntl(ends[1], F_SETPIPE_SZ, pipeBytes);
        const pid_t pid = fork();
        if (pid == 0) runWorker(plan, i, ends[1]);
        close(ends[1]);
        if (pid < 0) {
            close(ends[0]);
            reason = std::string("cannot start a render process: ") + std::strerror(errno);
            finishRenderWorkers(workers, true, reason);
            return false;
        }
        workers.pids.push_back(pid);
        workers.pipes.push_back(ends[0]);
    }
    return true;
}

int framePipe(const RenderWorkers& workers, int32_t frame) {
    return workers.pipes[static_cast<size_t>(frameWorker(workers, frame))];
}

int32_t frameWorker(const RenderWorkers& workers, int32_t frame) {
    return (frame - workers.firstFrame) % workers.jobs;
}

namespace {

// What became of worker index that ended of itself: "" when it ended as a
// worker does (with 0, or with 1 after its own message).
std::string workerEnding(const RenderWorkers& workers, size_t index, int status) {
    const int32_t first = workers.firstFrame + static_cast<int32_t>(index);
    const std::string who = "a render process (pid " + std::to_string(workers.pids[index]) +
                            ", frames " + std::to_string(first) + ", " +
                            std::to_string(first + workers.jobs) + ", ...)";
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        return who + " was ended by signal " + std::to_string(signal) + " (" + strsignal(signal) +
               ")";
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) > 1) {
        return who + " ended with status " + std::to_string(WEXITSTATUS(status));
    }
    return "";
}

int waitFor(pid_t pid) {
    int status = 0;
    pid_t got;
    while ((got = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    return got == pid ? status : -1;
}

}  // namespace

bool finishRenderWorkers(RenderWorkers& workers, bool stop, std::string& reason) {
    for (int fd : workers.pipes) close(fd);
    workers.pipes.clear();
    bool ok = true;
    // The worker whose pipe ended early is ending: what ended it is the
    // reason, before the others are stopped.
    if (workers.ended >= 0 && static_cast<size_t>(workers.ended) < workers.pids.size()) {
        const size_t index = static_cast<size_t>(workers.ended);
        const int status = waitFor(workers.pids[index]);
        ok = false;
        reason = workerEnding(workers, index, status);
        if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            reason = "a render process (pid " + std::to_string(workers.pids[index]) +
                     ") ended before its last frame";
        }
        workers.pids[index] = -1;
    }
    for (size_t index = 0; index < workers.pids.size(); ++index) {
        const pid_t pid = workers.pids[index];
        if (pid < 0) continue;
        if (stop) kill(pid, SIGKILL);
        const int status = waitFor(pid);
        if (stop || (WIFEXITED(status) && WEXITSTATUS(status) == 0) || !ok) continue;
        ok = false;
        reason = workerEnding(workers, index, status);
    }
    workers.pids.clear();
    workers.ended = -1;
    return ok;
}
