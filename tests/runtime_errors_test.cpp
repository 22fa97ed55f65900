// Runtime errors as child processes: the error message, the quiet exit, the debugger protocol
// on standard error and standard input, fatal signals, running out of memory and console output
// bytes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ChildResult {
    std::string out;
    std::string err;
    int status;  // exit status, or -signal number
};

const char* const BANNER = "{{~~(null)~~}}\n\n";

std::string FixturePath() {
    const char* dir = std::getenv("LUMA_BUILD_DIR");
    return std::string(dir ? dir : ".") + "/fixture_runtime_errors";
}

std::string ReadAll(int fd) {
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, n);
    close(fd);
    return text;
}

std::string ReadLine(int fd) {
    std::string line;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

void WriteAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;  // the child stopped reading
        done += n;
    }
    close(fd);
}

// Runs the fixture with `args`. Its standard input is the text `input` returns; when
// `readsFirstLine` is set, input is given the first line the child prints (which is then not
// part of the captured output).
ChildResult RunFixture(const std::vector<std::string>& args,
                       const std::function<std::string(const std::string&)>& input,
                       bool readsFirstLine = false) {
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) return {"", "", -1000};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        std::string path = FixturePath();
        std::vector<char*> argv{path.data()};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    std::string first = readsFirstLine ? ReadLine(out[0]) : "";
    WriteAll(in[1], input(first));
    ChildResult r{ReadAll(out[0]), ReadAll(err[0]), 0};
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return r;
}

ChildResult RunFixture(const std::vector<std::string>& args, const std::string& input) {
    return RunFixture(args, [&](const std::string&) { return input; });
}

std::string Repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

class RuntimeErrors : public ::testing::Test {
protected:
    static void SetUpTestSuite() { std::signal(SIGPIPE, SIG_IGN); }
};

}  // namespace

TEST_F(RuntimeErrors, MessageThenEndOfInputExitsWithMinusOne) {
    ChildResult r = RunFixture({"error", "App has already been created"}, "");
    EXPECT_EQ(r.out, "Vantor Runtime Error : App has already been created\n\n");
    EXPECT_EQ(r.err, BANNER);
    EXPECT_EQ(r.status, 255);
}

TEST_F(RuntimeErrors, EmptyMessageExitsQuietlyWithZero) {
    ChildResult r = RunFixture({"quit"}, "q\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST_F(RuntimeErrors, MessageBytesAreWidenedAsSigned) {
    ChildResult r = RunFixture({"error", "caf\xE9"}, "");
    EXPECT_EQ(r.out, "Vantor Runtime Error : caf\xEF\xBF\xA9\n\n");
    EXPECT_EQ(r.status, 255);
}

TEST_F(RuntimeErrors, DebuggerCommands) {
    const std::string report = "Vantor Runtime Error : boom\n\n";
    const struct {
        const char* input;
        std::string out;
        std::string err;
        int status;
    } cases[] = {
        {"q\n", report, BANNER, 0},
        {"?\n?ignored\nq\n", report, BANNER, 0},
        {"@0\n@(nil)\n@\nq\n", report, std::string(BANNER) + "\n\n\n", 0},
        {"@0x10\n@0xdeadbeef\nq\n", report, std::string(BANNER) + "\n\n", 0},
        {"r\n", Repeat(report, 2), Repeat(BANNER, 2), 255},
        {"s\ne\nl\nq\n", Repeat(report, 4), Repeat(BANNER, 4), 0},
        {"x\n", report + "????? x ?????", BANNER, 255},
        {"\n", report + "?????  ?????", BANNER, 255},
        {"q", report, BANNER, 255},  // a line without its newline ends the process
    };
    for (const auto& c : cases) {
        ChildResult r = RunFixture({"error", "boom"}, c.input);
        EXPECT_EQ(r.out, c.out) << c.input;
        EXPECT_EQ(r.err, c.err) << c.input;
        EXPECT_EQ(r.status, c.status) << c.input;
    }
}

TEST_F(RuntimeErrors, OverlongDebuggerLineEndsWithMinusOne) {
    ChildResult r = RunFixture({"error", "boom"}, "?" + std::string(300, 'a') + "\nq\n");
    EXPECT_EQ(r.out, "Vantor Runtime Error : boom\n\n");
    EXPECT_EQ(r.status, 255);
}

// The at sign reads an address: only a live collectable object is asked for its debug text;
// an array block, a destroyed object and an address inside an object print an empty line.
TEST_F(RuntimeErrors, AtSignDebugsOnlyLiveObjects) {
    ChildResult r = RunFixture(
        {"live"},
        [](const std::string& addresses) {
            std::istringstream in(addresses);
            std::string object, array, freed;
            in >> object >> array >> freed;
            char inside[32];
            std::snprintf(inside, sizeof inside, "%p",
                          reinterpret_cast<char*>(std::strtoull(object.c_str(), nullptr, 16)) + 8);
            return "@" + object + "\n@" + array + "\n@" + freed + "\n@" + inside + "\n@" + object +
                   "\nq\n";
        },
        true);
    EXPECT_EQ(r.out, "Vantor Runtime Error : inspect\n\n");
    EXPECT_EQ(r.err, std::string(BANNER) + "+Object\n\n" + "\n\n\n" + "+Object\n\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(RuntimeErrors, FatalSignalsPrintTheirReason) {
    const struct {
        const char* mode;
        int signal;
        const char* message;
    } cases[] = {
        {"signal", SIGILL, "Illegal instruction"},
        {"signal", SIGFPE, "Floating point exception"},
        {"signal", SIGSEGV, "Memory access violation"},
        {"handler", SIGUSR1, "Unknown signal"},
    };
    for (const auto& c : cases) {
        ChildResult r = RunFixture({c.mode, std::to_string(c.signal)}, "");
        EXPECT_EQ(r.out, std::string("Vantor Runtime Error : ") + c.message + "\n\n");
        EXPECT_EQ(r.err, BANNER);
        EXPECT_EQ(r.status, 255) << c.message;
    }
}

// The sanitizer's allocator reserves its shadow memory up front and reports a failed allocation
// itself, so the address-space cap these cases rely on only holds in the other builds.
#if defined(__SANITIZE_ADDRESS__)
#define ERRORS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ERRORS_ASAN 1
#endif
#endif

TEST_F(RuntimeErrors, AllocationFailureEndsWithOutOfMemory) {
#ifdef ERRORS_ASAN
    GTEST_SKIP() << "the address-space cap does not bind the sanitizer's allocator";
#endif
    for (const char* kind : {"string", "array"}) {
        ChildResult r = RunFixture({"nomem", kind}, "");
        EXPECT_EQ(r.out, "Vantor Runtime Error : Out of memory\n\n") << kind;
        EXPECT_EQ(r.err, BANNER) << kind;
        EXPECT_EQ(r.status, 255) << kind;
    }
}

TEST_F(RuntimeErrors, ConsoleOutputBytes) {
    ChildResult r = RunFixture({"print"}, "");
    EXPECT_EQ(r.out, "A\xC3\xA9\xE2\x82\xAC\n");  // UTF-8 on standard output
    EXPECT_EQ(r.err, "B\xE9\n");                  // low bytes on standard error
    EXPECT_EQ(r.status, 0);
}
