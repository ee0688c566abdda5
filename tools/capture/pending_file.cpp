/*
 * Keeps an unfinished output under a temporary name until pendingCommit renames it onto the target
 * or pendingDiscard removes it. Between removeOnInterrupt and keepOnInterrupt, signal handlers do
 * that removal, working from a static copy of the path and the child's pid.
 */
#include "tools/capture/pending_file.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char interruptPath[4096];
volatile sig_atomic_t interruptChild = -1;

// Uses only calls allowed in a signal handler. The status follows the shell's custom: SIGINT (2)
// gives 130.
void interrupted(int signal) {
    if (interruptChild > 0) kill(interruptChild, SIGKILL);
    if (interruptPath[0] != '\0') unlink(interruptPath);
    _exit(128 + signal);
}

}  // namespace

bool pendingCreate(PendingFile& file, const std::string& target, std::string& reason) {
    struct stat info;
    if (stat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        reason = "cannot write " + target + ": it is a directory";
        return false;
    }
    // Lying in the target's directory keeps the later rename within one file system.
    std::string pattern = target + ".part-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        reason = "cannot write " + target + ": " + std::strerror(errno);
        return false;
    }
    // The mask can only be read by setting it. mkstemp makes the file 0600; with a mask of 022
    // this gives it the usual 0644.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    file.target = target;
    file.temporary = pattern;
    return true;
}

bool pendingCommit(PendingFile& file, std::string& reason) {
    if (std::rename(file.temporary.c_str(), file.target.c_str()) != 0) {
        reason = "cannot write " + file.target + ": " + std::strerror(errno);
        pendingDiscard(file);
        return false;
    }
    file.temporary.clear();
    return true;
}

void pendingDiscard(PendingFile& file) {
    if (!file.temporary.empty()) unlink(file.temporary.c_str());
    file.temporary.clear();
}

void removeOnInterrupt(const PendingFile& file, int childPid) {
    std::snprintf(interruptPath, sizeof interruptPath, "%s", file.temporary.c_str());
    interruptChild = childPid;
    // Installed only once path and pid are in place, since a signal may arrive at once.
    std::signal(SIGINT, interrupted);
    std::signal(SIGTERM, interrupted);
    std::signal(SIGHUP, interrupted);
}

void keepOnInterrupt() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    interruptPath[0] = '\0';
    interruptChild = -1;
}
