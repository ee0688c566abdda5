/*
 * Runs ffmpeg as a child process, fed through a pipe when it takes input. startFfmpeg spawns it
 * with a temporary file as its standard error; the caller writes to encoder.input, and
 * finishFfmpeg closes that, waits, and makes a reason from the exit status and the log. Every
 * successful start needs one finishFfmpeg, after killFfmpeg when the run is cut short, to reap the
 * process; a failed start has already been through it.
 */
#include "tools/capture/ffmpeg_encoder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// A pipe whose ends lie above the descriptors the child is given, so that
// placing them there never lands a descriptor on itself.
bool highPipe(int ends[2]) {
    int raw[2];
    if (pipe2(raw, O_CLOEXEC) != 0) return false;
    for (int i = 0; i < 2; ++i) {
        // Close-on-exec matters with several children at once: one that inherited another's write
        // end would keep that ffmpeg from seeing its input end.
        ends[i] = fcntl(raw[i], F_DUPFD_CLOEXEC, 10);
        close(raw[i]);
    }
    return ends[0] >= 0 && ends[1] >= 0;
}

void closeFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// The child's writes moved the file offset it shares with us, hence the rewind. "a\nb\n" gives
// "b", an empty log "".
std::string lastLine(std::FILE* log) {
    std::string text;
    std::rewind(log);
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, log)) > 0) text.append(chunk, got);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t start = text.find_last_of("\r\n");
    return start == std::string::npos ? text : text.substr(start + 1);
}

}  // namespace

std::string findOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        // An empty entry means the current directory: "/bin::/usr/bin" tries "./name" second.
        std::string dir = dirs.substr(start, end - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        struct stat info;
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return "";
}

bool startFfmpeg(FfmpegEncoder& encoder, const std::vector<std::string>& arguments, bool withInput,
                 std::string& reason) {
    int input[2] = {-1, -1};
    encoder.log = std::tmpfile();
    if (encoder.log == nullptr || (withInput && !highPipe(input))) {
        reason = std::string("cannot set up ffmpeg's input: ") + std::strerror(errno);
        finishFfmpeg(encoder, reason);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (withInput) {
        fcntl(input[1], F_SETPIPE_SZ, 1 << 20);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    }
    posix_spawn_file_actions_adddup2(&actions, fileno(encoder.log), 2);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // posix_spawn returns its error instead of setting errno, and does not search PATH.
    const int error = posix_spawn(&encoder.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With our copy of the read end closed, writing after ffmpeg has gone fails with EPIPE instead
    // of filling the pipe and blocking.
    closeFd(input[0]);
    encoder.input = input[1];
    if (error != 0) {
        encoder.pid = -1;
        reason = "cannot start " + arguments[0] + ": " + std::strerror(error);
        finishFfmpeg(encoder, reason);
        return false;
    }
    return true;
}

bool finishFfmpeg(FfmpegEncoder& encoder, std::string& reason) {
    // Must come before the wait: ffmpeg reads until its input ends, so both sides would wait
    // forever.
    closeFd(encoder.input);
    int status = 0;
    if (encoder.pid > 0) {
        while (waitpid(encoder.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    const bool ran = encoder.pid > 0;
    encoder.pid = -1;
    const bool ok = ran && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // When nothing ran, the reason set by startFfmpeg stays.
    if (ran && !ok) {
        const std::string message = encoder.log != nullptr ? lastLine(encoder.log) : "";
        // Killed, its last message is no reason: the signal is.
        reason =
            WIFSIGNALED(status) ? "ffmpeg was ended by signal " + std::to_string(WTERMSIG(status)) +
                                      " (" + strsignal(WTERMSIG(status)) + ")"
            : !message.empty() ? "ffmpeg failed: " + message
                               : "ffmpeg failed with status " + std::to_string(WEXITSTATUS(status));
    }
    if (encoder.log != nullptr) std::fclose(encoder.log);
    encoder.log = nullptr;
    return ok;
}

void killFfmpeg(pid_t pid) {
    // kill with -1 would signal every process we may signal, and -1 is what an ended encoder
    // holds.
    if (pid > 0) kill(pid, SIGKILL);
}
