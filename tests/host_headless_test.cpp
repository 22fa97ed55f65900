// The headless host driving a small application through the real delegate and devices: start-up
// order, updates on the injected clock, scripted input reaching the input device, suspension,
// rendering inside the graphics bracket, and the paths that end the process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio.h"
#include "graphics/graphics.h"
#include "host/app.h"
#include "host/headless.h"
#include "input/input.h"

namespace {

// Records what the game sees from inside its own callbacks.
class ProbeApp : public c_App {
public:
    // The host creates the game through a plain function that returns a c_App, so the new object
    // is also left here for the fixture to pick up.
    static ProbeApp* last;
    std::vector<std::string> log;
    bool devicesAtCreate = false;
    bool renderBracketed = false;
    int updateClockMs = -1;
    std::vector<int> seen;  // per update: what `probe` returns
    int (*probe)() = nullptr;

    int p_OnCreate() override {
        log.push_back("create");
        devicesAtCreate = vx_graphics_device && vx_audio_device && vx_input_device &&
                          vx_app__desktopMode && vx_app_DeviceWidth() == 640;
        // Sets the period of 1/60 s on which the clock test bases its expected time.
        vx_app_SetUpdateRate(60);
        return 0;
    }
    int p_OnUpdate() override {
        log.push_back("update");
        updateClockMs = vx_app_Millisecs();
        if (probe) seen.push_back(probe());
        return 0;
    }
    int p_OnRender() override {
        log.push_back("render");
        renderBracketed = vx_graphics_renderDevice != nullptr;
        return 0;
    }
    int p_OnSuspend() override {
        log.push_back("suspend");
        return 0;
    }
    int p_OnResume() override {
        log.push_back("resume");
        return 0;
    }
};
ProbeApp* ProbeApp::last = nullptr;

void NoGlobals() {}
c_App* CreateProbe() {
    ProbeApp::last = new ProbeApp();
    return ProbeApp::last->m_new();
}

class HeadlessTest : public ::testing::Test {
protected:
    VxHeadlessGame host;
    ProbeApp* app = nullptr;

    void SetUp() override {
        host.Start(NoGlobals, CreateProbe);
        app = ProbeApp::last;
    }
    // Runs the given number of updates and returns one probe value for each. Input scripted before
    // the call is therefore seen by the first update, and a second value shows what is left of it
    // one update later.
    std::vector<int> Probe(int (*probe)(), int updates) {
        app->probe = probe;
        app->seen.clear();
        host.Step(updates);
        return app->seen;
    }
};

TEST_F(HeadlessTest, StartCreatesTheDevicesBeforeTheGameAndStepsFollowTheClock) {
    EXPECT_TRUE(app->devicesAtCreate);
    EXPECT_TRUE(vx_app__app == app);
    host.SetTimeMs(2000);
    host.Step(3);
    // 2000 ms plus 3 x 16.67 ms is 2050; the tolerance of 1 allows for rounding to whole
    // milliseconds.
    EXPECT_NEAR(2050, app->updateClockMs, 1);  // three periods of 1/60 s
    host.Render();
    EXPECT_TRUE(app->renderBracketed);
    std::vector<std::string> expected = {"create", "update", "update", "update", "render"};
    EXPECT_EQ(expected, app->log);
}

TEST_F(HeadlessTest, ScriptedKeysAreHeldAndHitForOneUpdate) {
    host.KeyDown('A');
    // The tens digit is "down" and the units digit is "hit": 11 on the first update, then 10
    // because the key is still held but its hit has been used up.
    EXPECT_EQ((std::vector<int>{11, 10}),
              Probe([] { return 10 * vx_input_KeyDown('A') + vx_input_KeyHit('A'); }, 2));
    host.KeyUp('A');
    host.KeyHit(32);
    EXPECT_EQ((std::vector<int>{1, 0}),
              Probe([] { return vx_input_KeyHit(32) + vx_input_KeyDown('A'); }, 2));
    host.KeyChar(0xE9);
    EXPECT_EQ((std::vector<int>{0xE9, 0}), Probe(vx_input_GetChar, 2));
}

TEST_F(HeadlessTest, MouseAndJoystickReachTheInputDevice) {
    host.MouseMove(123, 45);
    // Packs both coordinates into one int: 123 * 1000 + 45 = 123045.
    EXPECT_EQ((std::vector<int>{123045}), Probe(
                                              [] {
                                                  return static_cast<int>(vx_input_MouseX()) *
                                                             1000 +
                                                         static_cast<int>(vx_input_MouseY());
                                              },
                                              1));
    host.SetJoystick(0, {0.0f, -1.0f, 0.0f, 0.0f}, std::vector<unsigned char>(12, 0), {1});
    // Hat up arrives as runtime button 9 and adds 1. The stick's raw -1 is negated to 1.0 on the
    // way, so the comparison is true and adds 10.
    EXPECT_EQ((std::vector<int>{11}),
              Probe(
                  [] {
                      return vx_input_JoyDown(9, 0) +
                             10 * (vx_input_JoyY(0, 0) == 1.0f);  // hat up, stick up
                  },
                  1));
}

TEST_F(HeadlessTest, FocusLossSuspendsUpdatesUntilFocusReturns) {
    host.SetFocus(false);
    host.Step(3);
    host.Render();
    // Losing focus twice must not suspend twice: the expected log has a single suspend. The three
    // steps above leave no update in it, while the render still goes through.
    host.SetFocus(false);
    host.SetFocus(true);
    host.Step(1);
    std::vector<std::string> expected = {"create", "suspend", "render", "resume", "update"};
    EXPECT_EQ(expected, app->log);
}

TEST_F(HeadlessTest, CloseBackAndEndAppEndTheProcessWithStatusZero) {
    const std::function<void()> endings[] = {
        [&] { host.CloseButton(); },
        [&] { host.KeyDown(VX_KEY_BACK); },
        [&] { vx_app_EndApp(); },
    };
    for (const auto& ending : endings) {
        // Each ending stops the process that runs it, so it runs in a child and the test carries
        // on with the next one. The printed line would appear only if the ending returned, which
        // is why empty output is part of the check.
        VxHeadlessGame::ChildResult result = VxHeadlessGame::RunInChild([&] {
            ending();
            printf("still running\n");
        });
        EXPECT_EQ(0, result.status);
        EXPECT_EQ("", result.output);
    }
    // The key code just below the close key must leave the process running.
    EXPECT_EQ(VxHeadlessGame::STILL_RUNNING,
              VxHeadlessGame::RunInChild([&] { host.KeyDown(VX_KEY_CLOSE - 1); }).status);
}

TEST_F(HeadlessTest, SecondApplicationObjectIsARuntimeError) {
    VxHeadlessGame::ChildResult result = VxHeadlessGame::RunInChild([] { CreateProbe(); });
    EXPECT_EQ(255, result.status);
    // Position 0 means the output starts with this line; more text may follow it.
    EXPECT_EQ(0u, result.output.find("Vantor Runtime Error : App has already been created\n"))
        << result.output;
}

}  // namespace
