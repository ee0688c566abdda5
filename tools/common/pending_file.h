// An output written under a temporary name beside it and put in place by
// one rename only when it is complete, so that a failed or interrupted run
// leaves no half-written file under the final name and an existing file
// there is kept until then. The target is what its name leads to: symbolic
// links are followed (the link stays, the file it names is replaced), a
// file that exists keeps its permissions, and a target that is no regular
// file (a FIFO, a device such as /dev/null or NUL) is written into, with
// the bytes of the finished file, rather than replaced. Every file the
// tools write goes through here, on every system they build for.
#pragma once

#include <cstdio>
#include <string>

struct PendingFile {
    std::string target;           // as named
    std::string place;            // the target with its symbolic links followed
    std::string temporary;        // "" when there is none (left or moved)
    bool through = false;         // place is no regular file: the finished file is copied into it
    std::FILE* stream = nullptr;  // open on the temporary file until the commit or discard
};

// Makes the temporary file and opens it for writing (binary), beside the
// place or, for a target written through, in the temporary folder; false
// with the reason (and errno) when the target cannot be written or is a
// directory.
bool pendingCreate(PendingFile& file, const std::string& target, std::string& reason);
// The same with a temporary name chosen ahead (beside the target), for a
// clean-up that must know it without asking the process that writes it; a
// leftover of that name is replaced.
bool pendingCreateAs(PendingFile& file, const std::string& target, const std::string& temporary,
                     std::string& reason);
// Closes the stream (its last bytes written) and puts the finished
// temporary file in place; on any failure removes it, and false with the
// reason.
bool pendingCommit(PendingFile& file, std::string& reason);
// Closes the stream and removes the temporary file.
void pendingDiscard(PendingFile& file);

// Whether two names lead to one existing file: links followed, and on
// Windows other spellings, case and hard links caught by the file's
// identity (volume serial number and file index).
bool sameFile(const std::string& a, const std::string& b);

// While a pending file is open, an interrupt, termination or hang-up (on
// Windows Ctrl+C and Ctrl+Break) removes it (and ends the process given,
// the encoder, when there is one) before the process ends with 128 plus
// the signal's number.
void removeOnInterrupt(const PendingFile& file, int childPid);
void keepOnInterrupt();
