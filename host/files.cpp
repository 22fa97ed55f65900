// Data paths and files: the "vantor://" path scheme mapped beside the executable, opening and
// reading whole files, the data-folder check, the readInt helper and opening a web address with
// the desktop's opener. The saved-state file has its own file (state_file.cpp).
// Paths reach the file system through String::ToFileName, byte for byte.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/host.h"

namespace {

constexpr int CHUNK_SIZE = 4096;

}  // namespace

extern char** environ;

String vx_host_ExecutableDirectory() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer));
    if (n <= 0 || n == static_cast<ssize_t>(sizeof(buffer))) return String();
    return String::FromFileName(vx_host_FolderOf(std::string(buffer, static_cast<size_t>(n))));
}

std::string vx_host_FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void vx_host_ReportOnce(const std::string& line) {
    static std::mutex lock;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> hold(lock);
    if (!reported.insert(line).second) return;
    fprintf(stderr, "%s\n", line.c_str());
    fflush(stderr);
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
