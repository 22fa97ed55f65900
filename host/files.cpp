// Data paths and files: the "vantor://" path scheme mapped beside the executable, opening and
// reading whole files, the saved-state file "./.vantorstate" (read only as a regular file of at
// most MAX_STATE_BYTES; written atomically: temporary file in the same directory, fsync, rename,
// fsync of the directory; temporary files of saves cut short removed at the next load), the
// data-folder check, the readInt helper and opening a web address with the desktop's opener.
// Paths reach the file system through String::ToFileName, byte for byte.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/host.h"

namespace {

constexpr int CHUNK_SIZE = 4096;
const char* const STATE_PATH = "./.vantorstate";
const char* const TEMPORARY_SUFFIX = ".tmp";

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void SyncDirectory(const std::string& directory) {
    int fd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

std::string BaseNameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);  // npos + 1 is 0: the whole path
}

// "<file>.<pid>.tmp": the temporary file that process `pid` writes while it saves `file`.
std::string TemporaryName(const std::string& file, pid_t pid) {
    return file + "." + std::to_string(pid) + TEMPORARY_SUFFIX;
}

// The process id in a temporary file name of `file`, or 0 when `name` is not one.
pid_t TemporaryOwner(const std::string& name, const std::string& file) {
    const std::string prefix = file + ".";
    const size_t suffix = std::strlen(TEMPORARY_SUFFIX);
    if (name.size() <= prefix.size() + suffix || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix, suffix, TEMPORARY_SUFFIX) != 0)
        return 0;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix);
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return static_cast<pid_t>(std::stol(digits));
}

// Removes the temporary files that saves of `path` cut short by a kill left behind: those whose
// process is gone. A live process's file is left alone.
void RemoveStaleTemporaries(const std::string& path) {
    const std::string directory = DirectoryOf(path);
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        pid_t owner = TemporaryOwner(entry->d_name, BaseNameOf(path));
        if (owner <= 0 || kill(owner, 0) == 0 || errno != ESRCH) continue;
        unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

// Reads up to `limit` + 1 bytes: one more than allowed shows that the file is too large.
bool ReadUpTo(int fd, long limit, std::vector<unsigned char>& bytes) {
    bytes.resize(static_cast<size_t>(limit) + 1);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return true;
}

// Reads the state file without ever blocking on it: opened without waiting (a FIFO), then taken
// only if the opened descriptor is a regular file of at most MAX_STATE_BYTES. A missing file is
// read as empty. `error` is set for an unreadable file.
VxStateFile ReadStateFile(const std::string& path, std::vector<unsigned char>& bytes, int& error) {
    bytes.clear();
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return error == ENOENT ? VxStateFile::READ : VxStateFile::UNREADABLE;
    }
    struct stat info;
    VxStateFile found = VxStateFile::DAMAGED;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= VxGame::MAX_STATE_BYTES) {
        if (!ReadUpTo(fd, VxGame::MAX_STATE_BYTES, bytes)) {
            error = errno;
            found = VxStateFile::UNREADABLE;
        } else if (bytes.size() <= static_cast<size_t>(VxGame::MAX_STATE_BYTES)) {
            found = VxStateFile::READ;
        }
    }
    close(fd);
    if (found == VxStateFile::DAMAGED) bytes.clear();
    return found;
}

// Replaces `path` with `bytes` so that a crash at any moment leaves either the old or the new
// content: 0 saved, -1 the temporary file or the rename failed, -2 short write or failed sync.
int ReplaceFileAtomically(const std::string& path, const std::string& bytes) {
    std::string temp = TemporaryName(path, getpid());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
    if (close(fd) != 0) written = false;
    if (!written || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return written ? -1 : -2;
    }
    SyncDirectory(DirectoryOf(path));
    return 0;
}

}  // namespace

extern char** environ;

String vx_host_ExecutableDirectory() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer));
    if (n <= 0 || n == static_cast<ssize_t>(sizeof(buffer))) return String();
    return String::FromFileName(DirectoryOf(std::string(buffer, static_cast<size_t>(n))));
}

// The data folder's prefix is the one vx_data_FixDataPath puts before a bare asset name.
String VxGlfwGame::PathToFilePath(const String& path) {
    if (_appDirectory.IsEmpty()) _appDirectory = vx_host_ExecutableDirectory();
    if (!path.StartsWith("vantor:")) return path;
    const String dataPrefix = vx_data_FixDataPath(String());
    if (path.StartsWith(dataPrefix))
        return _appDirectory + "/data/" + path.Slice(dataPrefix.Length());
    if (path.StartsWith("vantor://internal/")) {
        if (_internalDirectory.IsEmpty()) _internalDirectory = _appDirectory + "/internal";
        return _internalDirectory + "/" + path.Slice(18);
    }
    if (path.StartsWith("vantor://external/")) return _appDirectory + "/external/" + path.Slice(18);
    return String();
}

FILE* VxGame::OpenFile(const String& path, const String& mode) {
    String filePath = PathToFilePath(path);
    if (filePath.IsEmpty()) {
        errno = ENOENT;  // no file answers to a path outside the scheme
        return nullptr;
    }
    return fopen(filePath.ToFileName().c_str(), mode.ToUtf8().c_str());
}

unsigned char* VxGame::LoadData(const String& path, int* length) {
    FILE* f = OpenFile(path, "rb");
    if (!f) return nullptr;
    std::vector<unsigned char> bytes;
    size_t n;
    do {
        size_t old = bytes.size();
        bytes.resize(old + CHUNK_SIZE);
        n = fread(bytes.data() + old, 1, CHUNK_SIZE, f);
        bytes.resize(old + n);
    } while (n == CHUNK_SIZE);
    fclose(f);
    unsigned char* block = static_cast<unsigned char*>(malloc(bytes.empty() ? 1 : bytes.size()));
    if (!block) return nullptr;
    std::copy(bytes.begin(), bytes.end(), block);
    *length = static_cast<int>(bytes.size());
    gc_ext_malloced(*length);
    return block;
}

String VxGame::LoadString(const String& path) {
    FILE* f = OpenFile(path, "rb");
    if (!f) return String();
    String text = String::Load(f);
    fclose(f);
    return text;
}

String VxGame::LoadState() {
    const std::string path = PathToFilePath(STATE_PATH).ToFileName();
    RemoveStaleTemporaries(path);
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
    if (_stateFile == VxStateFile::UNREADABLE) return -1;
    String filePath = PathToFilePath(STATE_PATH);
    return ReplaceFileAtomically(filePath.ToFileName(), state.ToUtf8());
}

void VxGlfwGame::ReportMissingDataFolder() {
    std::string folder = PathToFilePath(vx_data_FixDataPath(String())).ToFileName();
    folder.pop_back();  // the trailing '/'
    struct stat info;
    int error = 0;
    if (stat(folder.c_str(), &info) != 0) {
        error = errno;
    } else if (!S_ISDIR(info.st_mode)) {
        error = ENOTDIR;
    } else if (access(folder.c_str(), R_OK | X_OK) != 0) {
        error = errno;
    }
    if (error == 0) return;
    _dataFolderMissing = true;
    fprintf(stderr, "Lumaphase: cannot read its data folder %s (%s): no images, sounds or font\n",
            folder.c_str(), std::strerror(error));
    fflush(stderr);
}

int readInt(FILE* file) {
    unsigned char b[4];
    if (fread(b, 1, 4, file) != 4) return -1;
    return static_cast<int>(b[0] | (b[1] << 8) | (b[2] << 16) |
                            (static_cast<unsigned>(b[3]) << 24));
}

// Starts xdg-open with the address as its one argument, without a shell; a detached thread
// reaps it. The address is narrowed to the low byte of each code unit.
void VxGlfwGame::OpenUrl(const String& url) {
    std::string address = url.ToCString().c_str();
    char* args[] = {const_cast<char*>("xdg-open"), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, args, environ) != 0) return;
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}
