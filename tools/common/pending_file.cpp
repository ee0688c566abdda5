/*
 * Writes an output to a temporary file and moves or copies it to its target on commit. A
 * PendingFile goes from create to either commit or discard, and a commit that fails discards it
 * too. The interrupt handler cannot be passed a PendingFile, so the path and the child to end are
 * kept in file-level variables, set while clean-up is armed.
 */
#include "tools/common/pending_file.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "tools/common/pending_system.h"

namespace {

// A plain array, since a signal handler must not allocate; empty means there is nothing to remove.
char interruptPath[4096];
volatile sig_atomic_t interruptChild = -1;

void interrupted(int signal) {
    if (interruptChild > 0) pendingKillChild(interruptChild);
    if (interruptPath[0] != '\0') pendingUnlink(interruptPath);
    // Ends without exit handlers or stream flushing, which a signal handler must not run; SIGINT,
    // 2, gives 130.
    _Exit(128 + signal);
}

bool fails(std::string& reason, const std::string& target, const char* why) {
    reason = "cannot write " + target + ": " + why;
    return false;
}

// The name of a target's file in the folder given, without the folders
// before it.
std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool create(PendingFile& file, const std::string& target, const std::string* chosen,
            std::string& reason) {
    file = {};
    file.target = target;
    PendingTarget found;
    if (!pendingExamine(target, found)) return fails(reason, target, std::strerror(errno));
    if (found.directory) {
        errno = EISDIR;
        return fails(reason, target, "it is a directory");
    }
    file.place = found.place;
    file.through = found.through;
    std::string path = chosen != nullptr ? *chosen : file.place + ".part-XXXXXX";
    // This overrides a chosen name too: /dev/null gets /tmp/null.part-XXXXXX when TMPDIR is unset.
    if (file.through) path = pendingThroughFolder() + "/" + baseName(file.place) + ".part-XXXXXX";
    file.stream = pendingOpenNew(path, chosen == nullptr || file.through, found);
    if (file.stream == nullptr) return fails(reason, target, std::strerror(errno));
    // Recorded once the open has filled in the suffix; after a failure it stays empty and a
    // discard removes nothing.
    file.temporary = path;
    return true;
}

}  // namespace

bool pendingCreate(PendingFile& file, const std::string& target, std::string& reason) {
    return create(file, target, nullptr, reason);
}

bool pendingCreateAs(PendingFile& file, const std::string& target, const std::string& temporary,
                     std::string& reason) {
    return create(file, target, &temporary, reason);
}

bool pendingCommit(PendingFile& file, std::string& reason) {
    bool ok = true;
    if (file.stream != nullptr) {
        // An earlier failed write shows here even if the close succeeds; the stream is closed
        // either way.
        ok = std::ferror(file.stream) == 0;
        ok = std::fclose(file.stream) == 0 && ok;
        if (ok) errno = 0;
        file.stream = nullptr;
    }
    ok = ok && pendingReplace(file.temporary, file);
    if (!ok) {
        // Saved first, because the discard's own calls may change errno; zero becomes EIO.
        const int error = errno != 0 ? errno : EIO;
        pendingDiscard(file);
        errno = error;
        return fails(reason, file.target, std::strerror(error));
    }
    // A copy leaves the temporary file behind, while a rename has already used up its name.
    if (file.through) pendingDiscard(file);
    file.temporary.clear();
    return true;
}

void pendingDiscard(PendingFile& file) {
    if (file.stream != nullptr) std::fclose(file.stream);
    file.stream = nullptr;
    if (!file.temporary.empty()) pendingUnlink(file.temporary.c_str());
    file.temporary.clear();
}

void removeOnInterrupt(const PendingFile& file, int childPid) {
    const size_t length = std::min(file.temporary.size(), sizeof interruptPath - 1);
    std::memcpy(interruptPath, file.temporary.data(), length);
    interruptPath[length] = '\0';
    interruptChild = childPid;
    // Registered last, so that the handler finds the path and child already set.
    pendingCatchInterrupts(interrupted, interruptPath);
}

void keepOnInterrupt() {
    pendingDefaultInterrupts();
    interruptPath[0] = '\0';
    interruptChild = -1;
}
