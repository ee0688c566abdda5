// An output written under a temporary name beside its target and moved onto
// the target only when it is complete, so that a failed or interrupted run
// leaves no half-written file under the final name.
#pragma once

#include <string>

struct PendingFile {
    std::string target;
    std::string temporary;  // "" when there is none (left or moved)
};

// Makes the (empty) temporary file; false with the reason when the target's
// place cannot be written or the target is a directory.
bool pendingCreate(PendingFile& file, const std::string& target, std::string& reason);
// Moves the temporary file onto the target.
bool pendingCommit(PendingFile& file, std::string& reason);
// Removes the temporary file.
void pendingDiscard(PendingFile& file);

// While a pending file is open, an interrupt or termination removes it (and
// ends the process given, the encoder) before the capture ends.
void removeOnInterrupt(const PendingFile& file, int childPid);
void keepOnInterrupt();
