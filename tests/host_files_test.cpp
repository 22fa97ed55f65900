// Data paths, file loading and the saved-state file: the path scheme beside the executable,
// vx_data_FixDataPath, file names carried byte for byte, state encoding and decoding, state files
// that are special, too large or unreadable, stale temporary files, LoadData sizes, save failures
// that keep the old state, readInt, the local date, and OpenUrl starting the opener without a
// shell.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/headless.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

String Units(std::initializer_list<Char> units) {
    std::vector<Char> v(units);
    return String(v.data(), static_cast<int>(v.size()));
}

// Ends the test program if a step blocks (a state file that is a FIFO would hang it for good).
class Watchdog {
public:
    explicit Watchdog(unsigned seconds) { alarm(seconds); }
    ~Watchdog() { alarm(0); }
};

// A process id that no process has: a child that has already ended and been reaped.
pid_t EndedProcessId() {
    pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

// Runs each test in its own empty working directory.
class FilesTest : public ::testing::Test {
protected:
    VxHeadlessGame host;
    std::string oldDir;
    std::string dir;

    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
        oldDir = cwd;
        char pattern[] = "/tmp/host_files_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
        ASSERT_EQ(0, chdir(dir.c_str()));
    }
    void TearDown() override {
        ASSERT_EQ(0, chdir(oldDir.c_str()));
        std::string command = "rm -rf '" + dir + "'";
        ASSERT_EQ(0, system(command.c_str()));
    }
};

TEST(HostPaths, FixDataPathLeavesSchemeAbsoluteAndHerePathsAlone) {
    const char* cases[][2] = {
        {"nexo_font.png", "vantor://data/nexo_font.png"},
        {"C:/games/x.png", "C:/games/x.png"},
        {"./x.png", "./x.png"},
        {"/x.png", "/x.png"},
        {"vantor://data/x.png", "vantor://data/x.png"},
        {"sub/x.png", "vantor://data/sub/x.png"},
        {"a/b:/c", "vantor://data/a/b:/c"},
        {"", "vantor://data/"},
    };
    for (const auto& c : cases) EXPECT_EQ(c[1], vx_data_FixDataPath(c[0]).ToUtf8()) << c[0];
}

TEST(HostPaths, SchemePathsMapBesideTheExecutable) {
    const char* buildDir = getenv("LUMA_BUILD_DIR");
    if (!buildDir) GTEST_SKIP() << "LUMA_BUILD_DIR not set (run through ctest)";
    char resolved[PATH_MAX];
    ASSERT_NE(nullptr, realpath(buildDir, resolved));
    std::string app = resolved;
    VxHeadlessGame host;
    const std::string cases[][2] = {
        {"vantor://data/x.png", app + "/data/x.png"},
        {"vantor://data/sub/a b.png", app + "/data/sub/a b.png"},
        {"vantor://internal/save.txt", app + "/internal/save.txt"},
        {"vantor://external/log.txt", app + "/external/log.txt"},
        {"vantor://other/x", ""},
        {"vantor:x", ""},
        {"./.vantorstate", "./.vantorstate"},
        {"data/x.png", "data/x.png"},
        {"/etc/x", "/etc/x"},
    };
    for (const auto& c : cases) EXPECT_EQ(c[1], host.PathToFilePath(c[0].c_str()).ToUtf8()) << c[0];
    EXPECT_EQ(app + "/data/nexo_font.png",
              host.PathToFilePath(vx_data_FixDataPath("nexo_font.png")).ToUtf8());
    EXPECT_EQ(nullptr, host.OpenFile("vantor://other/x", "rb"));
}

TEST_F(FilesTest, StateIsSavedAsUtf8UnitByUnitAndLoadsBack) {
    struct Case {
        String state;
        std::string bytes;
    };
    const Case cases[] = {
        {"abc", "abc"},
        {Units({0xE9}), "\xC3\xA9"},
        {Units({0x20AC}), "\xE2\x82\xAC"},
        {Units({0x7F, 0x80, 0x7FF, 0x800}), "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80"},
        {Units({0xD83D, 0xDE00}), "\xED\xA0\xBD\xED\xB8\x80"},  // a pair: two 3-byte runs
        {"", ""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(0, host.SaveState(c.state));
        EXPECT_EQ(c.bytes, ReadFile(".vantorstate"));
        EXPECT_TRUE(host.LoadState() == c.state) << c.bytes;
    }
    EXPECT_EQ(0, system("test -z \"$(ls -A | grep -v '^.vantorstate$')\""));  // no temp left
}

TEST_F(FilesTest, StateLoadsUtf8WithOrWithoutMarkAndUtf16EitherOrder) {
    const String expected = Units({'h', 0xE9, 0x20AC});
    const std::string files[] = {
        "h\xC3\xA9\xE2\x82\xAC",
        "\xEF\xBB\xBFh\xC3\xA9\xE2\x82\xAC",
        std::string("\xFF\xFEh\0\xE9\0\xAC\x20", 8),
        std::string("\xFE\xFF\0h\0\xE9\x20\xAC", 8),
    };
    for (const std::string& bytes : files) {
        WriteFile(".vantorstate", bytes);
        EXPECT_TRUE(host.LoadState() == expected) << bytes.size();
    }
    WriteFile(".vantorstate", "\xE9x");  // not UTF-8: one character per byte
    EXPECT_TRUE(host.LoadState() == Units({0xE9, 'x'}));
    unlink(".vantorstate");
    EXPECT_TRUE(host.LoadState().IsEmpty());
}

// Only a regular file of at most MAX_STATE_BYTES is read; anything else reads as damaged, at once.
TEST_F(FilesTest, SpecialOrOversizedStateFilesReadAsDamagedWithoutBlocking) {
    const std::string valid = "1|2|3|";
    std::string atLimit = valid + std::string(VxGame::MAX_STATE_BYTES - valid.size(), '7');
    struct Case {
        const char* name;
        std::function<void()> make;
        VxStateFile found;
        std::string text;
    };
    const Case cases[] = {
        {"missing", [] {}, VxStateFile::READ, ""},
        {"fifo", [] { ASSERT_EQ(0, mkfifo(".vantorstate", 0600)); }, VxStateFile::DAMAGED, ""},
        {"symlink to a fifo",
         [] {
             ASSERT_EQ(0, mkfifo("pipe", 0600));
             ASSERT_EQ(0, symlink("pipe", ".vantorstate"));
         },
         VxStateFile::DAMAGED, ""},
        {"symlink to /dev/zero", [] { ASSERT_EQ(0, symlink("/dev/zero", ".vantorstate")); },
         VxStateFile::DAMAGED, ""},
        {"one byte too large", [&] { WriteFile(".vantorstate", atLimit + "7"); },
         VxStateFile::DAMAGED, ""},
        {"at the limit", [&] { WriteFile(".vantorstate", atLimit); }, VxStateFile::READ, atLimit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        {
            Watchdog watchdog(20);
            EXPECT_EQ(c.text, host.LoadState().ToUtf8());
        }
        EXPECT_EQ(c.found, host.StateFile());
        ASSERT_EQ(0, system("rm -f .vantorstate pipe"));
    }
}

// A state file that exists but cannot be opened is kept: no save of that run replaces it.
TEST_F(FilesTest, UnreadableStateFileIsNeverOverwritten) {
    ASSERT_EQ(0, chmod(dir.c_str(), 0777));  // a writable folder, also for the unprivileged user
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"no read permission",
         [] {
             WriteFile(".vantorstate", "scores");
             ASSERT_EQ(0, chmod(".vantorstate", 0));
         },
         "Permission denied"},
        {"symlink loop", [] { ASSERT_EQ(0, symlink(".vantorstate", ".vantorstate")); },
         "Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        struct stat before;
        ASSERT_EQ(0, lstat(".vantorstate", &before));
        // Permissions do not bind root: the load and save run as an unprivileged user.
        VxHeadlessGame::ChildResult result = VxHeadlessGame::RunInChild([&] {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
            host.LoadState();
            printf("save %d\n", host.SaveState("new"));
        });
        EXPECT_EQ(std::string("State file ./.vantorstate cannot be read (") + c.reason +
                      "): it is kept and this run saves nothing\nsave -1\n",
                  result.output);
        struct stat after;
        ASSERT_EQ(0, lstat(".vantorstate", &after));
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(before.st_size, after.st_size);
        ASSERT_EQ(0, unlink(".vantorstate"));
    }
    host.LoadState();
    EXPECT_EQ(0, host.SaveState("new")) << "a missing file is no obstacle";
}

// Saves cut short leave "<state>.<pid>.tmp" behind: loading removes those of ended processes.
TEST_F(FilesTest, LoadRemovesTemporaryFilesOfEndedProcessesOnly) {
    const std::string stale = ".vantorstate." + std::to_string(EndedProcessId()) + ".tmp";
    const std::string live = ".vantorstate." + std::to_string(getpid()) + ".tmp";
    const std::string kept[] = {live, ".vantorstate.12x.tmp", ".vantorstate..tmp",
                                ".vantorstate.1.tmp.bak", "other.1.tmp"};
    WriteFile(stale, "half a state");
    for (const std::string& name : kept) WriteFile(name, "x");
    host.LoadState();
    EXPECT_NE(0, access(stale.c_str(), F_OK));
    for (const std::string& name : kept) EXPECT_EQ(0, access(name.c_str(), F_OK)) << name;
}

// Names that are not valid UTF-8, or hold characters beyond 16 bits, reach the disk unchanged.
TEST_F(FilesTest, FilesOpenUnderAnyByteName) {
    for (const std::string name : {"games-\xF0\x9F\x8E\xAE", "caf\xE9", "cafe\xCC\x81"}) {
        ASSERT_EQ(0, mkdir(name.c_str(), 0700)) << name;
        WriteFile(name + "/x.txt", "found");
        EXPECT_EQ("found", host.LoadString(String::FromFileName(name + "/x.txt")).ToUtf8()) << name;
    }
}

TEST_F(FilesTest, LoadDataReadsWholeFilesOfAnySize) {
    for (int size : {0, 1, 4095, 4096, 4097, 8192}) {
        std::string bytes(size, '\0');
        for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7);
        WriteFile("blob.bin", bytes);
        int before = gc_ext_new_bytes;
        int length = -1;
        unsigned char* data = host.LoadData("blob.bin", &length);
        ASSERT_NE(nullptr, data) << size;
        EXPECT_EQ(size, length);
        EXPECT_EQ(bytes, std::string(reinterpret_cast<char*>(data), length));
        EXPECT_EQ(before + size, gc_ext_new_bytes);
        free(data);
    }
    int length = -1;
    EXPECT_EQ(nullptr, host.LoadData("missing.bin", &length));
    EXPECT_TRUE(host.LoadString("missing.txt").IsEmpty());
}

TEST_F(FilesTest, SaveThatCannotOpenOrReplaceKeepsTheOldStateAndReturnsMinusOne) {
    ASSERT_EQ(0, host.SaveState("old"));
    std::string temp = "./.vantorstate." + std::to_string(getpid()) + ".tmp";
    ASSERT_EQ(0, mkdir(temp.c_str(), 0700));  // the temporary file cannot be created
    EXPECT_EQ(-1, host.SaveState("new"));
    EXPECT_EQ("old", ReadFile(".vantorstate"));
    ASSERT_EQ(0, rmdir(temp.c_str()));

    ASSERT_EQ(0, unlink(".vantorstate"));
    ASSERT_EQ(0, mkdir(".vantorstate", 0700));  // the target cannot be replaced
    WriteFile(".vantorstate/keep", "x");
    EXPECT_EQ(-1, host.SaveState("new"));
    EXPECT_NE(0, access(temp.c_str(), F_OK));  // the temporary file was removed
}

TEST_F(FilesTest, ShortWriteReturnsMinusTwoAndKeepsTheOldState) {
    ASSERT_EQ(0, host.SaveState("old"));
    VxHeadlessGame::ChildResult result = VxHeadlessGame::RunInChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {4, 4};  // files may not grow beyond 4 bytes
        setrlimit(RLIMIT_FSIZE, &limit);
        printf("%d\n", host.SaveState("a longer new state"));
    });
    EXPECT_EQ("-2\n", result.output);
    EXPECT_EQ("old", ReadFile(".vantorstate"));
}

TEST_F(FilesTest, ReadIntIsLittleEndianAndMinusOneWhenShort) {
    WriteFile("ints.bin", std::string("\x01\x02\x03\x04\xFF\xFF\xFF\x7F\x05\x06", 10));
    FILE* f = fopen("ints.bin", "rb");
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(0x04030201, readInt(f));
    EXPECT_EQ(0x7FFFFFFF, readInt(f));
    EXPECT_EQ(-1, readInt(f));
    fclose(f);
}

TEST(HostDate, FillsOnlyAsManyFieldsAsTheArrayHolds) {
    VxHeadlessGame host;
    Array<int> date(3);
    host.GetDate(date);
    EXPECT_GE(date[0], 2024);
    EXPECT_GE(date[1], 1);
    EXPECT_LE(date[1], 12);
    EXPECT_GE(date[2], 1);
    Array<int> full(8);
    full[6] = full[7] = 5;
    host.GetDate(full);
    EXPECT_EQ(0, full[6]);
    EXPECT_EQ(5, full[7]);
}

TEST_F(FilesTest, OpenUrlStartsTheOpenerWithTheAddressAsOneArgument) {
    WriteFile("xdg-open",
              "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > args.tmp && mv args.tmp args\n");
    ASSERT_EQ(0, chmod("xdg-open", 0755));
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
    VxGlfwGame desktopHost(&host.Platform());
    String url = String("https://example.org/?a=1&b=$(touch pwned); echo x ") + Units({0x141});
    desktopHost.OpenUrl(url);
    setenv("PATH", oldPath.c_str(), 1);
    for (int i = 0; i < 500 && access("args", F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ("1|https://example.org/?a=1&b=$(touch pwned); echo x A", ReadFile("args"));
    EXPECT_NE(0, access("pwned", F_OK));
}

}  // namespace
