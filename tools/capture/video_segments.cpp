/*
 * Cuts the frame range at points set by the running total of render processes.
 */
#include "tools/capture/video_segments.h"

#include <algorithm>

std::vector<VideoSegment> planSegments(int32_t frameCount, int32_t jobs, int32_t encoders) {
    // With no more processes than frames every segment has a frame.
    jobs = std::max(1, std::min(jobs, frameCount));
    const int32_t count = std::max(1, std::min(encoders, jobs));
    std::vector<VideoSegment> segments(static_cast<size_t>(count));
    int32_t jobsBefore = 0;
    for (int32_t i = 0; i < count; ++i) {
        VideoSegment& segment = segments[static_cast<size_t>(i)];
        // The remainder goes to the first segments: 10 jobs for 4 encoders give 3, 3, 2, 2.
        segment.jobs = jobs / count + (i < jobs % count ? 1 : 0);
        // Both ends use the same formula, so segments meet without gaps: those jobs cut 100 frames
        // at 30, 60 and 80.
        segment.firstFrame = static_cast<int32_t>(int64_t{frameCount} * jobsBefore / jobs);
        jobsBefore += segment.jobs;
        segment.endFrame = static_cast<int32_t>(int64_t{frameCount} * jobsBefore / jobs);
    }
    return segments;
}
