// A directory of a capture's own in-between files (the encoded segments and
// soundtrack before they are joined), made in the system's place for
// temporary files and removed with them when the capture ends, however it
// ends.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct ScratchDir {
    std::string path;  // "" when there is none
    std::vector<std::string> files;
};

// Makes the directory in TMPDIR (else /tmp); false with the reason.
bool scratchCreate(ScratchDir& dir, std::string& reason);
// The path of a file in it, which scratchRemove will remove.
std::string scratchFile(ScratchDir& dir, const std::string& name);
// Removes the files named and the directory.
void scratchRemove(ScratchDir& dir);

// Until scratchKeepOnInterrupt, an interrupt, termination or hang-up ends
// the processes given (the encoders) and removes the directory's files,
// then goes on to what the signal did before (the pending output's removal).
// The files must all have been named.
void scratchRemoveOnInterrupt(const ScratchDir& dir);
// Adds a process for an interrupt to end.
void scratchEndOnInterrupt(pid_t pid);
void scratchKeepOnInterrupt();
