// Pending files on Windows. The temporary file is open with delete sharing,
// so that an interrupt, which the runtime hands to a thread of its own
// while the main thread still writes, can remove it: the name goes at once
// or, on older systems, when the process ends and its handle closes.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "tools/common/pending_file.h"
#include "tools/common/pending_system.h"

namespace {

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// errno for the system's last error.
void setErrno() {
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            errno = ENOENT;
            break;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            errno = EACCES;
            break;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            errno = EEXIST;
            break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            errno = ENOSPC;
            break;
        default:
            errno = EIO;
    }
}

// The name opened for its identity only (no access asked), folders too.
HANDLE openToLookAt(const std::string& path) {
    return CreateFileA(path.c_str(), 0, shareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Six letters and digits in place of the XXXXXX at the end of the name.
void makeUp(std::string& path, unsigned seed) {
    const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (size_t i = path.size() - 6; i < path.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        path[i] = digits[(seed >> 16) % 36];
    }
}

bool copyInto(const std::string& from, const std::string& to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    std::FILE* out = in != nullptr ? std::fopen(to.c_str(), "wb") : nullptr;
    bool ok = out != nullptr;
    char chunk[1 << 16];
    size_t got;
    while (ok && (got = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
        ok = std::fwrite(chunk, 1, got, out) == got;
    }
    ok = ok && std::ferror(in) == 0;
    if (out != nullptr && std::fclose(out) != 0) ok = false;
    if (in != nullptr) std::fclose(in);
    return ok;
}

}  // namespace

bool pendingExamine(const std::string& target, PendingTarget& found) {
    found = {};
    found.place = target;
    const HANDLE handle = openToLookAt(target);
    if (handle == INVALID_HANDLE_VALUE) return true;  // nothing there (or a later failure says why)
    found.exists = true;
    const DWORD type = GetFileType(handle);
    BY_HANDLE_FILE_INFORMATION info;
    if (type == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info)) {
        found.directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    } else if (type != FILE_TYPE_DISK) {
        found.through = true;  // NUL, CON and the other devices, a pipe
    }
    CloseHandle(handle);
    return true;
}

std::string pendingThroughFolder() {
    char folder[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length > MAX_PATH) return ".";
    std::string path(folder, length);
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

std::FILE* pendingOpenNew(std::string& path, bool unique, const PendingTarget&) {
    HANDLE handle = INVALID_HANDLE_VALUE;
    const std::string pattern = path;
    for (unsigned attempt = 0; handle == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
        if (unique) makeUp(path = pattern, GetTickCount() ^ (GetCurrentProcessId() << 8) ^ attempt);
        handle = CreateFileA(path.c_str(), GENERIC_WRITE, shareAll, nullptr,
                             unique ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && (!unique || GetLastError() != ERROR_FILE_EXISTS)) {
            break;
        }
    }
    if (handle == INVALID_HANDLE_VALUE) {
        setErrno();
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    std::FILE* stream = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
    if (stream == nullptr) {
        if (fd >= 0) {
            _close(fd);
        } else {
            CloseHandle(handle);
        }
        DeleteFileA(path.c_str());
        errno = EIO;
    }
    return stream;
}

bool pendingReplace(const std::string& temporary, const PendingFile& file) {
    if (file.through) {
        errno = EIO;
        return copyInto(temporary, file.place);
    }
    // A rename does not replace a file that exists on Windows.
    if (MoveFileExA(temporary.c_str(), file.place.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) {
        return true;
    }
    setErrno();
    return false;
}

void pendingUnlink(const char* path) { DeleteFileA(path); }

void pendingCatchInterrupts(void (*handler)(int), const char*) {
    std::signal(SIGINT, handler);
    std::signal(SIGTERM, handler);
    std::signal(SIGBREAK, handler);
}

void pendingDefaultInterrupts() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGBREAK, SIG_DFL);
}

void pendingKillChild(int) {}

bool sameFile(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION info[2];
    const std::string* names[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        const HANDLE handle = openToLookAt(*names[i]);
        if (handle == INVALID_HANDLE_VALUE) return false;
        const bool known = GetFileType(handle) == FILE_TYPE_DISK &&
                           GetFileInformationByHandle(handle, &info[i]) != 0;
        CloseHandle(handle);
        if (!known) return false;
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
           info[0].nFileIndexLow == info[1].nFileIndexLow;
}
