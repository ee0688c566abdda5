// Pending files on POSIX systems (Linux, and node's file system under
// emscripten).
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "tools/common/pending_file.h"
#include "tools/common/pending_system.h"

namespace {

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

// The permissions a new file takes: what the process's mask leaves of
// read and write for all.
mode_t newFileMode() {
#ifdef __EMSCRIPTEN__
    // The runtime's own mask is no mask (0777); node's is the process's.
    const mode_t mask = static_cast<mode_t>(EM_ASM_INT({
        const mask = process.umask(0o22);
        process.umask(mask);
        return mask;
    }));
#else
    const mode_t mask = umask(0);
    umask(mask);
#endif
    return 0666 & ~mask;
}

#ifdef __EMSCRIPTEN__
// Node takes a signal between tasks, and the whole run is one: no handler
// runs before it ends, and a signal's default ends it at once. So a watcher
// of its own (a process group of its own, which a Ctrl+C to this one does
// not reach) removes the pending file when this process has gone without
// putting it in place or removing it, and ends when the file has gone.
void watchFromOutside(const char* path) {
    // clang-format off
    EM_ASM({
        const script = "const fs = require('fs'); const [pid, path] = process.argv.slice(1);" +
            "const timer = setInterval(() => {" +
            "  if (!fs.existsSync(path)) return clearInterval(timer);" +
            "  try { process.kill(Number(pid), 0); } catch (e) {" +
            "    fs.rmSync(path, {force: true}); clearInterval(timer); }" +
            "}, 50);";
        require('child_process').spawn(process.execPath,
            ['-e', script, String(process.pid), UTF8ToString($0)],
            {detached: true, stdio: 'ignore'}).unref();
    }, path);
    // clang-format on
}
#endif

}  // namespace

bool pendingExamine(const std::string& target, PendingTarget& found) {
    struct stat info;
    found = {};
    found.exists = stat(target.c_str(), &info) == 0;
    if (!found.exists) {
        // Nothing there, or a dangling link: the name the chain of links ends in.
        found.place = followDanglingLinks(target);
        return true;
    }
    found.directory = S_ISDIR(info.st_mode);
    found.through = !S_ISREG(info.st_mode) && !found.directory;
    found.mode = info.st_mode & 07777;
    found.place = target;
    if (S_ISREG(info.st_mode)) {
        // An existing file by its real name, so that the temporary file lies
        // beside it and the links stay.
        char* real = realpath(target.c_str(), nullptr);
        if (real != nullptr) found.place = real;
        std::free(real);
    }
    if (found.through && access(found.place.c_str(), W_OK) != 0) return false;
    return true;
}

std::string pendingThroughFolder() {
    // A device's folder is no place for files.
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

std::FILE* pendingOpenNew(std::string& path, bool unique, const PendingTarget& target) {
    int fd;
    if (unique) {
        fd = mkstemp(path.data());
    } else {
        unlink(path.c_str());
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    if (fd < 0) return nullptr;
    // The permissions of the file it replaces, or the ones a new file takes.
    const mode_t mode =
        target.exists && !target.through ? static_cast<mode_t>(target.mode) : newFileMode();
    fchmod(fd, mode);
    std::FILE* stream = fdopen(fd, "wb");
    if (stream == nullptr) {
        const int error = errno;
        close(fd);
        unlink(path.c_str());
        errno = error;
    }
    return stream;
}

bool pendingReplace(const std::string& temporary, const PendingFile& file) {
    if (file.through) return copyInto(temporary, file.place);
    return std::rename(temporary.c_str(), file.place.c_str()) == 0;
}

void pendingUnlink(const char* path) { unlink(path); }

void pendingCatchInterrupts(void (*handler)(int), const char* path) {
#ifdef __EMSCRIPTEN__
    watchFromOutside(path);
#else
    (void)path;
#endif
    std::signal(SIGINT, handler);
    std::signal(SIGTERM, handler);
    std::signal(SIGHUP, handler);
}

void pendingDefaultInterrupts() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
}

void pendingKillChild(int pid) { kill(pid, SIGKILL); }

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first;
    struct stat second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino && first.st_ino != 0;
}
