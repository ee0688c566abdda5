// What a pending file needs of the system it runs on: how a target is
// examined, where its temporary file is made and how it is opened, how the
// finished file is put in place, what makes two names one file, and the
// clean-up on an interrupt. One implementation for POSIX systems (node's
// too) and one for Windows.
#pragma once

#include <cstdio>
#include <string>

struct PendingFile;

// What a target's name leads to.
struct PendingTarget {
    std::string place;  // where the finished file goes: links followed
    bool exists = false;
    bool directory = false;
    bool through = false;  // no regular file (a FIFO, a device): written into
    unsigned mode = 0;     // an existing file's permissions
};

// Examines the target; false (with errno) when it cannot be written.
bool pendingExamine(const std::string& target, PendingTarget& found);
// The folder for the temporary file of a target written through.
std::string pendingThroughFolder();
// Creates and opens the temporary file for writing: unique with a suffix
// of six characters made up (path ends with XXXXXX), or by the name given,
// replacing a leftover of that name. Null (with errno) when it cannot.
std::FILE* pendingOpenNew(std::string& path, bool unique, const PendingTarget& target);
// Puts the finished temporary file in place (through: copies it in).
bool pendingReplace(const std::string& temporary, const PendingFile& file);
// Removes a file by name; safe in a signal handler.
void pendingUnlink(const char* path);

// The handler's registration, per system, for the pending file named.
void pendingCatchInterrupts(void (*handler)(int), const char* path);
void pendingDefaultInterrupts();
// Ends a child process at once (nothing where there are none).
void pendingKillChild(int pid);
