// The capture tool's three ways of running; each returns the exit status.
#pragma once

#include "tools/capture/options.h"

// Chosen ticks as DIR/tick-NNNN.png, rendered here.
int captureStills(const CaptureOptions& options);
// The whole run, encoded by ffmpeg into an MP4 with its soundtrack.
int captureVideo(const CaptureOptions& options);
// The whole run as DIR/frame-NNNNN.png and DIR/soundtrack.wav.
int captureFrames(const CaptureOptions& options);
