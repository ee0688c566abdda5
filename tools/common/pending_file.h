// An output written under a temporary name and put in place only when it is
// complete, so that a failed or interrupted run leaves no half-written file
// under the final name. The target is what its name leads to: symbolic
// links are followed (the link stays, the file it names is replaced), a
// file that exists keeps its permissions, and a target that is no regular
// file (a FIFO, a device such as /dev/null) is written into, with the bytes
// of the finished file, rather than replaced.
#pragma once

#include <string>

struct PendingFile {
    std::string target;     // as named
    std::string place;      // the target with its symbolic links followed
    std::string temporary;  // "" when there is none (left or moved)
    bool through = false;   // place is no regular file: the finished file is copied into it
};

// Makes the (empty) temporary file, beside the place or, for a target
// written through, in the temporary folder; false with the reason (and
// errno) when the target cannot be written or is a directory.
bool pendingCreate(PendingFile& file, const std::string& target, std::string& reason);
// Puts the finished temporary file in place.
bool pendingCommit(PendingFile& file, std::string& reason);
// Removes the temporary file.
void pendingDiscard(PendingFile& file);

// Whether two names lead to one existing file (links followed).
bool sameFile(const std::string& a, const std::string& b);

// While a pending file is open, an interrupt or termination removes it (and
// ends the process given, the encoder, when there is one) before the
// process ends.
void removeOnInterrupt(const PendingFile& file, int childPid);
void keepOnInterrupt();
