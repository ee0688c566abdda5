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

#include "tools/capture/yuv_picture.h"

extern char** environ;

namespace {

// A fast x264 preset, so that the encoder keeps up with the render
// processes; the constant quality keeps the thin lines sharp.
const char* const videoPreset = "superfast";

std::vector<std::string> ffmpegArguments(const std::string& ffmpeg, int32_t fps,
                                         const std::string& path) {
    // clang-format off
    return {
        ffmpeg, "-hide_banner", "-nostdin", "-nostats", "-loglevel", "error", "-y",
        // the pictures, on standard input
        "-f", "rawvideo", "-pix_fmt", sentPixelFormat, "-video_size", "640x480",
        "-framerate", std::to_string(fps), "-i", "pipe:0",
        // the soundtrack, on descriptor 3
        "-f", "s16le", "-ar", "44100", "-ac", "2", "-i", "pipe:3",
        "-map", "0:v:0", "-map", "1:a:0",
        "-c:v", "libx264", "-preset", videoPreset, "-crf", "18", "-pix_fmt", "yuv420p",
        // ffmpeg's fast AAC coder: its default runs in ffmpeg's one main
        // thread beside the pictures' intake and held the whole capture back
        // by 0.7 s; at 192 kb/s the fast one loses little
        "-c:a", "aac", "-aac_coder", "fast", "-b:a", "192k",
        // the index first, so that a browser plays the file as it arrives
        "-movflags", "+faststart", "-f", "mp4", path,
    };
    // clang-format on
}

// A pipe whose ends lie above the descriptors the child is given, so that
// placing them there never lands a descriptor on itself.
bool highPipe(int ends[2]) {
    int raw[2];
    if (pipe2(raw, O_CLOEXEC) != 0) return false;
    for (int i = 0; i < 2; ++i) {
        ends[i] = fcntl(raw[i], F_DUPFD_CLOEXEC, 10);
        close(raw[i]);
    }
    return ends[0] >= 0 && ends[1] >= 0;
}

void closeFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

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

bool startFfmpeg(FfmpegEncoder& encoder, const std::string& ffmpeg, int32_t fps,
                 const std::string& path, std::string& reason) {
    int video[2];
    int audio[2];
    encoder.log = std::tmpfile();
    if (encoder.log == nullptr || !highPipe(video) || !highPipe(audio)) {
        reason = std::string("cannot set up ffmpeg's input: ") + std::strerror(errno);
        return false;
    }
    fcntl(video[1], F_SETPIPE_SZ, 1 << 20);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, video[0], 0);
    posix_spawn_file_actions_adddup2(&actions, audio[0], 3);
    posix_spawn_file_actions_adddup2(&actions, fileno(encoder.log), 2);
    const std::vector<std::string> arguments = ffmpegArguments(ffmpeg, fps, path);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const int error =
        posix_spawn(&encoder.pid, ffmpeg.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(video[0]);
    close(audio[0]);
    encoder.video = video[1];
    encoder.audio = audio[1];
    if (error != 0) {
        encoder.pid = -1;
        reason = "cannot start " + ffmpeg + ": " + std::strerror(error);
        finishFfmpeg(encoder, reason);
        return false;
    }
    return true;
}

bool finishFfmpeg(FfmpegEncoder& encoder, std::string& reason) {
    closeFd(encoder.video);
    closeFd(encoder.audio);
    int status = 0;
    if (encoder.pid > 0) {
        while (waitpid(encoder.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    const bool ran = encoder.pid > 0;
    encoder.pid = -1;
    const bool ok = ran && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (ran && !ok) {
        const std::string message = encoder.log != nullptr ? lastLine(encoder.log) : "";
        reason = !message.empty() ? "ffmpeg failed: " + message
                 : WIFSIGNALED(status)
                     ? "ffmpeg was ended by signal " + std::to_string(WTERMSIG(status))
                     : "ffmpeg failed with status " + std::to_string(WEXITSTATUS(status));
    }
    if (encoder.log != nullptr) std::fclose(encoder.log);
    encoder.log = nullptr;
    return ok;
}

void killFfmpeg(pid_t pid) {
    if (pid > 0) kill(pid, SIGKILL);
}
