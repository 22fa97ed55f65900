// Data paths, file loading and the saved-state file: the path scheme beside the executable,
// vx_data_FixDataPath, file names carried byte for byte, state encoding and decoding, state files
// that are special, too large or unreadable, stale temporary files, the folder lock between two
// copies, save failures that say why and keep the old state, what a save keeps (names at the
// temporary file's place, permission bits, symlinks), LoadData sizes, readInt, the local date,
// and OpenUrl starting the opener without a shell.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

constexpr uid_t UNPRIVILEGED_ID = 65534;  // nobody

// Runs `body` in a child with its standard error joined to the captured output, as an
// unprivileged user when this is root (permissions do not bind root).
VxHeadlessGame::ChildResult RunUnprivileged(const std::function<void()>& body) {
    return VxHeadlessGame::RunInChild([&] {
        dup2(STDOUT_FILENO, STDERR_FILENO);
        if (geteuid() == 0 && (setgid(UNPRIVILEGED_ID) != 0 || setuid(UNPRIVILEGED_ID) != 0))
            _exit(3);
        body();
    });
}

// Another copy of the game in the working folder: a child process that loads the state first
// (so it holds the folder's lock), saves `state` and runs until this object goes.
class OtherCopy {
public:
    OtherCopy(VxGame& host, const String& state) {
        int ready[2], end[2];
        if (pipe(ready) != 0 || pipe(end) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(end[1]);
            host.LoadState();
            const char saved = host.SaveState(state) == 0 ? 'y' : 'n';
            char ignored;
            if (write(ready[1], &saved, 1) == 1) (void)!read(end[0], &ignored, 1);  // until closed
            _exit(0);
        }
        close(ready[1]);
        close(end[0]);
        end_ = end[1];
        char saved = 0;
        saved_ = read(ready[0], &saved, 1) == 1 && saved == 'y';
        close(ready[0]);
    }
    ~OtherCopy() {
        close(end_);
        waitpid(pid_, nullptr, 0);
    }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;

    bool Saved() const { return saved_; }

private:
    pid_t pid_ = -1;
    int end_ = -1;  // closing it ends the copy
    bool saved_ = false;
};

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

// Only a regular file is read, at once; of a file larger than MAX_STATE_BYTES only its first
// MAX_STATE_BYTES, with one status line. Anything else reads as damaged.
TEST_F(FilesTest, StateFilesReadAsRegularFilesOfAtMostTheLimitWithoutBlocking) {
    const std::string valid = "1|2|3|";
    std::string atLimit = valid + std::string(VxGame::MAX_STATE_BYTES - valid.size(), '7');
    struct Case {
        const char* name;
        std::function<void()> make;
        VxStateFile found;
        std::string text;
        std::string printed;
    };
    const Case cases[] = {
        {"missing", [] {}, VxStateFile::READ, "", ""},
        {"fifo", [] { ASSERT_EQ(0, mkfifo(".vantorstate", 0600)); }, VxStateFile::DAMAGED, "", ""},
        {"symlink to a fifo",
         [] {
             ASSERT_EQ(0, mkfifo("pipe", 0600));
             ASSERT_EQ(0, symlink("pipe", ".vantorstate"));
         },
         VxStateFile::DAMAGED, "", ""},
        {"symlink to /dev/zero", [] { ASSERT_EQ(0, symlink("/dev/zero", ".vantorstate")); },
         VxStateFile::DAMAGED, "", ""},
        {"at the limit", [&] { WriteFile(".vantorstate", atLimit); }, VxStateFile::READ, atLimit,
         ""},
        {"one byte too large", [&] { WriteFile(".vantorstate", atLimit + "8"); }, VxStateFile::READ,
         atLimit, "State file ./.vantorstate is larger than 1 MiB: only its first 1 MiB is read\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        testing::internal::CaptureStdout();
        std::string text;
        {
            Watchdog watchdog(20);
            text = host.LoadState().ToUtf8();
        }
        EXPECT_EQ(c.printed, testing::internal::GetCapturedStdout());
        EXPECT_EQ(c.text.size(), text.size());
        EXPECT_TRUE(c.text == text);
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
        VxHeadlessGame::ChildResult result = RunUnprivileged([&] {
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

// Saves cut short leave "<state>.<pid>.tmp" (or "<state>.<pid>.<n>.tmp") behind. Holding the
// folder's lock, a load removes every one of them, even one whose process id is alive again;
// while another copy holds the lock, only those whose process has ended.
TEST_F(FilesTest, LoadRemovesEveryTemporaryFileWhileHoldingTheLockAndOnlyDeadOnesOtherwise) {
    const std::string live = std::to_string(getpid());
    struct Case {
        std::string name;
        bool removedUnlocked;
        bool removedLocked;
    };
    const Case cases[] = {
        {".vantorstate." + std::to_string(EndedProcessId()) + ".tmp", true, true},
        {".vantorstate." + std::to_string(EndedProcessId()) + ".3.tmp", true, true},
        {".vantorstate." + live + ".tmp", false, true},
        {".vantorstate." + live + ".1.tmp", false, true},
        {".vantorstate.12x.tmp", false, false},
        {".vantorstate..tmp", false, false},
        {".vantorstate.1..tmp", false, false},
        {".vantorstate.1.tmp.bak", false, false},
        {"other.1.tmp", false, false},
    };
    auto loadAndCheck = [&](bool locked) {
        for (const Case& c : cases) WriteFile(c.name, "half a state");
        testing::internal::CaptureStderr();
        host.LoadState();
        testing::internal::GetCapturedStderr();
        for (const Case& c : cases) {
            const bool removed = locked ? c.removedLocked : c.removedUnlocked;
            EXPECT_EQ(removed, access(c.name.c_str(), F_OK) != 0) << c.name << " locked " << locked;
        }
    };
    {
        OtherCopy first(host, "first");
        loadAndCheck(false);
    }
    loadAndCheck(true);
}

// Two copies in one folder: the one that loads second says so once on standard error, and no
// save of its run touches the state file, so the first copy's scores stay. Once the first copy
// has ended, a new run saves again.
TEST_F(FilesTest, ASecondCopyInTheFolderNeverWritesTheStateFile) {
    char folder[PATH_MAX];
    ASSERT_NE(nullptr, realpath(".", folder));
    {
        OtherCopy first(host, "first's scores");
        ASSERT_TRUE(first.Saved());
        testing::internal::CaptureStderr();
        EXPECT_EQ("first's scores", host.LoadState().ToUtf8());
        EXPECT_EQ(-1, host.SaveState("second's scores"));
        EXPECT_EQ(-1, host.SaveState("second's settings"));
        EXPECT_EQ(std::string("Lumaphase: another Lumaphase is using the folder ") + folder +
                      ", so this copy will not save its scores or settings\n",
                  testing::internal::GetCapturedStderr());
        EXPECT_EQ("first's scores", ReadFile(".vantorstate"));
    }
    host.LoadState();
    EXPECT_EQ(0, host.SaveState("second's scores"));
    EXPECT_EQ("second's scores", ReadFile(".vantorstate"));
}

// A folder that cannot be opened to be locked (write and search permission only) is saved to
// without a lock, as before.
TEST_F(FilesTest, AFolderThatCannotBeLockedIsSavedToWithoutALock) {
    ASSERT_EQ(0, chmod(dir.c_str(), 0333));
    VxHeadlessGame::ChildResult result = RunUnprivileged([&] {
        host.LoadState();
        printf("save %d\n", host.SaveState("new"));
    });
    ASSERT_EQ(0, chmod(dir.c_str(), 0700));
    EXPECT_EQ("save 0\n", result.output);
    EXPECT_EQ("new", ReadFile(".vantorstate"));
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

// Each failed step of a save prints one line naming the file, the step and the reason, once
// per distinct reason however often it recurs; the save returns -1 or -2 and the old file stays.
// A read-only folder, a full disk, a failed sync, a state file that is a folder, a file that
// may not grow. Runs in a child: the lines already printed are remembered for the whole run.
TEST_F(FilesTest, EveryFailedSaveSaysWhyOnceAndKeepsTheOldFile) {
    ASSERT_EQ(0, host.SaveState("old"));
    if (geteuid() == 0) {
        ASSERT_EQ(0, chown(dir.c_str(), UNPRIVILEGED_ID, UNPRIVILEGED_ID));
    }
    VxHeadlessGame::ChildResult result = RunUnprivileged([&] {
        auto saveTwice = [&] {
            int first = host.SaveState("new");
            int second = host.SaveState("new");
            printf("%d %d %s\n", first, second, ReadFile(".vantorstate").c_str());
            fflush(stdout);
        };
        chmod(".", 0555);
        saveTwice();
        chmod(".", 0755);
        vx_host_saveCalls.write = [](int, const void*, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        };
        saveTwice();
        vx_host_saveCalls.write = ::write;
        vx_host_saveCalls.fsync = [](int) {
            errno = EIO;
            return -1;
        };
        saveTwice();
        vx_host_saveCalls.fsync = ::fsync;
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {2, RLIM_INFINITY};  // files may not grow beyond 2 bytes
        setrlimit(RLIMIT_FSIZE, &limit);
        saveTwice();
        limit.rlim_cur = RLIM_INFINITY;
        setrlimit(RLIMIT_FSIZE, &limit);
        rename(".vantorstate", "old");
        mkdir(".vantorstate", 0700);
        saveTwice();
    });
    const std::string line = "Lumaphase: could not save ./.vantorstate (";
    const std::string rest = "); the game plays on and the file is left as it was\n";
    EXPECT_EQ(line + "temporary file: Permission denied" + rest + "-1 -1 old\n" +   //
                  line + "write: No space left on device" + rest + "-2 -2 old\n" +  //
                  line + "sync: Input/output error" + rest + "-2 -2 old\n" +        //
                  line + "write: File too large" + rest + "-2 -2 old\n" +           //
                  line + "rename: Is a directory" + rest + "-1 -1 \n",
              result.output);
    EXPECT_EQ("old", ReadFile("old"));
    EXPECT_EQ(0, system("test -z \"$(ls -A | grep -v '^old$' | grep -v '^.vantorstate$')\""))
        << "a temporary file was left";
}

// A save never writes through an existing name at its temporary file's place, carries the old
// file's permission bits over (a new file gets 0666 less the umask), and writes a symlinked
// state file through to its target, whose folder takes the temporary file.
TEST_F(FilesTest, SaveKeepsWhatThePlayerSetUp) {
    const std::string temporary = ".vantorstate." + std::to_string(getpid()) + ".tmp";
    struct AtTemporary {
        const char* name;
        std::function<void()> plant;
    } planted[] = {
        {"symlink", [&] { ASSERT_EQ(0, symlink("victim", temporary.c_str())); }},
        {"leftover", [&] { WriteFile(temporary, "leftover"); }},
        {"folder", [&] { ASSERT_EQ(0, mkdir(temporary.c_str(), 0700)); }},
    };
    for (const AtTemporary& c : planted) {
        SCOPED_TRACE(c.name);
        WriteFile("victim", "victim");
        c.plant();
        EXPECT_EQ(0, host.SaveState("new"));
        EXPECT_EQ("new", ReadFile(".vantorstate"));
        EXPECT_EQ("victim", ReadFile("victim"));
        ASSERT_EQ(0, system(("rm -rf victim .vantorstate " + temporary).c_str()));
    }

    struct Mode {
        mode_t old;  // 0: no old file
        mode_t umask;
        mode_t saved;
    } modes[] = {
        {0600, 022, 0600}, {0444, 022, 0444}, {0640, 0, 0640}, {0, 022, 0644}, {0, 027, 0640}};
    for (const Mode& m : modes) {
        SCOPED_TRACE(testing::Message() << std::oct << m.old << " umask " << m.umask);
        ASSERT_EQ(0, system("rm -f .vantorstate"));
        if (m.old) {
            WriteFile(".vantorstate", "old");
            ASSERT_EQ(0, chmod(".vantorstate", m.old));
        }
        const mode_t previous = umask(m.umask);
        EXPECT_EQ(0, host.SaveState("new"));
        umask(previous);
        struct stat info;
        ASSERT_EQ(0, stat(".vantorstate", &info));
        EXPECT_EQ(m.saved, info.st_mode & 07777);
    }

    ASSERT_EQ(0, system("rm -f .vantorstate && mkdir real elsewhere"));
    ASSERT_EQ(0, symlink("../real/new", "elsewhere/link"));
    struct Link {
        std::string to;      // what .vantorstate points to
        std::string target;  // the file that takes the state
    } links[] = {{"real/state", "real/state"},
                 {dir + "/real/state", "real/state"},
                 {"elsewhere/link", "real/new"}};  // through a second link, to a new file
    for (const Link& link : links) {
        SCOPED_TRACE(link.to);
        WriteFile("real/state", "old");
        ASSERT_EQ(0, symlink(link.to.c_str(), ".vantorstate"));
        EXPECT_EQ(0, host.SaveState("new"));
        struct stat info;
        ASSERT_EQ(0, lstat(".vantorstate", &info));
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        ASSERT_EQ(0, lstat("elsewhere/link", &info));
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        EXPECT_EQ("new", ReadFile(link.target));
        EXPECT_NE(0, system("ls -A . real elsewhere | grep -q tmp")) << "a temporary file was left";
        ASSERT_EQ(0, system("rm -f .vantorstate real/*"));
    }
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
