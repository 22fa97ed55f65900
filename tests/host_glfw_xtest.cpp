// The GLFW 3 platform on a real X server: window open, size, title and close; fullscreen at the
// desktop mode, titled from its creation; keys, characters and the mouse arriving through the
// 2.7-style callbacks; ACTIVE following the input focus. Input is produced with xdotool.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/glfw_platform.h"

namespace {

// Opens a real window through the GLFW platform, feeds it input from xdotool shell commands and
// checks what comes back. The fixture keeps one platform for the whole suite but opens and closes
// a window around each test. Its callbacks are plain functions without a context argument, so they
// append one text line per event to this global list. A test runs its command, pumps events until
// an awaited line or window state appears, then compares.
std::vector<std::string> events;

void OnKey(int key, int action) {
    events.push_back("key " + std::to_string(key) + " " + std::to_string(action));
}
void OnChar(int character, int) {
    events.push_back("char " + std::to_string(character));
}
void OnButton(int button, int action) {
    events.push_back("button " + std::to_string(button) + " " + std::to_string(action));
}
void OnPos(int x, int y) {
    events.push_back("pos " + std::to_string(x) + "," + std::to_string(y));
}

// Blocks until the command ends and returns its standard output without trailing newlines, so a
// window id can be pasted into the next command. The exit status is dropped: an empty result means
// the pipe failed or nothing was printed.
std::string Shell(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[256];
    while (fgets(buffer, sizeof(buffer), pipe)) output += buffer;
    pclose(pipe);
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

class GlfwPlatformTest : public ::testing::Test {
protected:
    // Static, so that the captureless lambdas given to PumpUntil can reach it.
    static Glfw3Platform platform;
    std::string wid;

    static void SetUpTestSuite() { ASSERT_TRUE(platform.Init()); }
    static void TearDownTestSuite() { platform.Terminate(); }

    void SetUp() override {
        // The list outlives a test, and leftover lines would break the exact comparisons below.
        events.clear();
        platform.OpenWindow(640, 480, 8, 8, 8, 0, 0, 0, VXGLFW_WINDOW);
        platform.SetWindowTitle("host-xtest");
        platform.Enable(VXGLFW_KEY_REPEAT);
        platform.SetKeyCallback(OnKey);
        platform.SetCharCallback(OnChar);
        platform.SetMouseButtonCallback(OnButton);
        platform.SetMousePosCallback(OnPos);
        // Finds the window by the title set above. The timeout turns a window that never appears
        // into an empty id, which the assertion catches, instead of a hang.
        wid = Shell("timeout 10 xdotool search --sync --limit 1 --name host-xtest");
        ASSERT_FALSE(wid.empty());
        // Keys sent without a window id go to the focused window, so focus has to arrive before a
        // test types.
        PumpUntil([] { return platform.GetWindowParam(VXGLFW_ACTIVE) != 0; });
    }
    void TearDown() override { platform.CloseWindow(); }

    // Polls events until `done` holds or about five seconds have passed.
    static void PumpUntil(const std::function<bool()>& done) {
        // 100 rounds of 50 ms make the five seconds. Running out of time is not reported here, so
        // callers check the outcome themselves.
        for (int i = 0; i < 100 && !done(); ++i) {
            platform.PollEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    static bool Seen(const std::string& event) {
        for (const std::string& e : events)
            if (e == event) return true;
        return false;
    }
};
Glfw3Platform GlfwPlatformTest::platform;

TEST_F(GlfwPlatformTest, WindowOpensAtItsSizeAndClosesAndFullscreenTakesTheDesktopMode) {
    EXPECT_EQ(1, platform.GetWindowParam(VXGLFW_OPENED));
    int width = 0, height = 0;
    platform.GetWindowSize(&width, &height);
    EXPECT_EQ(640, width);
    EXPECT_EQ(480, height);
    EXPECT_EQ("host-xtest", Shell("xdotool getwindowname " + wid));

    VxVidMode desktop = platform.GetDesktopMode();
    // The test expects an X server whose screen is 1280 x 720.
    EXPECT_EQ(1280, desktop.width);
    EXPECT_EQ(720, desktop.height);
    EXPECT_EQ(8, desktop.redBits);
    EXPECT_EQ(1u, platform.GetVideoModes(1024).size());
    EXPECT_EQ(0u, platform.GetVideoModes(0).size());

    platform.OpenWindow(desktop.width, desktop.height, 8, 8, 8, 0, 0, 0, VXGLFW_FULLSCREEN);
    platform.GetWindowSize(&width, &height);
    EXPECT_EQ(1280, width);
    EXPECT_EQ(720, height);
    // No title call for a fullscreen window: it is named from its creation, for task switchers.
    EXPECT_FALSE(Shell("timeout 5 xdotool search --sync --limit 1 --name '^Lumaphase$'").empty())
        << "no window titled Lumaphase once the fullscreen window is open";
    // TearDown calls CloseWindow again after this, with no window open.
    platform.CloseWindow();
    EXPECT_EQ(0, platform.GetWindowParam(VXGLFW_OPENED));
    EXPECT_EQ(0, platform.GetWindowParam(VXGLFW_ACTIVE));
}

TEST_F(GlfwPlatformTest, KeysArriveIn27NumberingWithCharactersFromTheCharCallback) {
    Shell("xdotool key F4 Left a");
    PumpUntil([] { return Seen("char 97"); });
    std::vector<std::string> expected = {"key 261 1", "key 261 0", "key 285 1", "key 285 0",
                                         "key 65 1",  "char 97",   "key 65 0"};
    EXPECT_EQ(expected, events);
}

TEST_F(GlfwPlatformTest, HeldKeyIsReportedAndRepeatsArriveAsPresses) {
    Shell("xdotool keydown space");
    PumpUntil([] { return Seen("key 32 1"); });
    EXPECT_EQ(VXGLFW_PRESS, platform.GetKey(' '));
    EXPECT_EQ(VXGLFW_RELEASE, platform.GetKey(VXGLFW_KEY_ESC));
    Shell("sleep 1.2; xdotool keyup space");  // longer than the server's repeat delay
    PumpUntil([] { return Seen("key 32 0"); });
    int presses = 0;
    for (const std::string& e : events) {
        // The number of repeats depends on the server, so each line is checked against the
        // permitted ones instead of comparing a whole list.
        EXPECT_TRUE(e == "key 32 1" || e == "key 32 0" || e == "char 32") << e;
        presses += e == "key 32 1";
    }
    EXPECT_GT(presses, 1);
    EXPECT_EQ(VXGLFW_RELEASE, platform.GetKey(' '));
}

TEST_F(GlfwPlatformTest, MouseMovesAndButtonsArriveInFramebufferPixels) {
    Shell("xdotool mousemove --window " + wid + " 30 40 click 1");
    // The release is the last event of the command, so the move and the press are already recorded
    // when it shows up.
    PumpUntil([] { return Seen("button 0 0"); });
    EXPECT_TRUE(Seen("pos 30,40"));
    EXPECT_TRUE(Seen("button 0 1"));
    int x = 0, y = 0;
    platform.GetMousePos(&x, &y);
    EXPECT_EQ(30, x);
    EXPECT_EQ(40, y);
}

TEST_F(GlfwPlatformTest, ActiveFollowsTheInputFocus) {
    ASSERT_EQ(1, platform.GetWindowParam(VXGLFW_ACTIVE));
    std::string root = Shell("xwininfo -root | awk '/Window id/{print $4}'");
    Shell("xdotool windowfocus --sync " + root);
    PumpUntil([] { return platform.GetWindowParam(VXGLFW_ACTIVE) == 0; });
    EXPECT_EQ(0, platform.GetWindowParam(VXGLFW_ACTIVE));
    EXPECT_EQ(1, platform.GetWindowParam(VXGLFW_OPENED));
    Shell("xdotool windowfocus --sync " + wid);
    PumpUntil([] { return platform.GetWindowParam(VXGLFW_ACTIVE) == 1; });
    EXPECT_EQ(1, platform.GetWindowParam(VXGLFW_ACTIVE));
}

}  // namespace
