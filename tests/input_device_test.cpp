// The input device: hits and held states, the hit and character queue limits, mouse and touch
// mirroring, the host's key and close callbacks into the device, and joystick polling through
// the desktop host's layouts with a fake joystick source.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "host/app.h"
#include "host/headless.h"
#include "input/input.h"

namespace {

// Forwards the host's key and mouse events to the device and records the key events.
class RecordingDelegate : public VxGameDelegate {
public:
    std::vector<std::pair<int, int>> keyEvents;
    // Looks the device up through the global on each event, so events reach the device that SetUp
    // installed for the current test, although the delegate itself lasts for the whole suite.
    void KeyEvent(int event, int data) override {
        keyEvents.push_back({event, data});
        vx_input_device->p_KeyEvent(event, data);
    }
};

class InputDeviceTest : public ::testing::Test {
protected:
    // Runs once before the first test. Host and delegate are shared by all tests here, so whatever
    // they remember must be reset in SetUp.
    static void SetUpTestSuite() {
        host_ = new VxHeadlessGame();
        vx_input_Init();
        delegate_ = new RecordingDelegate();
        host_->StartWithDelegate(delegate_);
    }
    // A new device starts without held keys, hits or queued characters from the test before. The
    // recorded events and the joysticks live in the shared delegate and host, so they are cleared
    // separately.
    void SetUp() override {
        vx_input_SetInputDevice((new c_InputDevice(host_))->m_new());
        delegate_->keyEvents.clear();
        for (int joy = 0; joy < 4; ++joy) host_->RemoveJoystick(joy);
    }
    static c_InputDevice* Dev() { return vx_input_device; }
    static void Press(int code) { Dev()->p_KeyEvent(INPUT_KEY_DOWN, code); }
    static void Release(int code) { Dev()->p_KeyEvent(INPUT_KEY_UP, code); }
    // Drains the character queue in order. A 0 from vx_input_GetChar means nothing is left, so it
    // ends the loop and is not part of the result.
    static std::vector<int> Chars() {
        std::vector<int> out;
        while (int c = vx_input_GetChar()) out.push_back(c);
        return out;
    }

    static VxHeadlessGame* host_;
    static RecordingDelegate* delegate_;
};

VxHeadlessGame* InputDeviceTest::host_ = nullptr;
RecordingDelegate* InputDeviceTest::delegate_ = nullptr;

// [SECTION] Keys, mouse and touch

TEST_F(InputDeviceTest, LeftClickIsAlsoTouchZero) {
    Dev()->p_MouseEvent(INPUT_MOUSE_DOWN, 0, 10, 20);
    EXPECT_EQ(vx_input_KeyHit(KEY_LMB), 1);
    EXPECT_EQ(vx_input_KeyHit(KEY_TOUCH0), 1);
    EXPECT_EQ(vx_input_MouseHit(0), 1);
    EXPECT_EQ(vx_input_MouseX(), 10);
    EXPECT_EQ(vx_input_TouchY(0), 20);
    // Ending the update clears the hits but not the held states, hence hit 0 and down 1 for the
    // same button below.
    Dev()->p_EndUpdate();
    EXPECT_EQ(vx_input_KeyHit(KEY_LMB), 0);
    EXPECT_EQ(vx_input_MouseDown(0), 1);
    EXPECT_EQ(vx_input_TouchDown(0), 1);

    Dev()->p_MouseEvent(INPUT_MOUSE_UP, 0, 99, 99);
    EXPECT_EQ(vx_input_MouseDown(0), 0);
    EXPECT_EQ(vx_input_TouchDown(0), 0);
    EXPECT_EQ(vx_input_MouseX(), 10);  // a release leaves the position alone
}

TEST_F(InputDeviceTest, TouchFingersTrackTheirOwnPositions) {
    Dev()->p_TouchEvent(INPUT_TOUCH_DOWN, 3, 5, 6);
    // Finger 0 moves without ever going down. That is enough to move the mouse, but it must not
    // press the left button, which is checked below.
    Dev()->p_TouchEvent(INPUT_TOUCH_MOVE, 0, 7, 8);
    EXPECT_EQ(vx_input_TouchDown(3), 1);
    EXPECT_EQ(vx_input_KeyHit(KEY_TOUCH0 + 3), 1);
    EXPECT_EQ(vx_input_TouchX(3), 5);
    EXPECT_EQ(vx_input_MouseX(), 7);  // finger 0 moves the mouse too
    EXPECT_EQ(vx_input_MouseDown(0), 0);
    // The release concerns finger 3 alone and carries its own coordinates, here 0, 0.
    Dev()->p_TouchEvent(INPUT_TOUCH_UP, 3, 0, 0);
    EXPECT_EQ(vx_input_TouchDown(3), 0);
    Dev()->p_MotionEvent(INPUT_MOTION_ACCEL, 0, 0.5f, -0.25f, 1);
    EXPECT_EQ(vx_input_AccelX(), 0.5f);
    EXPECT_EQ(vx_input_AccelY(), -0.25f);
}

TEST_F(InputDeviceTest, HitsCountPressesBetweenUpdates) {
    // Down, up, down makes two hits for A and leaves it held; the hit count and the held state are
    // therefore checked apart.
    Press(KEY_A);
    Release(KEY_A);
    Press(KEY_A);
    Press(KEY_B);
    Press(KEY_B);  // no release in between: one press
    EXPECT_EQ(vx_input_KeyHit(KEY_A), 2);
    EXPECT_EQ(vx_input_KeyHit(KEY_B), 1);
    EXPECT_EQ(vx_input_KeyDown(KEY_A), 1);
    Dev()->p_EndUpdate();
    EXPECT_EQ(vx_input_KeyHit(KEY_A), 0);
    EXPECT_EQ(vx_input_KeyDown(KEY_B), 1);
}

TEST_F(InputDeviceTest, HitsBeyondThirtyThreeAreLostButHeld) {
    // Forty different keys go down in one update. The queue takes the first 33, KEY_0 + 0 to KEY_0
    // + 32; the other seven get no hit, yet their held state is still set.
    for (int i = 0; i < 40; ++i) Press(KEY_0 + i);
    int hits = 0;
    for (int i = 0; i < 40; ++i) hits += vx_input_KeyHit(KEY_0 + i);
    EXPECT_EQ(hits, KEY_HIT_QUEUE);
    EXPECT_EQ(vx_input_KeyHit(KEY_0 + 32), 1);
    EXPECT_EQ(vx_input_KeyHit(KEY_0 + 33), 0);
    EXPECT_EQ(vx_input_KeyDown(KEY_0 + 39), 1);
    Dev()->p_EndUpdate();
    // Covers all 40 keys, so neither the queued presses nor the seven that found no room may leave
    // a hit behind.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(vx_input_KeyHit(KEY_0 + i), 0) << i;
    // The key is still held from the loop above, and a repeated down without a release is not a
    // new press. It has to go up first for the next press to count.
    Release(KEY_0 + 39);
    Press(KEY_0 + 39);
    EXPECT_EQ(vx_input_KeyHit(KEY_0 + 39), 1);
}

TEST_F(InputDeviceTest, CharactersBeyondThirtyTwoAreDropped) {
    for (int i = 0; i < 40; ++i) Dev()->p_KeyEvent(INPUT_KEY_CHAR, 'a' + i);
    std::vector<int> got = Chars();
    ASSERT_EQ(got.size(), static_cast<size_t>(CHAR_QUEUE));
    EXPECT_EQ(got.front(), 'a');
    // The earliest characters survive: with room for 32, the last one kept is 'a' + 31, and the
    // eight after it are lost.
    EXPECT_EQ(got.back(), 'a' + CHAR_QUEUE - 1);
    Dev()->p_EndUpdate();
    // After the overflow and the end of the update, the queue takes characters again.
    Dev()->p_KeyEvent(INPUT_KEY_CHAR, 'z');
    EXPECT_EQ(Chars(), std::vector<int>{'z'});
}

TEST_F(InputDeviceTest, CodesOutOfRangeReadAsNothing) {
    // Zero and negative codes, the first code past the end and one far beyond it must be ignored
    // both when pressed and when read.
    for (int code : {0, -1, KEY_COUNT, 100000}) {
        Press(code);
        EXPECT_EQ(vx_input_KeyDown(code), 0) << code;
        EXPECT_EQ(vx_input_KeyHit(code), 0) << code;
    }
    Dev()->p_TouchEvent(INPUT_TOUCH_DOWN, TOUCH_COUNT, 1, 1);
    EXPECT_EQ(vx_input_TouchDown(TOUCH_COUNT), 0);
    EXPECT_EQ(vx_input_TouchX(-1), 0);
    EXPECT_EQ(vx_input_JoyDown(0, 8), 0);  // code 512
    EXPECT_EQ(vx_input_JoyX(2, 0), 0);
    EXPECT_EQ(vx_input_JoyY(0, 4), 0);
    // None of the rejected presses took a place in the hit queue, so its write position is still
    // at the start.
    EXPECT_EQ(Dev()->keyHitPut, 0);
}

// [SECTION] Through the host's callbacks

TEST_F(InputDeviceTest, HostKeysQueueTheirCharacters) {
    host_->OnKey(297, VXGLFW_PRESS);  // Delete
    host_->OnKey(285, VXGLFW_PRESS);  // Left
    host_->OnKey('A', VXGLFW_PRESS);  // a letter: its character comes from the char callback
    host_->OnChar('a', VXGLFW_PRESS);
    EXPECT_EQ(vx_input_KeyHit(KEY_DELETE), 1);
    EXPECT_EQ(vx_input_KeyDown(KEY_LEFT), 1);
    EXPECT_EQ(vx_input_KeyDown(KEY_A), 1);
    // Delete and Left queue 127 and 65573 straight from the key callback. 'A' adds nothing there,
    // otherwise the letter would show up twice once OnChar delivers it.
    EXPECT_EQ(Chars(), (std::vector<int>{127, 65573, 'a'}));
    host_->OnKey(285, VXGLFW_RELEASE);
    EXPECT_EQ(vx_input_KeyDown(KEY_LEFT), 0);
}

TEST_F(InputDeviceTest, WindowCloseSendsCloseKeyDownAndUp) {
    host_->CloseButton();
    EXPECT_EQ(delegate_->keyEvents, (std::vector<std::pair<int, int>>{{INPUT_KEY_DOWN, KEY_CLOSE},
                                                                      {INPUT_KEY_UP, KEY_CLOSE}}));
    // Down and up arrive within one update, so a close request can be seen only as a hit; by the
    // time the game looks, the key is no longer held.
    EXPECT_EQ(vx_input_KeyHit(KEY_CLOSE), 1);
    EXPECT_EQ(vx_input_KeyDown(KEY_CLOSE), 0);
}

// [SECTION] Joysticks (GLFW 3 readings: axis 1 down-positive, hats as bit sets)

constexpr unsigned char HAT_UP = 1, HAT_RIGHT = 2, HAT_DOWN = 4, HAT_LEFT = 8;

// Builds n button readings, all up except the listed ones. The indices must lie below n, since
// they are not checked.
std::vector<unsigned char> Buttons(int n, std::initializer_list<int> pressed) {
    std::vector<unsigned char> b(n, 0);
    for (int i : pressed) b[i] = 1;
    return b;
}

// Five axes and 10 buttons plus one hat (14 reported buttons): layout A.
TEST_F(InputDeviceTest, LayoutAForFiveAxesAndFourteenButtons) {
    host_->SetJoystick(0, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, Buttons(10, {0, 8}), {HAT_UP});
    Dev()->p_BeginUpdate();
    EXPECT_FLOAT_EQ(vx_input_JoyX(0, 0), 0.1f);
    // Axis 1 is positive downwards in the readings, while the device reports up as positive, so
    // the sign flips.
    EXPECT_FLOAT_EQ(vx_input_JoyY(0, 0), -0.2f);
    EXPECT_FLOAT_EQ(Dev()->joyStates[0]->joyz[0], 0.3f);
    EXPECT_FLOAT_EQ(vx_input_JoyX(1, 0), 0.5f);
    EXPECT_FLOAT_EQ(vx_input_JoyY(1, 0), -0.4f);
    // Both triggers share axis 2 in this layout: 0.3 is read as 0.3 for the first and as -0.3 for
    // the second.
    EXPECT_FLOAT_EQ(Dev()->joyStates[0]->joyz[1], -0.3f);
    EXPECT_EQ(vx_input_JoyHit(0, 0), 1);
    EXPECT_EQ(vx_input_JoyDown(9, 0), 1);   // hat up
    EXPECT_EQ(vx_input_JoyDown(12, 0), 1);  // reported button 8
    // Runtime buttons 8 to 11 belong to the hat, so reported button 8 moves to 12 and must not
    // show up here as well.
    EXPECT_EQ(vx_input_JoyDown(8, 0), 0);
}

// Four axes and 8 buttons plus one hat (12 reported buttons): layout B, triggers from buttons.
TEST_F(InputDeviceTest, LayoutBForOtherControllers) {
    host_->SetJoystick(0, {0.1f, 0.2f, 0.3f, 0.4f}, Buttons(8, {0, 6}), {HAT_RIGHT});
    Dev()->p_BeginUpdate();
    EXPECT_FLOAT_EQ(vx_input_JoyX(0, 0), 0.1f);
    EXPECT_FLOAT_EQ(vx_input_JoyY(0, 0), -0.2f);
    EXPECT_FLOAT_EQ(Dev()->joyStates[0]->joyz[0], 1.0f);  // button 6
    // With four axes the second stick sits on axes 2 and 3, which leaves none for the triggers;
    // they read 1 or 0 from buttons 6 and 7.
    EXPECT_FLOAT_EQ(vx_input_JoyX(1, 0), 0.3f);
    EXPECT_FLOAT_EQ(vx_input_JoyY(1, 0), -0.4f);
    EXPECT_FLOAT_EQ(Dev()->joyStates[0]->joyz[1], 0.0f);  // button 7
    EXPECT_EQ(vx_input_JoyDown(2, 0), 1);                 // reported button 0
    // The face buttons are reordered here: reported 0 becomes runtime 2, so runtime 0 stays up
    // although reported 0 is pressed.
    EXPECT_EQ(vx_input_JoyDown(0, 0), 0);
    EXPECT_EQ(vx_input_JoyDown(10, 0), 1);  // hat right
}

TEST_F(InputDeviceTest, HatDirectionsAreButtonsEightToElevenInBothLayouts) {
    const std::pair<unsigned char, int> hat[] = {
        {HAT_LEFT, 8}, {HAT_UP, 9}, {HAT_RIGHT, 10}, {HAT_DOWN, 11}};
    // With the same 14 reported buttons, the number of axes decides: five select layout A, four
    // select layout B.
    for (int axes : {5, 4}) {
        for (const auto& [bits, button] : hat) {
            SCOPED_TRACE(::testing::Message() << axes << " axes, button " << button);
            host_->SetJoystick(0, std::vector<float>(axes, 0.0f), Buttons(10, {}), {bits});
            Dev()->p_BeginUpdate();
            // Checks all four directions, so a direction still held from the previous round fails
            // as well as a wrong mapping.
            for (int b = 8; b <= 11; ++b) EXPECT_EQ(vx_input_JoyDown(b, 0), b == button ? 1 : 0);
        }
    }
}

TEST_F(InputDeviceTest, ButtonHitOncePerPressAndReleasedByPoll) {
    host_->SetJoystick(0, {0, 0}, Buttons(4, {1}));
    Dev()->p_BeginUpdate();
    EXPECT_EQ(vx_input_JoyHit(0, 0), 1);  // layout B: runtime 0 <- reported 1
    Dev()->p_EndUpdate();
    // The button is still down at this second poll. Only the change from up to down counts as a
    // hit, so the held state stays 1 and the hit count 0.
    Dev()->p_BeginUpdate();
    EXPECT_EQ(vx_input_JoyHit(0, 0), 0);
    EXPECT_EQ(vx_input_JoyDown(0, 0), 1);
    // The joystick stays connected and now reports the button as up; it is this reading that
    // releases it at the next poll.
    host_->SetJoystick(0, {0, 0}, Buttons(4, {}));
    Dev()->p_BeginUpdate();
    EXPECT_EQ(vx_input_JoyDown(0, 0), 0);
}

TEST_F(InputDeviceTest, UnpluggedJoystickKeepsItsLastButtonStates) {
    host_->SetJoystick(0, {0.5f, 0}, Buttons(4, {1}));
    host_->SetJoystick(1, {0, 0}, Buttons(4, {1}));
    Dev()->p_BeginUpdate();
    EXPECT_EQ(vx_input_JoyDown(0, 1), 1);
    host_->RemoveJoystick(0);
    host_->RemoveJoystick(1);
    // With no joystick to read, the poll changes nothing: buttons stay held and the axis keeps
    // 0.5. Unplugging is therefore not a release, unlike a connected joystick that reports its
    // buttons up.
    Dev()->p_BeginUpdate();
    EXPECT_EQ(vx_input_JoyDown(0, 0), 1);
    EXPECT_EQ(vx_input_JoyDown(0, 1), 1);
    EXPECT_FLOAT_EQ(vx_input_JoyX(0, 0), 0.5f);
}

}  // namespace
