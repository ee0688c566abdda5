// The frames of a capture rendered by several processes at once: every
// frame depends only on its tick, so worker i of J runs the intro's start-up
// on an offscreen context of its own and renders frames i, i + J, i + 2J, ...
// in order (counted from the plan's first frame). Each worker either sends its pictures as yuv420p
// down a pipe of its own (RGB when built without the scaler), or writes them as PNG files and sends
// one byte per frame.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

struct WorkerPlan {
    int32_t jobs = 1;
    int32_t fps = 60;
    int32_t frameCount = 0;
    bool pngFiles = false;   // false: yuv pictures on the pipe
    std::string directory;   // pngFiles: where frame-NNNNN.png go
    int32_t firstFrame = 0;  // the frames drawn: firstFrame .. frameCount - 1
};

struct RenderWorkers {
    std::vector<pid_t> pids;
    std::vector<int> pipes;  // read ends, one per worker
    int32_t jobs = 0;
    int32_t firstFrame = 0;
    int32_t ended = -1;  // the worker whose pipe ended before its frames did, or -1
};

// The name of frame k's PNG file: frame-00000.png and so on.
std::string framePngName(int32_t frame);
// The name its render process writes it under until it is whole:
// .frame-00000.png.part and so on.
std::string framePartName(int32_t frame);

// Forks the workers; false with the reason when a pipe or a process cannot
// be made (the workers already started are ended).
bool startRenderWorkers(const WorkerPlan& plan, RenderWorkers& workers, std::string& reason);
// The pipe that frame k arrives on, and the index of the worker that draws it.
int framePipe(const RenderWorkers& workers, int32_t frame);
int32_t frameWorker(const RenderWorkers& workers, int32_t frame);
// Closes the pipes, ends the workers first when stop is set (all but the
// one whose pipe ended early, which is ending of itself: its ending is
// waited for and told), and waits for them. True when every worker
// exited with 0; otherwise the reason names the first that did not and
// its signal or status ("" when it exited with 1, having told why itself).
bool finishRenderWorkers(RenderWorkers& workers, bool stop, std::string& reason);
