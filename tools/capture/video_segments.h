// The run's frames cut into consecutive segments that separate encoders
// take side by side, and the render processes shared among them.
#pragma once

#include <cstdint>
#include <vector>

struct VideoSegment {
    int32_t firstFrame = 0;
    int32_t endFrame = 0;  // one past the last
    int32_t jobs = 1;      // render processes drawing its frames
};

// Segments for frameCount frames, jobs render processes and up to the
// given number of encoders: no more processes than frames and no more
// segments than processes, the processes shared out as evenly as they go, and each segment's length
// in proportion to its processes, so that all of them finish together.
std::vector<VideoSegment> planSegments(int32_t frameCount, int32_t jobs, int32_t encoders);
