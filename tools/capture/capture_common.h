// What the capture's three modes share: how many render processes a run
// starts, and how a failure is said.
#pragma once

#include <cstdint>
#include <string>

#include "tools/capture/options.h"

// Render processes for a capture: as asked, else one per core.
int32_t captureJobs(const CaptureOptions& options);
// Prints "invtro-capture: message" and returns 1.
int captureFails(const std::string& message);
