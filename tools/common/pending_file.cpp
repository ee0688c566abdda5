#include "tools/common/pending_file.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

namespace {

char interruptPath[4096];
volatile sig_atomic_t interruptChild = -1;

void interrupted(int signal) {
#ifndef _WIN32
    if (interruptChild > 0) kill(interruptChild, SIGKILL);
#endif
    if (interruptPath[0] != '\0') unlink(interruptPath);
    _exit(128 + signal);
}

bool fails(std::string& reason, const std::string& target, const char* why) {
    reason = "cannot write " + target + ": " + why;
    return false;
}

#ifndef _WIN32
// A dangling link's chain followed to the name it would make, the links
// relative to the folder that holds them; a loop stops after 40 links, and
// writing there then fails.
std::string followDanglingLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        char link[4096];
        const ssize_t length = readlink(path.c_str(), link, sizeof link - 1);
        if (length <= 0) break;
        std::string next(link, static_cast<size_t>(length));
        const size_t slash = path.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) next = path.substr(0, slash + 1) + next;
        path = next;
    }
    return path;
}

// Where the finished file goes: an existing file reached through links by
// its real name, so that the temporary file lies beside it and the links
// stay. A target that is no regular file is opened by its own name.
std::string placeOf(const std::string& target, bool exists, const struct stat& info) {
    if (!exists) return followDanglingLinks(target);
    if (!S_ISREG(info.st_mode)) return target;
    char* real = realpath(target.c_str(), nullptr);
    std::string place = real != nullptr ? real : target;
    std::free(real);
    return place;
}

// A temporary name for a target written through: in the temporary folder,
// since a device's folder is no place for files.
std::string throughPattern(const std::string& place) {
    const char* folder = std::getenv("TMPDIR");
    const size_t slash = place.rfind('/');
    const std::string name = slash == std::string::npos ? place : place.substr(slash + 1);
    return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/" + name +
           ".part-XXXXXX";
}

// The finished file's bytes, written into the target; a reader that goes
// away ends the copy with EPIPE, not the process.
bool copyInto(const std::string& from, const std::string& to) {
    const int in = open(from.c_str(), O_RDONLY);
    const int out = in < 0 ? -1 : open(to.c_str(), O_WRONLY);
    bool ok = in >= 0 && out >= 0;
    void (*previous)(int) = std::signal(SIGPIPE, SIG_IGN);
    char chunk[1 << 16];
    ssize_t got;
    while (ok && (got = read(in, chunk, sizeof chunk)) != 0) {
        ok = got > 0;
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t put = write(out, chunk + done, static_cast<size_t>(got - done));
            ok = put > 0 || (put < 0 && errno == EINTR);
            done += put > 0 ? put : 0;
        }
    }
    const int error = errno;
    std::signal(SIGPIPE, previous);
    if (out >= 0 && close(out) != 0) ok = false;
    if (in >= 0) close(in);
    errno = ok ? 0 : error;
    return ok;
}
#endif

// Gives the new temporary file the permissions of the file it replaces, or
// the ones a new file takes.
void takePermissions(int fd, bool exists, const struct stat& info) {
#ifndef _WIN32
    if (exists) {
        fchmod(fd, info.st_mode & 07777);
        return;
    }
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
#else
    (void)fd;
    (void)exists;
    (void)info;
#endif
}

}  // namespace

bool pendingCreate(PendingFile& file, const std::string& target, std::string& reason) {
    file = {};
    file.target = target;
    struct stat info;
    const bool exists = stat(target.c_str(), &info) == 0;
#ifndef _WIN32
    file.place = placeOf(target, exists, info);
#else
    file.place = target;
#endif
    if (exists && S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return fails(reason, target, "it is a directory");
    }
    std::string pattern = file.place + ".part-XXXXXX";
#ifndef _WIN32
    file.through = exists && !S_ISREG(info.st_mode);
    if (file.through) {
        if (access(file.place.c_str(), W_OK) != 0)
            return fails(reason, target, std::strerror(errno));
        pattern = throughPattern(file.place);
    }
#endif
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return fails(reason, target, std::strerror(errno));
    takePermissions(fd, exists && !file.through, info);
    close(fd);
    file.temporary = pattern;
    return true;
}

bool pendingCommit(PendingFile& file, std::string& reason) {
#ifdef _WIN32
    // A rename does not replace a file that exists on Windows.
    const bool ok =
        MoveFileExA(file.temporary.c_str(), file.place.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    if (!ok) errno = EACCES;
#else
    const bool ok = file.through ? copyInto(file.temporary, file.place)
                                 : std::rename(file.temporary.c_str(), file.place.c_str()) == 0;
#endif
    if (!ok) {
        const int error = errno;
        pendingDiscard(file);
        errno = error;
        return fails(reason, file.target, std::strerror(error));
    }
    if (file.through) pendingDiscard(file);
    file.temporary.clear();
    return true;
}

void pendingDiscard(PendingFile& file) {
    if (!file.temporary.empty()) unlink(file.temporary.c_str());
    file.temporary.clear();
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first;
    struct stat second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino && first.st_ino != 0;
}

void removeOnInterrupt(const PendingFile& file, int childPid) {
    std::snprintf(interruptPath, sizeof interruptPath, "%s", file.temporary.c_str());
    interruptChild = childPid;
    std::signal(SIGINT, interrupted);
    std::signal(SIGTERM, interrupted);
#ifndef _WIN32
    std::signal(SIGHUP, interrupted);
#endif
}

void keepOnInterrupt() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
#ifndef _WIN32
    std::signal(SIGHUP, SIG_DFL);
#endif
    interruptPath[0] = '\0';
    interruptChild = -1;
}
