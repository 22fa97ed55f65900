// The saved-state file "./.vantorstate": reading it at start, the folder lock that keeps two
// copies of the game from undoing each other's saves, and replacing the file on every save.
//
// The state's folder is the folder of the file the state path names once its symlinks are
// followed (the path itself when they end at anything but a regular file or nothing).
//
// Folder lock. LoadState takes an advisory lock on the state's folder (flock LOCK_EX | LOCK_NB
// on the folder opened O_RDONLY | O_DIRECTORY) and this process holds it until it ends. A copy
// that finds the lock taken prints one line on standard error, plays on, and never writes the
// state file in this run: what the first copy files stays filed. Where the folder cannot be
// opened or does not support locks (ENOLCK, EINVAL, ...) the copy saves without a lock.
//
// Reading. The file is opened without waiting (a FIFO) and read only if the opened descriptor
// is a regular file; of a file larger than MAX_STATE_BYTES only the first MAX_STATE_BYTES are
// read (every field lies in its first kilobytes), with one status line. A file that exists but
// cannot be read is kept: no save of this run replaces it.
//
// Saving. The bytes go to a new temporary file "<file>.<pid>.tmp" (or "<file>.<pid>.<n>.tmp"
// when that name exists: an existing name is never followed or written) beside the file,
// created 0600, given the old file's permission bits (a new file: 0666 less the umask),
// synced, renamed over the file, and the folder is synced: a crash at any moment leaves the
// old or the new state, and a symlinked state stays a symlink. A failed step prints one line
// on standard error naming the file, the step and the reason, once per distinct reason per
// run; the old file is kept. The temporary files of saves cut short are removed at load: all
// of them while this process holds the lock (no other copy saves there), otherwise those whose
// process has ended.
//
// The GLFW program hands its saves to one background writer (VxStateWriter); that writer is a
// static, so every end of the process (end of main, vx_app_EndApp, a runtime error) first
// waits for the save in flight and the waiting one.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/state_writer.h"

VxSaveCalls vx_host_saveCalls = {::write, ::fsync};

namespace {

const char* const STATE_PATH = "./.vantorstate";
const char* const TEMPORARY_SUFFIX = ".tmp";
constexpr int MAX_LINK_HOPS = 40;  // the kernel's own limit for one path
constexpr int MAX_TEMPORARY_NAMES = 16;
constexpr size_t MAX_PID_DIGITS = 9;
constexpr long BYTES_PER_MIB = 1 << 20;
constexpr mode_t TEMPORARY_MODE = 0600;
constexpr mode_t NEW_FILE_MODE = 0666;  // less the umask
constexpr mode_t DEFAULT_UMASK = 022;   // when the process's own cannot be read
constexpr mode_t PERMISSION_BITS = 07777;

// SaveState's results.
constexpr int SAVED = 0;
constexpr int NOT_OPENED = -1;   // no temporary file, or it could not take the file's place
constexpr int SHORT_WRITE = -2;  // the bytes did not all reach the disk

// [SECTION] Names and folders

std::string BaseNameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);  // npos + 1 is 0: the whole path
}

// The file the state is written to: `path` with its symlinks followed, when they end at a
// regular file or at nothing (a new file); `path` itself otherwise (a symlink to a device or a
// FIFO is replaced, never written through; a loop is never saved to at all).
std::string StateFileOf(const std::string& path) {
    std::string file = path;
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        struct stat info;
        if (lstat(file.c_str(), &info) != 0) return file;
        if (S_ISREG(info.st_mode)) return file;
        if (!S_ISLNK(info.st_mode)) return path;
        char target[PATH_MAX];
        const ssize_t n = readlink(file.c_str(), target, sizeof(target));
        if (n <= 0 || n == static_cast<ssize_t>(sizeof(target))) return path;
        const std::string link(target, static_cast<size_t>(n));
        file = link[0] == '/' ? link : vx_host_FolderOf(file) + "/" + link;
    }
    return path;
}

// "<file>.<pid>.tmp", then "<file>.<pid>.<attempt>.tmp": the temporary files process `pid`
// writes while it saves `file`.
std::string TemporaryName(const std::string& file, pid_t pid, int attempt) {
    std::string name = file + "." + std::to_string(pid);
    if (attempt > 0) name += "." + std::to_string(attempt);
    return name + TEMPORARY_SUFFIX;
}

bool IsNumber(const std::string& text) {
    return !text.empty() && text.size() <= MAX_PID_DIGITS &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

// The process id in a temporary file name of `file`, or 0 when `name` is not one.
pid_t TemporaryOwner(const std::string& name, const std::string& file) {
    const std::string prefix = file + ".";
    const size_t suffix = std::strlen(TEMPORARY_SUFFIX);
    if (name.size() <= prefix.size() + suffix || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix, suffix, TEMPORARY_SUFFIX) != 0)
        return 0;
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix);
    const size_t dot = middle.find('.');
    const std::string owner = middle.substr(0, dot);
    if (!IsNumber(owner) || (dot != std::string::npos && !IsNumber(middle.substr(dot + 1))))
        return 0;
    return static_cast<pid_t>(std::stol(owner));
}

bool ProcessEnded(pid_t pid) {
    return kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes the temporary files that saves of `file` cut short by a kill left behind: every one
// while this process holds the folder's lock, otherwise those whose process is gone.
void RemoveStaleTemporaries(const std::string& file, bool lockHeld) {
    DIR* dir = opendir(vx_host_FolderOf(file).c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        const pid_t owner = TemporaryOwner(entry->d_name, BaseNameOf(file));
        if (owner <= 0 || (!lockHeld && !ProcessEnded(owner))) continue;
        unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

// [SECTION] Folder lock

enum class FolderLock { HELD, TAKEN, NONE };

int lockedFolder = -1;  // the folder whose lock this process holds, opened; -1 for none

// Whether the open folders `held` and `other` are one, and `held` has not been removed since.
bool SameFolder(int held, int other) {
    struct stat a, b;
    return fstat(held, &a) == 0 && fstat(other, &b) == 0 && a.st_nlink > 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes the lock on `folder` for the rest of the process, unless this process holds it already;
// TAKEN when another process holds it, NONE when the folder cannot be locked.
FolderLock LockFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FolderLock::NONE;
    if (lockedFolder >= 0 && SameFolder(lockedFolder, fd)) {
        close(fd);
        return FolderLock::HELD;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? FolderLock::TAKEN : FolderLock::NONE;
    }
    if (lockedFolder >= 0) close(lockedFolder);
    lockedFolder = fd;
    return FolderLock::HELD;
}

void ReportFolderTaken(const std::string& folder) {
    char resolved[PATH_MAX];
    const char* name = realpath(folder.c_str(), resolved) ? resolved : folder.c_str();
    fprintf(stderr,
            "Lumaphase: another Lumaphase is using the folder %s, so this copy will not save its "
            "scores or settings\n",
            name);
    fflush(stderr);
}

// [SECTION] Reading

// Reads up to `limit` bytes.
bool ReadUpTo(int fd, long limit, std::vector<unsigned char>& bytes) {
    bytes.resize(static_cast<size_t>(limit));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return true;
}

// Reads the state file without ever blocking on it: opened without waiting (a FIFO), then read
// only if the opened descriptor is a regular file, at most its first MAX_STATE_BYTES. A missing
// file is read as empty. `error` is set for an unreadable file.
VxStateFile ReadStateFile(const std::string& path, std::vector<unsigned char>& bytes, int& error) {
    bytes.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return error == ENOENT ? VxStateFile::READ : VxStateFile::UNREADABLE;
    }
    struct stat info;
    VxStateFile found = VxStateFile::DAMAGED;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        if (info.st_size > VxGame::MAX_STATE_BYTES) {
            const std::string size = std::to_string(VxGame::MAX_STATE_BYTES / BYTES_PER_MIB);
            vxPrint(String::FromFileName("State file " + path + " is larger than " + size +
                                         " MiB: only its first " + size + " MiB is read"));
        }
        found = VxStateFile::READ;
        if (!ReadUpTo(fd, VxGame::MAX_STATE_BYTES, bytes)) {
            error = errno;
            found = VxStateFile::UNREADABLE;
        }
    }
    close(fd);
    if (found != VxStateFile::READ) bytes.clear();
    return found;
}

// [SECTION] Saving

// What a failed save was doing and why.
struct SaveFailure {
    int code;          // SaveState's result
    const char* step;  // "temporary file", "write", "permissions", "sync", "rename"
    int error;         // errno
};

// One line on standard error for the first failure of each step and reason; returns its code.
int ReportFailedSave(const std::string& file, const SaveFailure& failure) {
    vx_host_ReportOnce("Lumaphase: could not save " + file + " (" + failure.step + ": " +
                       std::strerror(failure.error) +
                       "); the game plays on and the file is left as it was");
    return failure.code;
}

// The process's umask, read without changing it (umask() would, under other threads' feet).
mode_t ProcessUmask() {
    std::ifstream status("/proc/self/status");
    const std::string field = "Umask:";
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, field.size(), field) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(field.size()), nullptr, 8));
    return DEFAULT_UMASK;
}

// The permission bits the new state file gets: the old file's, or 0666 less the umask.
mode_t ModeFor(const std::string& file) {
    struct stat info;
    if (stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & PERMISSION_BITS;
    return NEW_FILE_MODE & ~ProcessUmask();
}

// Creates a new temporary file for this process beside `file`; `name` is set to its name. A
// name that exists (a leftover, a planted symlink) is neither followed nor reused: the next
// name is tried. -1 with errno set when none could be created.
int CreateTemporary(const std::string& file, std::string& name) {
    for (int attempt = 0; attempt < MAX_TEMPORARY_NAMES; ++attempt) {
        name = TemporaryName(file, getpid(), attempt);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            TEMPORARY_MODE);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Writes `bytes` into the temporary file `fd`, gives it `mode` and syncs it; the failed step,
// or a null step.
SaveFailure FillTemporary(int fd, const std::string& bytes, mode_t mode) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = vx_host_saveCalls.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {SHORT_WRITE, "write", n < 0 ? errno : EIO};
        done += static_cast<size_t>(n);
    }
    if (fchmod(fd, mode) != 0) return {NOT_OPENED, "permissions", errno};
    if (vx_host_saveCalls.fsync(fd) != 0) return {SHORT_WRITE, "sync", errno};
    return {SAVED, nullptr, 0};
}

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Replaces the state file `path` names with `bytes` so that a crash at any moment leaves either
// the old or the new content; SaveState's result.
int ReplaceStateFile(const std::string& path, const std::string& bytes) {
    const std::string file = StateFileOf(path);
    std::string temporary;
    const int fd = CreateTemporary(file, temporary);
    if (fd < 0) return ReportFailedSave(file, {NOT_OPENED, "temporary file", errno});
    SaveFailure failure = FillTemporary(fd, bytes, ModeFor(file));
    if (close(fd) != 0 && !failure.step) failure = {SHORT_WRITE, "write", errno};
    if (!failure.step && rename(temporary.c_str(), file.c_str()) != 0)
        failure = {NOT_OPENED, "rename", errno};
    if (failure.step) {
        unlink(temporary.c_str());
        return ReportFailedSave(file, failure);
    }
    SyncFolder(vx_host_FolderOf(file));
    return SAVED;
}

// The program's one background writer. As a static it is destroyed as the process ends, by
// whatever exit, and its destructor first writes what is in flight and waiting.
VxStateWriter& StateWriter() {
    static VxStateWriter writer(
        [](const std::string& path, const std::string& bytes) { ReplaceStateFile(path, bytes); });
    return writer;
}

}  // namespace

String VxGame::LoadState() {
    const std::string path = PathToFilePath(STATE_PATH).ToFileName();
    const std::string file = StateFileOf(path);
    const FolderLock lock = LockFolder(vx_host_FolderOf(file));
    _folderTaken = lock == FolderLock::TAKEN;
    if (_folderTaken) ReportFolderTaken(vx_host_FolderOf(file));
    RemoveStaleTemporaries(file, lock == FolderLock::HELD);
    std::vector<unsigned char> bytes;
    int error = 0;
    _stateFile = ReadStateFile(path, bytes, error);
    if (_stateFile == VxStateFile::UNREADABLE) {
        vxPrint(String::FromFileName("State file " + path + " cannot be read (" +
                                     std::strerror(error) +
                                     "): it is kept and this run saves nothing"));
    }
    return String::Decode(bytes.data(), bytes.size());
}

int VxGame::SaveState(const String& state) {
    if (!MaySave()) return NOT_OPENED;
    return ReplaceStateFile(PathToFilePath(STATE_PATH).ToFileName(), state.ToUtf8());
}

void VxVantorGame::HandOverState(const String& state) {
    if (!MaySave()) return;
    StateWriter().Hand(PathToFilePath(STATE_PATH).ToFileName(), state.ToUtf8());
}
