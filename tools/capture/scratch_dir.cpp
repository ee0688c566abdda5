/*
 * Makes and removes a directory of temporary files, and mirrors its names into fixed arrays that a
 * signal handler can read. Files are named through scratchFile first; scratchRemoveOnInterrupt
 * then copies the names and installs the handler. scratchEndOnInterrupt comes after that, since
 * installing sets the process count back to zero. scratchKeepOnInterrupt restores the earlier
 * handlers and empties the arrays' counts.
 */
#include "tools/capture/scratch_dir.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the handler needs, kept where it can read it without allocating.
constexpr size_t maxPaths = 24;
constexpr size_t maxPids = 24;
std::array<std::array<char, 4096>, maxPaths> interruptPaths;  // the files, then the directory
volatile sig_atomic_t interruptPathCount = 0;
std::array<volatile sig_atomic_t, maxPids> interruptPids;
volatile sig_atomic_t interruptPidCount = 0;

constexpr std::array<int, 3> handledSignals = {SIGINT, SIGTERM, SIGHUP};
// What each signal did at installation, index for index with handledSignals.
std::array<struct sigaction, handledSignals.size()> earlier;

// Puts back what the signal did before and sends it again: it is blocked
// while this handler runs, so it arrives there as soon as this returns.
void passOn(int signal) {
    for (size_t i = 0; i < handledSignals.size(); ++i) {
        if (handledSignals[i] == signal) sigaction(signal, &earlier[i], nullptr);
    }
    raise(signal);
}

// The processes are killed and reaped before the files go, so that none still adds to the
// directory when rmdir runs, which fails on one that is not empty. With three paths, indexes 0 and
// 1 are unlinked and index 2 is the directory.
void interrupted(int signal) {
    for (sig_atomic_t i = 0; i < interruptPidCount; ++i) kill(interruptPids[i], SIGKILL);
    for (sig_atomic_t i = 0; i < interruptPidCount; ++i) {
        while (waitpid(interruptPids[i], nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    for (sig_atomic_t i = 0; i + 1 < interruptPathCount; ++i) unlink(interruptPaths[i].data());
    if (interruptPathCount > 0) rmdir(interruptPaths[interruptPathCount - 1].data());
    passOn(signal);
}

}  // namespace

bool scratchCreate(ScratchDir& dir, std::string& reason) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/invtro-capture-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        reason = "cannot make a directory for the encoded segments in " +
                 pattern.substr(0, pattern.rfind('/')) + ": " + std::strerror(errno);
        return false;
    }
    dir.path = pattern;
    dir.files.clear();
    return true;
}

std::string scratchFile(ScratchDir& dir, const std::string& name) {
    dir.files.push_back(dir.path + "/" + name);
    return dir.files.back();
}

void scratchRemove(ScratchDir& dir) {
    // An empty path means there is nothing to remove, so a second call does nothing.
    if (dir.path.empty()) return;
    for (const std::string& file : dir.files) unlink(file.c_str());
    rmdir(dir.path.c_str());
    dir.path.clear();
    dir.files.clear();
}

void scratchRemoveOnInterrupt(const ScratchDir& dir) {
    interruptPathCount = 0;
    interruptPidCount = 0;
    size_t count = 0;
    auto keep = [&](const std::string& path) {
        if (count < maxPaths)
            std::snprintf(interruptPaths[count++].data(), 4096, "%s", path.c_str());
    };
    // At most 23 files are taken, which leaves the last of the 24 slots for the directory.
    for (size_t i = 0; i < dir.files.size() && i + 1 < maxPaths; ++i) keep(dir.files[i]);
    keep(dir.path);
    interruptPathCount = static_cast<sig_atomic_t>(count);
    struct sigaction action {};
    action.sa_handler = interrupted;
    sigemptyset(&action.sa_mask);
    // All three signals are blocked while the handler runs, so a second one cannot cut into the
    // removal.
    for (int signal : handledSignals) sigaddset(&action.sa_mask, signal);
    for (size_t i = 0; i < handledSignals.size(); ++i)
        sigaction(handledSignals[i], &action, &earlier[i]);
}

void scratchEndOnInterrupt(pid_t pid) {
    if (pid > 0 && static_cast<size_t>(interruptPidCount) < maxPids) {
        // The pid is stored before the count rises, so the handler does not read an unfilled slot.
        interruptPids[static_cast<size_t>(interruptPidCount)] = pid;
        interruptPidCount = interruptPidCount + 1;
    }
}

void scratchKeepOnInterrupt() {
    for (size_t i = 0; i < handledSignals.size(); ++i)
        sigaction(handledSignals[i], &earlier[i], nullptr);
    interruptPathCount = 0;
    interruptPidCount = 0;
}
