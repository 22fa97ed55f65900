// The background writer of saved states: a hand-over returns while the disk is still busy, the
// newest waiting save wins, and every end of the program first writes the save in flight.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/headless.h"
#include "host/state_writer.h"
#include "scratch_dir.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr seconds STUCK = seconds(10);  // far longer than any hand-over may take

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A disk whose first write does not finish until the test releases it (or STUCK has passed,
// which is recorded): the test goes on meanwhile only if handing over never waits for a write.
class HeldDisk {
public:
    void Write(const std::string& bytes) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (written_.empty()) {
            started_ = true;
            changed_.notify_all();
            stuck_ = !changed_.wait_for(lock, STUCK, [this] { return released_; });
        }
        written_.push_back(bytes);
    }
    void WaitUntilWriting() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return started_; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::vector<std::string> Written() {
        std::lock_guard<std::mutex> lock(mutex_);
        return written_;
    }
    bool Stuck() {
        std::lock_guard<std::mutex> lock(mutex_);
        return stuck_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;
    bool released_ = false;
    bool stuck_ = false;
    std::vector<std::string> written_;
};

TEST(StateWriter, HandingOverNeverWaitsForTheDiskAndTheNewestWaitingSaveWins) {
    HeldDisk disk;
    {
        VxStateWriter writer(
            [&](const std::string&, const std::string& bytes) { disk.Write(bytes); });
        writer.Hand("state", "first");
        disk.WaitUntilWriting();
        writer.Hand("state", "second");
        writer.Hand("state", "third");
        disk.Release();
    }  // the writer ends once both saves are written
    EXPECT_FALSE(disk.Stuck()) << "a hand-over waited for the write in flight";
    EXPECT_EQ((std::vector<std::string>{"first", "third"}), disk.Written());
}

TEST(StateWriter, DestroyingTheWriterWritesWhatIsInFlightAndWaiting) {
    std::vector<std::string> written;
    {
        VxStateWriter writer([&](const std::string&, const std::string& bytes) {
            std::this_thread::sleep_for(milliseconds(100));  // a slow disk
            written.push_back(bytes);
        });
        writer.Hand("state", "first");
        std::this_thread::sleep_for(milliseconds(20));  // usually in flight by now
        writer.Hand("state", "second");
    }
    ASSERT_FALSE(written.empty());
    EXPECT_EQ("second", written.back());
}

// The program's own host hands the game's save to the writer. Its disk syncs only once the
// game has gone on (and then slowly); each way the program ends must still leave the score
// filed just before it on disk.
std::atomic<bool> handedOver{false};

int SyncAfterTheHandOver(int fd) {
    for (auto waited = milliseconds(0); !handedOver && waited < STUCK; waited += milliseconds(1))
        std::this_thread::sleep_for(milliseconds(1));
    if (!handedOver) printf("the hand-over waited for the disk\n");
    std::this_thread::sleep_for(milliseconds(300));  // the slow rest of the sync
    return fsync(fd);
}

TEST(StateWriter, EveryEndOfTheProgramFirstWritesTheSaveInFlight) {
    struct Case {
        const char* name;
        void (*end)();
        int status;
        const char* printed;
    } cases[] = {
        {"vx_app_EndApp (F4, close, quit)", [] { vx_app_EndApp(); }, 0, ""},
        {"a runtime error", [] { vxError("boom"); }, 255, "Vantor Runtime Error : boom\n\n"},
        {"the end of main", [] { exit(0); }, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir folder;
        ASSERT_FALSE(folder.Path().empty());
        VxHeadlessGame::ChildResult result = VxHeadlessGame::RunInChild([&] {
            if (chdir(folder.Path().c_str()) != 0) return;
            if (!freopen("/dev/null", "w", stderr)) return;  // the debugger's prompt
            vx_host_saveCalls.fsync = SyncAfterTheHandOver;
            HeadlessPlatform platform;
            VxVantorGame game(&platform);
            vx_app__game = &game;
            vx_app_SaveState("a score filed just before the end");
            handedOver = true;
            c.end();
        });
        EXPECT_EQ(c.status, result.status);
        EXPECT_EQ(c.printed, result.output);
        EXPECT_EQ("a score filed just before the end", ReadFile(folder.File(".vantorstate")));
    }
}

}  // namespace
