// The folder of a --frames run: it holds one run's frames and soundtrack.
// A folder that holds frames or a soundtrack already is refused (they are
// another run's, or a copy someone keeps), and a run that fails or is
// interrupted takes its own files away again, so that the folder is as it
// was: its count of frames is what a run reports, or none.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

enum class FolderState {
    ready,   // made or found, with none of a run's files in it
    taken,   // it holds frames or a soundtrack (reason names one)
    failed,  // it cannot be made (reason says why)
};

FolderState prepareFrameFolder(const std::string& folder, std::string& reason);
// Makes the folder and those above it where missing; false with the reason
// (a dangling symbolic link named as such).
bool makeFolder(const std::string& folder, std::string& reason);

// Removes the frames 0 .. frameCount - 1 and their pending files.
void removeFrameFiles(const std::string& folder, int32_t frameCount);

// Until framesKeepOnInterrupt, an interrupt, termination or hang-up ends
// the render processes given, removes the frames and their pending files,
// then goes on to what the signal did before (the soundtrack's removal).
void framesRemoveOnInterrupt(const std::string& folder, int32_t frameCount);
void framesEndOnInterrupt(pid_t pid);
void framesKeepOnInterrupt();
