// Data paths and files: the "vantor://" path scheme mapped beside the executable, opening and
// reading whole files, the saved-state file "./.vantorstate" (written atomically: temporary file
// in the same directory, fsync, rename, fsync of the directory), the readInt helper and opening
// a web address with the desktop's opener.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "host/host.h"

namespace {

constexpr int kChunkSize = 4096;
const char* const kStatePath = "./.vantorstate";

// Decodes UTF-8 bytes (byte fallback for invalid input) through the runtime's text loader.
String DecodeUtf8(const std::string& bytes) {
    if (bytes.empty()) return String();
    FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    if (!f) return String();
    String text = String::Load(f);
    fclose(f);
    return text;
}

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

// Replaces `path` with `bytes` so that a crash at any moment leaves either the old or the new
// content: 0 saved, -1 the temporary file or the rename failed, -2 short write or failed sync.
int ReplaceFileAtomically(const std::string& path, const std::string& bytes) {
    std::string temp = path + "." + std::to_string(getpid()) + ".tmp";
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

String vx_data_FixDataPath(const String& path) {
    int schemeSlash = path.Find(":/");
    if (schemeSlash != -1 && path.Find("/") == schemeSlash + 1) return path;
    if (path.StartsWith("./") || path.StartsWith("/")) return path;
    return String("vantor://data/") + path;
}

String vx_host_ExecutableDirectory() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer));
    if (n <= 0 || n == static_cast<ssize_t>(sizeof(buffer))) return String();
    return DecodeUtf8(DirectoryOf(std::string(buffer, static_cast<size_t>(n))));
}

String VxGlfwGame::PathToFilePath(const String& path) {
    if (_appDirectory.IsEmpty()) _appDirectory = vx_host_ExecutableDirectory();
    if (!path.StartsWith("vantor:")) return path;
    if (path.StartsWith("vantor://data/")) return _appDirectory + "/data/" + path.Slice(14);
    if (path.StartsWith("vantor://internal/")) {
        if (_internalDirectory.IsEmpty()) _internalDirectory = _appDirectory + "/internal";
        return _internalDirectory + "/" + path.Slice(18);
    }
    if (path.StartsWith("vantor://external/")) return _appDirectory + "/external/" + path.Slice(18);
    return String();
}

FILE* VxGame::OpenFile(const String& path, const String& mode) {
    String filePath = PathToFilePath(path);
    if (filePath.IsEmpty()) return nullptr;
    return fopen(filePath.ToUtf8().c_str(), mode.ToUtf8().c_str());
}

unsigned char* VxGame::LoadData(const String& path, int* length) {
    FILE* f = OpenFile(path, "rb");
    if (!f) return nullptr;
    std::vector<unsigned char> bytes;
    size_t n;
    do {
        size_t old = bytes.size();
        bytes.resize(old + kChunkSize);
        n = fread(bytes.data() + old, 1, kChunkSize, f);
        bytes.resize(old + n);
    } while (n == kChunkSize);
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
    return LoadString(kStatePath);
}

int VxGame::SaveState(const String& state) {
    String filePath = PathToFilePath(kStatePath);
    return ReplaceFileAtomically(filePath.ToUtf8(), state.ToUtf8());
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
