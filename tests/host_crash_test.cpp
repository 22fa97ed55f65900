// Crash safety of the saved state: a forked child saving two states in turn is killed with
// SIGKILL at random moments; every time, the state file must load as exactly one of the two.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "host/headless.h"

namespace {

TEST(HostCrashSafety, KilledWhileSavingLeavesTheOldOrTheNewState) {
    // A killed process loses nothing from the page cache, so a memory file system shows the
    // same outcomes as a disk, without waiting for the disk's syncs.
    char pattern[] = "/dev/shm/host_crash_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string dir = pattern;
    const std::string statePath = dir + "/.vantorstate";
    const String first = String(std::string(50000, 'A').c_str()) + String::FromChars("\xE9", 1);
    const String second = String(std::string(70000, 'B').c_str());

    VxHeadlessGame host;
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    ASSERT_EQ(0, chdir(dir.c_str()) == 0 ? host.SaveState(first) : -9);
    for (int run = 0; run < 200; ++run) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (;;) {
                host.SaveState(second);
                host.SaveState(first);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        String state = host.LoadString(statePath.c_str());
        ASSERT_TRUE(state == first || state == second)
            << "run " << run << ": " << state.Length() << " units";
    }
    ASSERT_EQ(0, chdir("/"));
    std::string command = "rm -rf '" + dir + "'";
    ASSERT_EQ(0, system(command.c_str()));
}

}  // namespace
