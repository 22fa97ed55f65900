// Window (re)opening on the headless platform: centring and title, fullscreen, the context
// counter, release of held keys across a switch, swap interval, cursor, display modes and the
// application module's view of the device size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/device.h"
#include "host/app.h"
#include "host/headless.h"
#include "host_fixture.h"

namespace {

// Keeps each key event as the text "event data", such as "2 65" for event 2 on code 65, so one
// vector comparison checks the events, their order and their number together.
class KeyRecorder : public VxGameDelegate {
public:
    std::vector<std::string> keys;
    void KeyEvent(int event, int data) override {
        keys.push_back(std::to_string(event) + " " + std::to_string(data));
    }
};

class WindowTest : public HostTest<KeyRecorder> {
protected:
    void SetUp() override {
        HostTest::SetUp();
        vx_app_Init();  // the application module now talks to this host
    }
};

TEST_F(WindowTest, WindowedIsCentredOnTheDesktopAndTitled) {
    struct Case {
        int desktopW, desktopH, width, height, x, y;
    };
    // Each position is half the space left over: (1920 - 640) / 2 = 640 and (1080 - 480) / 2 =
    // 300. A window wider than the desktop is not clamped, so 2000 on 1920 starts at -40. Odd
    // remainders drop the half: (1001 - 640) / 2 = 180.5 gives 180.
    const Case cases[] = {{1920, 1080, 640, 480, 640, 300},
                          {1920, 1080, 2000, 480, -40, 300},
                          {1280, 720, 640, 480, 320, 120},
                          {1001, 601, 640, 480, 180, 60}};
    for (const Case& c : cases) {
        platform.desktop.width = c.desktopW;
        platform.desktop.height = c.desktopH;
        // Cleared for each case, or the title left by the previous open would satisfy the check.
        platform.title.clear();
        host.SetGlfwWindow(c.width, c.height, 8, 8, 8, 0, 0, 0, false);
        EXPECT_EQ(c.x, platform.x) << c.desktopW << " " << c.width;
        EXPECT_EQ(c.y, platform.y);
        EXPECT_EQ("Lumaphase", platform.title);
        EXPECT_FALSE(platform.fullscreen);
    }
}

TEST_F(WindowTest, FullscreenGetsNoTitleAndEveryOpenIsANewContext) {
    // Opening the first window may already have moved the counter, so only the difference is
    // checked.
    int seq = glfwGraphicsSeq;
    platform.title.clear();
    host.SetDeviceWindow(1920, 1080, 1 | 6);  // bit 0 asks for fullscreen, others ignored
    EXPECT_TRUE(platform.fullscreen);
    EXPECT_EQ("", platform.title);
    EXPECT_EQ(1920, host.GetDeviceWidth());
    // Flags of 2 are non-zero but leave bit 0 clear, so this open must be windowed.
    host.SetDeviceWindow(640, 480, 2);
    EXPECT_FALSE(platform.fullscreen);
    EXPECT_EQ(640, host.GetDeviceWidth());
    EXPECT_EQ(seq + 2, glfwGraphicsSeq);
}

TEST_F(WindowTest, KeysHeldAcrossASwitchAreReleasedOnce) {
    platform.heldKeys = {' ', VXGLFW_KEY_F1, 291 /* left Alt: no host code */, 'A'};
    host.SetGlfwWindow(640, 480, 8, 8, 8, 0, 0, 0, true);
    // Space, A and F1 arrive as 32, 65 and 112, which is not the order they are listed in above.
    // The exact comparison also fails on a second release or on an event for left Alt.
    std::vector<std::string> expected = {"2 32", "2 65", "2 112"};
    EXPECT_EQ(expected, delegate->keys);
}

TEST_F(WindowTest, SwapIntervalIsStoredAndAppliedToLaterWindows) {
    EXPECT_EQ(1, platform.swapInterval);  // the first window got the initial interval
    host.SetSwapInterval(0);
    EXPECT_EQ(0, platform.swapInterval);  // at once
    // 99 is a marker: it can only turn into 0 if opening the window applies the stored interval
    // again.
    platform.swapInterval = 99;
    host.SetGlfwWindow(640, 480, 8, 8, 8, 0, 0, 0, false);
    EXPECT_EQ(0, platform.swapInterval);
    host.SetSwapInterval(-1);
    // Set after the call with -1, so the check covers only what opening a window does with a
    // negative interval.
    platform.swapInterval = 99;
    host.SetGlfwWindow(640, 480, 8, 8, 8, 0, 0, 0, false);
    EXPECT_EQ(99, platform.swapInterval);  // the driver's setting is left alone
}

TEST_F(WindowTest, MouseCursorShowsAndHides) {
    vx_app_HideMouse();
    EXPECT_FALSE(platform.cursorVisible);
    vx_app_ShowMouse();
    EXPECT_TRUE(platform.cursorVisible);
}

TEST_F(WindowTest, DisplayModesAreDistinctSizesInOrderOfFirstAppearance) {
    auto mode = [](int w, int h, int bits) {
        VxVidMode m;
        m.width = w, m.height = h, m.redBits = m.greenBits = m.blueBits = bits;
        return m;
    };
    // Five modes but three sizes: 800x600 and 1024x768 each come twice with different colour
    // depths. The module's list merges them by size.
    platform.videoModes = {mode(800, 600, 5), mode(800, 600, 8), mode(1024, 768, 8),
                           mode(640, 480, 8), mode(1024, 768, 5)};
    vx_app_EnumDisplayModes();
    Array<c_DisplayMode*> modes = vx_app_DisplayModes();
    ASSERT_EQ(3, modes.Length());
    EXPECT_EQ(800, modes[0]->m_width);
    EXPECT_EQ(600, modes[0]->m_height);
    EXPECT_EQ(1024, modes[1]->m_width);
    EXPECT_EQ(640, modes[2]->m_width);
    EXPECT_EQ(1920, vx_app_DesktopMode()->m_width);
    EXPECT_EQ(1080, vx_app_DesktopMode()->m_height);

    // The host's own list merges nothing: all five modes remain, and the first still has its 5 red
    // bits.
    Array<VxGlfwVideoMode*> glfwModes = host.GetGlfwVideoModes();
    ASSERT_EQ(5, glfwModes.Length());
    EXPECT_EQ(5, glfwModes[0]->red);
    EXPECT_EQ(8, host.GetGlfwDesktopMode()->blue);
}

TEST_F(WindowTest, NoVideoModesGiveEmptyLists) {
    platform.videoModes.clear();
    vx_app_EnumDisplayModes();
    EXPECT_EQ(0, vx_app_DisplayModes().Length());
    EXPECT_EQ(0, host.GetGlfwVideoModes().Length());
}

TEST_F(WindowTest, DeviceSizeChangesOnlyWhenValidated) {
    // Brings the module's copy of the size in step with the host's 640 wide window, the starting
    // point for the checks below.
    vx_app_ValidateDeviceWindow(false);
    EXPECT_EQ(640, vx_app_DeviceWidth());
    // Changes the host's size alone; the module goes on reporting 640 until the next validation
    // copies the new size.
    host.SetDeviceSize(800, 600);
    EXPECT_EQ(640, vx_app_DeviceWidth());
    vx_app_ValidateDeviceWindow(false);
    EXPECT_EQ(800, vx_app_DeviceWidth());
    EXPECT_EQ(600, vx_app_DeviceHeight());
}

}  // namespace
