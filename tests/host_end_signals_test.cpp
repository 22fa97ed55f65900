// The end signals and SIGPIPE, in forked children: SIGTERM, SIGINT and SIGHUP reach the watcher's
// callback on its thread and leave the process running, also when one arrived while they were
// held back before the watcher started; after Stop no callback runs and a signal still ends
// nothing; a write to a pipe whose reader has gone fails with EPIPE instead of killing.
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "host/end_signals.h"
#include "host/headless.h"

namespace {

std::atomic<int> requests{0};
std::atomic<bool> onMainThread{false};
pthread_t mainThread;

void CountRequest() {
    onMainThread = pthread_equal(pthread_self(), mainThread) != 0;
    ++requests;
}

// Waits (at most 10 s) for `count` requests; a status for the child to end with.
int AwaitRequests(int count) {
    for (int i = 0; i < 1000 && requests < count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (requests != count) return 10 + requests;
    return onMainThread ? 2 : 0;
}

void StartWatching() {
    mainThread = pthread_self();
    vx_end_signals_Start(CountRequest);
}

TEST(HostEndSignals, EachEndSignalReachesTheWatcherAndTheProcessLivesOn) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        VxHeadlessGame::ChildResult r = VxHeadlessGame::RunInChild([&] {
            StartWatching();
            kill(getpid(), signal);
            int status = AwaitRequests(1);
            vx_end_signals_Stop();
            kill(getpid(), signal);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            exit(status != 0 ? status : requests == 1 ? 0 : 3);
        });
        EXPECT_EQ(0, r.status) << "negative: killed by that signal; 2: the callback ran on the "
                                  "main thread; 3: a callback after Stop; 10 + n: n callbacks";
    }
}

TEST(HostEndSignals, ASignalHeldBeforeTheWatcherStartsIsARequest) {
    VxHeadlessGame::ChildResult r = VxHeadlessGame::RunInChild([] {
        vx_end_signals_Hold();
        kill(getpid(), SIGTERM);
        StartWatching();
        exit(AwaitRequests(1));
    });
    EXPECT_EQ(0, r.status);
}

TEST(HostEndSignals, AWriteToAClosedPipeFailsWithoutEndingTheProcess) {
    VxHeadlessGame::ChildResult r = VxHeadlessGame::RunInChild([] {
        StartWatching();
        int fds[2];
        if (pipe(fds) != 0) exit(4);
        close(fds[0]);
        const bool failed = write(fds[1], "x", 1) == -1 && errno == EPIPE;
        exit(failed ? 0 : 5);
    });
    EXPECT_EQ(0, r.status) << "-" << SIGPIPE << ": killed by SIGPIPE";
}

}  // namespace
