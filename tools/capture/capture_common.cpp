/*
 * Reports a failure on stderr and picks the number of render processes.
 */
#include "tools/capture/capture_common.h"

#include <algorithm>
#include <cstdio>
#include <thread>

int captureFails(const std::string& message) {
    std::fprintf(stderr, "invtro-capture: %s\n", message.c_str());
    return 1;
}

int32_t captureJobs(const CaptureOptions& options) {
    if (options.jobs > 0) return options.jobs;
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency gives 0 when the count is unknown: one process then, else at most
    // maxJobs.
    return cores == 0 ? 1 : static_cast<int32_t>(std::min<unsigned>(cores, maxJobs));
}
