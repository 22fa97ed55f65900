// The host's main loop on an injected clock and event pump: the fixed-rate schedule with its
// catch-up limit, rate 0, suspension and resumption by focus, the dispatch guards, the fatal end
// of an uncaught error, the window-close path, the end on request, and presenting only the
// rectangles a frame drew when the window keeps its back buffer (suspended too).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/device.h"
#include "graphics/glseam.h"
#include "host/app.h"
#include "host/headless.h"
#include "host_fixture.h"

namespace {

// Records every call the host makes into the game.
class RecordingDelegate : public VxGameDelegate {
public:
    std::vector<std::string> calls;
    int updates = 0;
    int renders = 0;
    int damages = 0;
    bool drawing = true;  // DrawnRects answers the whole window, else nothing
    std::function<void()> onUpdate;

    void StartGame() override { calls.push_back("start"); }
    void SuspendGame() override { calls.push_back("suspend"); }
    void ResumeGame() override { calls.push_back("resume"); }
    void UpdateGame() override {
        calls.push_back("update");
        ++updates;
        if (onUpdate) onUpdate();
    }
    void RenderGame() override {
        calls.push_back("render");
        ++renders;
    }
    void KeyEvent(int event, int data) override {
        calls.push_back("key " + std::to_string(event) + " " + std::to_string(data));
    }
    std::vector<gxtkRect> DrawnRects() override {
        if (!drawing) return {};
        return {{0, 0, 640, 480}};
    }
    void WindowDamaged() override { ++damages; }
    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }
};

constexpr double kPeriod = 1.0 / 60.0;

class LoopTest : public HostTest<RecordingDelegate> {
protected:
    void SetUp() override {
        HostTest::SetUp();
        host.SetUpdateRate(60);
    }

    int UpdatesInPass() {
        int before = delegate->updates;
        host.RunPasses(1);
        return delegate->updates - before;
    }
};

TEST_F(LoopTest, KeepingUpGivesOneUpdatePerPassAndSleepsUntilTheNextIsDue) {
    for (int pass = 0; pass < 10; ++pass) EXPECT_EQ(1, UpdatesInPass()) << "pass " << pass;
    EXPECT_EQ(9, platform.sleeps);  // the first pass has nothing scheduled yet
    EXPECT_NEAR(1.0 + 9 * kPeriod, platform.time, 1e-9);
    EXPECT_EQ(10, delegate->renders);
}

TEST_F(LoopTest, SlowUpdateGetsFourCatchUpUpdatesThenTheBacklogIsDropped) {
    host.RunPasses(2);
    delegate->onUpdate = [&] {
        platform.time += 6 * kPeriod;  // one update that takes six periods
        delegate->onUpdate = nullptr;
    };
    EXPECT_EQ(4, UpdatesInPass());
    EXPECT_EQ(0, host.NextUpdate());  // schedule restarts from the clock
    EXPECT_EQ(1, UpdatesInPass());
    EXPECT_EQ(1, UpdatesInPass());
}

TEST_F(LoopTest, SmallBacklogIsCaughtUpWithinFourUpdates) {
    host.RunPasses(2);
    delegate->onUpdate = [&] {
        platform.time += 2.5 * kPeriod;
        delegate->onUpdate = nullptr;
    };
    EXPECT_EQ(3, UpdatesInPass());
    EXPECT_GT(host.NextUpdate(), platform.time);
    EXPECT_EQ(1, UpdatesInPass());
}

TEST_F(LoopTest, RateChangeInsideAnUpdateEndsThatPassesCatchUp) {
    host.RunPasses(2);
    delegate->onUpdate = [&] {
        platform.time += 10 * kPeriod;
        host.SetUpdateRate(30);
        delegate->onUpdate = nullptr;
    };
    EXPECT_EQ(1, UpdatesInPass());
    EXPECT_EQ(0, host.NextUpdate());
    EXPECT_EQ(1, UpdatesInPass());
    double before = platform.time;
    EXPECT_EQ(1, UpdatesInPass());
    EXPECT_NEAR(before + 1.0 / 30.0, platform.time, 1e-9);  // now paced at the new rate
}

TEST_F(LoopTest, RateZeroRunsExactlyOneUpdatePerPassWithoutSleeping) {
    host.SetUpdateRate(0);
    for (int pass = 0; pass < 5; ++pass) EXPECT_EQ(1, UpdatesInPass());
    EXPECT_EQ(0, platform.sleeps);
    EXPECT_EQ(1.0, platform.time);
}

TEST_F(LoopTest, SuspendedLoopRendersAndDeliversKeysButDoesNotUpdate) {
    host.RunPasses(1);
    platform.active = false;
    platform.onEvents = [&] { platform.keyFun(VXGLFW_KEY_ESC, VXGLFW_PRESS); };
    int rendersBefore = delegate->renders;
    for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(0, UpdatesInPass());
    EXPECT_TRUE(host.Suspended());
    EXPECT_EQ(1, delegate->Count("suspend"));
    EXPECT_EQ(3, delegate->renders - rendersBefore);
    EXPECT_EQ(3, delegate->Count("key 1 27"));
    EXPECT_EQ(2, platform.waits);  // blocks for events once the suspension is known
}

TEST_F(LoopTest, ResumeRestartsTheScheduleWithoutABurst) {
    host.RunPasses(2);
    host.SetFocus(false);
    platform.time += 10.0;
    platform.onEvents = [&] { platform.active = true; };
    EXPECT_EQ(1, UpdatesInPass());
    EXPECT_EQ(1, delegate->Count("resume"));
    EXPECT_EQ(1, UpdatesInPass());
}

TEST_F(LoopTest, FocusCheckFollowsTheActiveParameterOncePerChange) {
    platform.active = false;
    host.RunPasses(3);
    platform.active = true;
    host.RunPasses(3);
    EXPECT_EQ(1, delegate->Count("suspend"));
    EXPECT_EQ(1, delegate->Count("resume"));
    EXPECT_FALSE(host.Suspended());
}

// An end request (an end signal's watcher calls RequestEnd) wakes a loop waiting for events; the
// next pass runs the suspension step, which saves, even when the game is suspended already, and
// then closes the window instead of updating.
TEST(HostRun, EndRequestSuspendsOnceMoreAndClosesTheWindow) {
    for (bool suspendedBefore : {false, true}) {
        SCOPED_TRACE(suspendedBefore ? "suspended before the request" : "running");
        VxHeadlessGame host;
        RecordingDelegate* game = new RecordingDelegate();
        host.StartWithDelegate(game);
        HeadlessPlatform& platform = host.Platform();
        host.SetUpdateRate(60);
        platform.active = !suspendedBefore;
        host.RunPasses(2);
        const int suspensions = game->Count("suspend");
        ASSERT_EQ(suspendedBefore ? 1 : 0, suspensions);
        const int updates = game->updates;

        host.RequestEnd();
        EXPECT_EQ(1, platform.emptyEvents) << "a loop blocked waiting for events must wake";
        host.RunPasses(3);
        EXPECT_EQ(suspensions + 1, game->Count("suspend"));
        EXPECT_EQ("suspend", game->calls.back());
        EXPECT_EQ(updates, game->updates);
        EXPECT_FALSE(platform.opened) << "the window stays: Run would not return";
    }
}

TEST_F(LoopTest, OnlyFramesThatDrewArePresentedAndExposureReachesTheDelegate) {
    host.RunPasses(3);
    EXPECT_EQ(3, platform.swaps);
    delegate->drawing = false;  // the window keeps the last frame presented
    host.RunPasses(3);
    EXPECT_EQ(3, platform.swaps);
    EXPECT_EQ(6, delegate->renders);
    ASSERT_NE(nullptr, platform.refreshFun);
    platform.refreshFun();
    EXPECT_EQ(1, delegate->damages);
}

TEST_F(LoopTest, WindowCloseSendsCloseKeyDownAndUpAndKeepsTheWindow) {
    EXPECT_EQ(0, platform.closeFun());
    EXPECT_EQ(1, delegate->Count("key 1 432"));
    EXPECT_EQ(1, delegate->Count("key 2 432"));
    EXPECT_TRUE(platform.opened);
}

// Draws through a real render device: each frame a clear and one 10 x 10 square at (x, 40).
class DeviceDelegate : public VxGameDelegate {
public:
    gxtkGraphicsHost* host = nullptr;  // set before the first pass
    gxtkGraphics* device = nullptr;
    float x = 40;

    void RenderGame() override {
        if (!device) gc_assign(device, new gxtkGraphics(host));
        device->BeginRender();
        device->Cls(0, 0, 0);
        device->SetColor(255, 255, 255);
        device->SetAlpha(1);
        device->DrawRect(x, 40, 10, 10);
        device->EndRender();
    }
    std::vector<gxtkRect> DrawnRects() override { return device->DrawnRects(); }
    void WindowDamaged() override { device->Damage(); }
    void mark() override {
        Object::mark();
        if (device) gc_mark(device);
    }
};

class PresentTest : public HostTest<DeviceDelegate> {
protected:
    void SetUp() override {
        vx_gl_set(&seam);
        HostTest::SetUp();
        platform.presentsRegions = true;
        delegate->host = &host;
    }
    void TearDown() override { vx_gl_set(nullptr); }

    NullGlSeam seam;
};

TEST_F(PresentTest, AKeptBackBufferIsPresentedWhereTheFrameDrewAndNeverSwapped) {
    const std::vector<gxtkRect> whole = {{0, 0, 640, 480}};
    host.RunPasses(1);
    EXPECT_EQ(whole, platform.presentedRects) << "the first frame is drawn and presented whole";

    platform.presentedRects.clear();
    host.RunPasses(1);
    EXPECT_TRUE(platform.presentedRects.empty()) << "the same frame again draws nothing";

    delegate->x = 200;  // the square moves from tile column 1 to column 6
    host.RunPasses(1);
    const std::vector<gxtkRect> moved = {{32, 32, 32, 32}, {192, 32, 32, 32}};
    EXPECT_EQ(moved, delegate->device->DrawnRects());
    EXPECT_EQ(moved, platform.presentedRects);
    EXPECT_EQ(0, platform.swaps);
}

TEST_F(PresentTest, APresentThatLostTheBackBufferMakesTheNextFrameWhole) {
    host.RunPasses(1);
    platform.keepsPresented = false;  // e.g. the window changed size and had to be swapped
    delegate->x = 200;
    host.RunPasses(1);
    platform.keepsPresented = true;
    platform.presentedRects.clear();
    host.RunPasses(1);  // the same frame again
    const std::vector<gxtkRect> whole = {{0, 0, 640, 480}};
    EXPECT_EQ(whole, platform.presentedRects);
}

// A suspended game waits for events, but not after a present that lost the frame (the window
// changed size around it): the next pass draws the frame whole and presents it first.
TEST_F(PresentTest, ASuspendedGameDrawsTheFrameALostPresentOwesBeforeWaiting) {
    platform.active = false;
    host.RunPasses(2);
    ASSERT_TRUE(host.Suspended());
    platform.keepsPresented = false;
    delegate->x = 200;
    const int waits = platform.waits;
    host.RunPasses(1);
    EXPECT_EQ(waits, platform.waits) << "blocked with the window showing a lost frame";
    platform.keepsPresented = true;
    platform.presentedRects.clear();
    host.RunPasses(1);
    EXPECT_EQ((std::vector<gxtkRect>{{0, 0, 640, 480}}), platform.presentedRects);
    EXPECT_EQ(waits + 1, platform.waits) << "once the frame is shown, the loop waits again";
}

TEST_F(PresentTest, ASwappingWindowGetsChangedFramesWholeAndNothingForTheSameFrame) {
    platform.presentsRegions = false;
    host.RunPasses(2);
    EXPECT_EQ(1, platform.swaps) << "the same frame again is neither drawn nor swapped";
    delegate->x = 200;
    host.RunPasses(1);
    EXPECT_EQ(2, platform.swaps);
    EXPECT_EQ((std::vector<gxtkRect>{{0, 0, 640, 480}}), delegate->device->DrawnRects());
    host.ExposeWindow();
    host.RunPasses(1);
    EXPECT_EQ(3, platform.swaps) << "the window lost its pixels: the frame is swapped again";
    EXPECT_TRUE(platform.presentedRects.empty());
}

TEST(HostDispatch, CallsBeforeStartAreIgnoredAndGuardsHold) {
    VxHeadlessGame host;
    RecordingDelegate* game = new RecordingDelegate();
    host.SetDelegate(game);
    host.UpdateGame();
    host.RenderGame();
    host.KeyEvent(1, 32);
    host.SuspendGame();
    EXPECT_TRUE(game->calls.empty());

    host.StartGame();
    host.StartGame();
    host.ResumeGame();  // not suspended
    host.SuspendGame();
    host.SuspendGame();
    host.UpdateGame();  // suspended: dropped
    host.RenderGame();  // renders while suspended
    host.KeyEvent(1, 32);
    host.ResumeGame();
    host.UpdateGame();
    std::vector<std::string> expected = {"start",    "suspend", "render",
                                         "key 1 32", "resume",  "update"};
    EXPECT_EQ(expected, game->calls);
}

TEST(HostRun, FirstRenderPrecedesFirstUpdateAndRunEndsWhenTheWindowIsGone) {
    VxHeadlessGame host;
    RecordingDelegate* game = new RecordingDelegate();
    host.SetDelegate(game);
    HeadlessPlatform& platform = host.Platform();
    int passes = 0;
    platform.onEvents = [&] {
        if (++passes == 3) platform.opened = false;
    };
    host.SetUpdateRate(0);
    host.Run();
    // The last pass finds the window gone, so it is no longer active either.
    std::vector<std::string> expected = {"start",  "render", "update", "render",
                                         "update", "render", "suspend"};
    EXPECT_EQ(expected, game->calls);
    EXPECT_EQ("Lumaphase", platform.title);
    EXPECT_EQ(1, platform.windowsOpened);
}

class ThrowingDelegate : public VxGameDelegate {
public:
    void UpdateGame() override { throw new ThrowableObject(); }
};

TEST(HostDispatch, UncaughtErrorInAnUpdateEndsTheProcessWithTheFatalLine) {
    VxHeadlessGame host;
    host.StartWithDelegate(new ThrowingDelegate());
    VxHeadlessGame::ChildResult result = VxHeadlessGame::RunInChild([&] { host.UpdateGame(); });
    EXPECT_EQ(255, result.status);
    EXPECT_EQ("Vantor Runtime Error : Uncaught Vantor Exception\n", result.output);
}

}  // namespace
