/*
 * Draws a progress bar on standard error by writing over one terminal line. progressStart fixes
 * the start time and total that progressUpdate's rate and remaining time rest on, so it comes
 * first; progressEnd blanks the line and may print a summary.
 */
#include "tools/capture/frame_progress.h"

#include <cstdio>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t barWidth = 30;

}  // namespace

void progressStart(FrameProgress& progress, int32_t total) {
    progress.terminal = isatty(STDERR_FILENO) != 0;
    progress.total = total;
    progress.start = Clock::now();
    progress.shown = progress.start;
    progress.drawn = false;
}

double progressSeconds(const FrameProgress& progress) {
    return std::chrono::duration<double>(Clock::now() - progress.start).count();
}

void progressUpdate(FrameProgress& progress, int32_t done) {
    if (!progress.terminal) return;
    const Clock::time_point now = Clock::now();
    // The last frame passes the time limit, so the bar ends full.
    if (done < progress.total && now - progress.shown < std::chrono::milliseconds(100)) return;
    progress.shown = now;
    const double seconds = progressSeconds(progress);
    // With 50 of 200 frames after 2 s the rate is 25, leaving 150 / 25 = 6 s; 7 of the 30 bar
    // cells are filled.
    const double rate = seconds > 0 ? done / seconds : 0;
    const double left = rate > 0 ? (progress.total - done) / rate : 0;
    char bar[barWidth + 1];
    const int32_t filled = progress.total > 0 ? done * barWidth / progress.total : barWidth;
    for (int32_t i = 0; i < barWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[barWidth] = '\0';
    std::fprintf(stderr, "\r[%s] %d/%d frames  %.0f fps  %.1f s left ", bar, done, progress.total,
                 rate, left);
    std::fflush(stderr);
    progress.drawn = true;
}

void progressEnd(FrameProgress& progress, const std::string& summary) {
    if (progress.drawn) std::fprintf(stderr, "\r%*s\r", 72, "");
    progress.drawn = false;
    if (!summary.empty()) std::fprintf(stderr, "%s\n", summary.c_str());
}
