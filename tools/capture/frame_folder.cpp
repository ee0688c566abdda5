/*
 * Prepares the folder of a run's numbered frames, refuses one that already holds such files, and
 * deletes frames on request or on a signal. After prepareFrameFolder, framesRemoveOnInterrupt
 * stores what the handler needs in file-level variables and installs it, framesEndOnInterrupt adds
 * process ids, and framesKeepOnInterrupt puts the earlier actions back. Ordinary removal and the
 * handler share removeAll, which therefore works with stack buffers and unlink alone.
 */
#include "tools/capture/frame_folder.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "tools/capture/options.h"

namespace fs = std::filesystem;

namespace {

// What the handler needs, kept where it reads it without allocating.
char interruptFolder[4096];
volatile sig_atomic_t interruptFrames = 0;
std::array<volatile sig_atomic_t, maxJobs> interruptPids;
volatile sig_atomic_t interruptPidCount = 0;

constexpr std::array<int, 3> handledSignals = {SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, handledSignals.size()> earlier;

// frame-NNNNN.png, and .frame-NNNNN.png.part when pending, with the
// folder before it: written digit by digit, as a handler may.
void frameName(char* out, size_t room, const char* folder, int32_t frame, bool pending) {
    char digits[12];
    int count = 0;
    // Digits come out lowest first, at least five: 42 gives 2, 4, 0, 0, 0 and is written backwards
    // as 00042, while 123456 keeps all six.
    for (int32_t rest = frame; count < 5 || rest > 0; rest /= 10) digits[count++] = '0' + rest % 10;
    size_t at = 0;
    auto put = [&](const char* text) {
        while (*text != '\0' && at + 1 < room) out[at++] = *text++;
    };
    put(folder);
    put(pending ? "/.frame-" : "/frame-");
    while (count > 0 && at + 1 < room) out[at++] = digits[--count];
    put(pending ? ".png.part" : ".png");
    out[at] = '\0';
}

void removeAll(const char* folder, int32_t frameCount) {
    char path[sizeof interruptFolder + 32];
    for (int32_t frame = 0; frame < frameCount; ++frame) {
        for (bool pending : {false, true}) {
            frameName(path, sizeof path, folder, frame, pending);
            unlink(path);
        }
    }
}

void passOn(int signal) {
    for (size_t i = 0; i < handledSignals.size(); ++i) {
        if (handledSignals[i] == signal) sigaction(signal, &earlier[i], nullptr);
    }
    // The signal is blocked while its own handler runs, so it stays pending here and reaches the
    // restored action when interrupted returns.
    raise(signal);
}

void interrupted(int signal) {
    // All are killed before any is waited for, and waited for before the files go: a render
    // process still running could write a frame after its removal.
    for (sig_atomic_t i = 0; i < interruptPidCount; ++i) kill(interruptPids[i], SIGKILL);
    for (sig_atomic_t i = 0; i < interruptPidCount; ++i) {
        while (waitpid(interruptPids[i], nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    removeAll(interruptFolder, interruptFrames);
    passOn(signal);
}

// Whether a name is one a run writes: frame-NNNNN.png or soundtrack.wav.
bool runFile(const std::string& name) {
    if (name == "soundtrack.wav") return true;
    // 15 is the length of frame-00000.png; longer numbers pass too. The 10 below is prefix plus
    // suffix, 6 + 4.
    if (name.size() < 15 || name.rfind("frame-", 0) != 0) return false;
    if (name.compare(name.size() - 4, 4, ".png") != 0) return false;
    const std::string digits = name.substr(6, name.size() - 10);
    return digits.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

bool makeFolder(const std::string& folder, std::string& reason) {
    std::error_code error;
    const fs::path path(folder);
    // symlink_status looks at the link itself and exists at its target, so both together pick out
    // a dangling link.
    if (fs::is_symlink(fs::symlink_status(path, error)) && !fs::exists(path, error)) {
        reason = "cannot create " + folder + ": it is a symbolic link to " +
                 fs::read_symlink(path, error).string() + ", which does not exist";
        return false;
    }
    fs::create_directories(path, error);
    if (error) reason = "cannot create " + folder + ": " + error.message();
    return !error;
}

FolderState prepareFrameFolder(const std::string& folder, std::string& reason) {
    if (!makeFolder(folder, reason)) return FolderState::failed;
    std::error_code error;
    const fs::path path(folder);
    for (fs::directory_iterator entry(path, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!runFile(name)) continue;
        reason = folder + " holds " + name + " of another run; remove its frame-*.png and " +
                 "soundtrack.wav, or name an empty or new folder";
        return FolderState::taken;
    }
    // A failed open or step also ends the loop, so the error is told apart from a plain end only
    // here.
    if (error) {
        reason = "cannot read " + folder + ": " + error.message();
        return FolderState::failed;
    }
    return FolderState::ready;
}

void removeFrameFiles(const std::string& folder, int32_t frameCount) {
    removeAll(folder.c_str(), frameCount);
}

// The state is filled in before the handler is installed, as it may run from the first sigaction
// on. Call framesKeepOnInterrupt before a second call; otherwise the handler would be saved as its
// own earlier action, and passOn would lead back to it.
void framesRemoveOnInterrupt(const std::string& folder, int32_t frameCount) {
    const size_t length = std::min(folder.size(), sizeof interruptFolder - 1);
    std::memcpy(interruptFolder, folder.data(), length);
    interruptFolder[length] = '\0';
    interruptFrames = frameCount;
    interruptPidCount = 0;
    struct sigaction action {};
    action.sa_handler = interrupted;
    sigemptyset(&action.sa_mask);
    for (int signal : handledSignals) sigaddset(&action.sa_mask, signal);
    for (size_t i = 0; i < handledSignals.size(); ++i) {
        sigaction(handledSignals[i], &action, &earlier[i]);
    }
}

void framesEndOnInterrupt(pid_t pid) {
    if (pid > 0 && static_cast<size_t>(interruptPidCount) < interruptPids.size()) {
        interruptPids[static_cast<size_t>(interruptPidCount)] = pid;
        // Counted only after its slot is filled, so a signal in between does not make the handler
        // read an unset id.
        interruptPidCount = interruptPidCount + 1;
    }
}

void framesKeepOnInterrupt() {
    for (size_t i = 0; i < handledSignals.size(); ++i) {
        sigaction(handledSignals[i], &earlier[i], nullptr);
    }
    interruptFrames = 0;
    interruptPidCount = 0;
}
