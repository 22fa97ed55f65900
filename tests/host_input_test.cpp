// Input on the host side: GLFW 3 -> 2.7 -> host key translation, key characters, the platform
// callbacks, the 2.7 joystick view (negated axes, hats as buttons), the two controller layouts
// of PollJoystick and recognised gamepads recast as the classic pad of layout A.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/app.h"
#include "host/headless.h"
#include "host/keys.h"

namespace {

// Checks the path input takes from GLFW 3 to the game in stages. Key numbers go from GLFW 3 to the
// 2.7 numbering and on to host codes, and the platform callbacks turn them into host events that a
// recording delegate writes down as text. Joystick readings are first recast in the 2.7 view and
// then spread by PollJoystick over stick arrays and runtime buttons, using one of two layouts.
// Recognised gamepads come last, with a table of pad states and the values PollJoystick must give
// for them. No real device is needed, as readings are set on the headless host.
TEST(HostKeys, Glfw3KeysReachTheHostKeyTableThroughThe27Numbering) {
    struct Case {
        int glfw3, glfw27, host;
    };
    // Each row is one key in the three numberings, and a host value of 0 means the host has no
    // code for it. Several keys may share a host code, as both Shift keys (287 and 288) give 16,
    // but the 2.7 numbers are all different. That is what lets the loop below also translate back
    // to GLFW 3.
    const Case cases[] = {
        {GLFW_KEY_SPACE, 32, 32},
        {GLFW_KEY_APOSTROPHE, 39, 222},
        {GLFW_KEY_COMMA, 44, 188},
        {GLFW_KEY_MINUS, 45, 189},
        {GLFW_KEY_PERIOD, 46, 190},
        {GLFW_KEY_SLASH, 47, 191},
        {GLFW_KEY_0, 48, 48},
        {GLFW_KEY_9, 57, 57},
        {GLFW_KEY_SEMICOLON, 59, 186},
        {GLFW_KEY_EQUAL, 61, 187},
        {GLFW_KEY_A, 65, 65},
        {GLFW_KEY_Z, 90, 90},
        {GLFW_KEY_LEFT_BRACKET, 91, 219},
        {GLFW_KEY_BACKSLASH, 92, 220},
        {GLFW_KEY_RIGHT_BRACKET, 93, 221},
        {GLFW_KEY_GRAVE_ACCENT, 96, 192},
        {GLFW_KEY_ESCAPE, 257, 27},
        {GLFW_KEY_F1, 258, 112},
        {GLFW_KEY_F4, 261, 115},
        {GLFW_KEY_F11, 268, 122},
        {GLFW_KEY_F12, 269, 123},
        {GLFW_KEY_F13, 270, 0},
        {GLFW_KEY_UP, 283, 38},
        {GLFW_KEY_DOWN, 284, 40},
        {GLFW_KEY_LEFT, 285, 37},
        {GLFW_KEY_RIGHT, 286, 39},
        {GLFW_KEY_LEFT_SHIFT, 287, 16},
        {GLFW_KEY_RIGHT_SHIFT, 288, 16},
        {GLFW_KEY_LEFT_CONTROL, 289, 17},
        {GLFW_KEY_RIGHT_CONTROL, 290, 17},
        {GLFW_KEY_LEFT_ALT, 291, 0},
        {GLFW_KEY_TAB, 293, 9},
        {GLFW_KEY_ENTER, 294, 13},
        {GLFW_KEY_BACKSPACE, 295, 8},
        {GLFW_KEY_INSERT, 296, 45},
        {GLFW_KEY_DELETE, 297, 46},
        {GLFW_KEY_PAGE_UP, 298, 33},
        {GLFW_KEY_PAGE_DOWN, 299, 34},
        {GLFW_KEY_HOME, 300, 36},
        {GLFW_KEY_END, 301, 35},
        {GLFW_KEY_KP_0, 302, 96},
        {GLFW_KEY_KP_9, 311, 105},
        {GLFW_KEY_KP_DIVIDE, 312, 111},
        {GLFW_KEY_KP_MULTIPLY, 313, 106},
        {GLFW_KEY_KP_SUBTRACT, 314, 109},
        {GLFW_KEY_KP_ADD, 315, 107},
        {GLFW_KEY_KP_DECIMAL, 316, 110},
        {GLFW_KEY_KP_ENTER, 318, 0},
        {GLFW_KEY_MENU, 325, 0},
        {GLFW_KEY_WORLD_1, 161, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.glfw27, vx_glfw_KeyFrom3(c.glfw3)) << "GLFW 3 key " << c.glfw3;
        EXPECT_EQ(c.host, VxGlfwGame::TransKey(c.glfw27)) << "2.7 key " << c.glfw27;
        EXPECT_EQ(c.glfw3, vx_glfw_KeyTo3(c.glfw27)) << "2.7 key " << c.glfw27;
    }
    // Keys without a 2.7 number become 0, which TransKey in turn maps to 0.
    EXPECT_EQ(0, vx_glfw_KeyFrom3(GLFW_KEY_UNKNOWN));
    EXPECT_EQ(0, vx_glfw_KeyFrom3(GLFW_KEY_PRINT_SCREEN));
}

TEST(HostKeys, TransKeyEdgesOfThe27Table) {
    // 34 and 126, the ASCII codes of the double quote and the tilde, give the same host codes as
    // 39 and 96 in the table above. The other rows are gaps and edges that must give 0, among them
    // 97: letters are known only by their uppercase codes.
    const int cases[][2] = {{34, 222}, {126, 192}, {31, 0}, {0, 0}, {317, 0},
                            {400, 0},  {64, 0},    {97, 0}, {33, 0}};
    for (const auto& c : cases) EXPECT_EQ(c[1], VxGlfwGame::TransKey(c[0])) << c[0];
}

TEST(HostKeys, KeyToCharGivesControlAndCursorCharacters) {
    // Cursor and editing keys give 0x10000 plus the host code, so 37 becomes 0x10025. Delete is
    // the exception with 127. Keys that type a character give 0 here, since their character comes
    // from the character callback.
    const int cases[][2] = {{8, 8},        {9, 9},        {13, 13},      {27, 27},
                            {33, 0x10021}, {37, 0x10025}, {40, 0x10028}, {45, 0x1002D},
                            {46, 127},     {32, 0},       {65, 0},       {112, 0}};
    for (const auto& c : cases) EXPECT_EQ(c[1], VxGlfwGame::KeyToChar(c[0])) << c[0];
}

class EventRecorder : public VxGameDelegate {
public:
    std::vector<std::string> events;
    void KeyEvent(int event, int data) override {
        events.push_back("key " + std::to_string(event) + " " + std::to_string(data));
    }
    void MouseEvent(int event, int data, float x, float y) override {
        events.push_back("mouse " + std::to_string(event) + " " + std::to_string(data) + " " +
                         std::to_string(static_cast<int>(x)) + "," +
                         std::to_string(static_cast<int>(y)));
    }
};

TEST(HostCallbacks, PlatformEventsBecomeHostEvents) {
    VxHeadlessGame host;
    EventRecorder* recorder = new EventRecorder();
    host.StartWithDelegate(recorder);
    HeadlessPlatform& platform = host.Platform();
    // One press sends two events: key down (1) with host code 37, then a character (3) with
    // 0x10025, which is 65573 in decimal. A release sends only key up (2).
    platform.keyFun(285, VXGLFW_PRESS);  // Left: key and cursor character
    platform.keyFun(297, VXGLFW_PRESS);  // Delete: character 127
    platform.keyFun(297, VXGLFW_RELEASE);
    platform.keyFun(291, VXGLFW_PRESS);  // left Alt: no host code, nothing sent
    platform.charFun(0xE9, VXGLFW_PRESS);
    // The button callback carries no coordinates, so the host takes them from the platform's mouse
    // position. Both button events therefore report 10,20, while the move brings its own 30,40 and
    // has -1 in place of a button.
    platform.mouseX = 10, platform.mouseY = 20;
    platform.mouseButtonFun(1, VXGLFW_PRESS);
    platform.mouseButtonFun(3, VXGLFW_PRESS);  // beyond the middle button: ignored
    platform.mouseButtonFun(1, VXGLFW_RELEASE);
    platform.mousePosFun(30, 40);
    std::vector<std::string> expected = {"key 1 37",        "key 3 65573",     "key 1 46",
                                         "key 3 127",       "key 2 46",        "key 3 233",
                                         "mouse 4 1 10,20", "mouse 5 1 10,20", "mouse 6 -1 30,40"};
    EXPECT_EQ(expected, recorder->events);
}

TEST(HostJoystick, The27ViewNegatesYAndVAndAppendsHatsLeftUpRightDown) {
    JoystickReading reading;
    // Seven axes are given but there is room for six, so the last one is cut off. Only indices 1
    // and 5 change sign.
    reading.axes = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    reading.buttons = {1, 0};
    // The bits are 1 up, 2 right, 4 down and 8 left, but buttons are appended in the order left,
    // up, right, down. The first hat gives 1 1 0 0 and the second 0 0 1 1, so with the two real
    // buttons there are 2 + 2 * 4 = 10.
    reading.hats = {8 | 1, 2 | 4};  // left+up, right+down
    float axes[6];
    EXPECT_EQ(6, vx_joystick_Axes27(reading, axes, 6));
    const float expectedAxes[] = {0.1f, -0.2f, 0.3f, 0.4f, 0.5f, -0.6f};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(expectedAxes[i], axes[i]) << i;
    unsigned char buttons[32];
    ASSERT_EQ(10, vx_joystick_Buttons27(reading, buttons, 32));
    const unsigned char expectedButtons[] = {1, 0, 1, 1, 0, 0, 0, 0, 1, 1};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(expectedButtons[i], buttons[i]) << i;
}

class PollJoystickTest : public ::testing::Test {
protected:
    VxHeadlessGame host;
    Array<float> joyx{2}, joyy{2}, joyz{2};
    Array<bool> buttons{32};

    // The arrays are reused from poll to poll, and the tests rely on each successful poll
    // replacing the buttons of the one before.
    bool Poll(int unit) { return host.PollJoystick(unit, joyx, joyy, joyz, buttons); }
    std::vector<int> Pressed() {
        std::vector<int> pressed;
        for (int i = 0; i < 32; ++i)
            if (buttons[i]) pressed.push_back(i);
        return pressed;
    }
};

TEST_F(PollJoystickTest, FiveAxesAndFourteenButtonsUseLayoutA) {
    // 10 buttons + one hat = 14 reported buttons; hat up is reported button 11.
    host.SetJoystick(0, {0.5f, 0.25f, -0.5f, 0.75f, 0.1f}, {0, 1, 0, 0, 0, 0, 0, 0, 0, 1}, {1});
    ASSERT_TRUE(Poll(0));
    EXPECT_FLOAT_EQ(0.5f, joyx[0]);
    EXPECT_FLOAT_EQ(-0.25f, joyy[0]);  // device up is positive
    EXPECT_FLOAT_EQ(-0.5f, joyz[0]);
    EXPECT_FLOAT_EQ(0.1f, joyx[1]);
    EXPECT_FLOAT_EQ(-0.75f, joyy[1]);
    // Axis 2 serves both triggers with opposite signs: -0.5 gives -0.5 here for stick 0 and 0.5
    // for stick 1. The second stick takes x from axis 4 and y from axis 3.
    EXPECT_FLOAT_EQ(0.5f, joyz[1]);
    // Reported and runtime numbers differ in layout A. Hat up, reported as 11, becomes 9, like
    // d-pad up in the gamepad table below, and reported button 9 becomes 13, the right stick
    // press.
    EXPECT_EQ((std::vector<int>{1, 9, 13}), Pressed());
}

TEST_F(PollJoystickTest, OtherControllersUseLayoutBWithTriggersAsButtons) {
    // 4 axes, 8 buttons + one hat = 12 reported buttons; hat right+down are reported 10, 11.
    host.SetJoystick(0, {0.5f, 0.25f, -0.5f, 0.75f}, {1, 0, 0, 0, 0, 0, 1, 0}, {2 | 4});
    ASSERT_TRUE(Poll(0));
    EXPECT_FLOAT_EQ(0.5f, joyx[0]);
    EXPECT_FLOAT_EQ(-0.25f, joyy[0]);
    EXPECT_FLOAT_EQ(1.0f, joyz[0]);  // button 6
    EXPECT_FLOAT_EQ(-0.5f, joyx[1]);
    EXPECT_FLOAT_EQ(-0.75f, joyy[1]);
    EXPECT_FLOAT_EQ(0.0f, joyz[1]);  // button 7
    // Reported button 0 becomes runtime 2. Hat right and down show up twice: as directions 10 and
    // 11, and again as 12 and 13, because layout B also reads reported 10 and 11 as those buttons.
    EXPECT_EQ((std::vector<int>{2, 10, 11, 12, 13}), Pressed());
}

TEST_F(PollJoystickTest, FirstFourPresentJoysticksBecomeUnitsAndUnpluggingIsSeen) {
    // Each joystick holds a different button, so the pressed list tells which of them answered.
    // Slots 2 and 5 become units 0 and 1, since empty slots are skipped.
    host.SetJoystick(2, {0.0f}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    host.SetJoystick(5, {0.0f}, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(Poll(0));
    EXPECT_EQ((std::vector<int>{2}), Pressed());  // layout B: runtime 2 = reported 0
    ASSERT_TRUE(Poll(1));
    EXPECT_EQ((std::vector<int>{0}), Pressed());
    EXPECT_FALSE(Poll(2));
    host.RemoveJoystick(2);
    ASSERT_TRUE(Poll(0));  // unit 0 is now the other joystick
    EXPECT_EQ((std::vector<int>{0}), Pressed());
    EXPECT_FALSE(Poll(1));
}

// [SECTION] Recognised gamepads

struct GamepadCase {
    const char* name;
    std::vector<GamepadButton> held;
    std::vector<std::pair<GamepadAxis, float>> moved;  // triggers not listed rest at -1
    float joyx[2], joyy[2], joyz[2];                   // PollJoystick result: up positive
    std::vector<int> pressed;                          // runtime buttons
};

GamepadState Pad(const GamepadCase& c) {
    GamepadState pad;
    // Set before the moved axes are applied, so that a row can override it. A trigger left at 0
    // would count as half pulled.
    pad.axes[VX_GAMEPAD_LEFT_TRIGGER] = pad.axes[VX_GAMEPAD_RIGHT_TRIGGER] = -1.0f;
    for (GamepadButton b : c.held) pad.buttons[b] = 1;
    for (const auto& axis : c.moved) pad.axes[axis.first] = axis.second;
    return pad;
}

TEST_F(PollJoystickTest, RecognisedGamepadsReadAsTheClassicPadInLayoutA) {
    // The two triggers are merged into one value, (left - right) / 2, which joyz holds for stick 0
    // and negated for stick 1. Left pulled gives (1 + 1) / 2 = 1, right half pulled gives (-1 - 0)
    // / 2 = -0.5, and both pulled cancel out to 0. Stick y changes sign, so a pad value of -1
    // reads as 1, which is up.
    const GamepadCase cases[] = {
        {"at rest", {}, {}, {0, 0}, {0, 0}, {0, 0}, {}},
        {"A / cross fires", {VX_GAMEPAD_A}, {}, {0, 0}, {0, 0}, {0, 0}, {0}},
        {"B", {VX_GAMEPAD_B}, {}, {0, 0}, {0, 0}, {0, 0}, {1}},
        {"X", {VX_GAMEPAD_X}, {}, {0, 0}, {0, 0}, {0, 0}, {2}},
        {"Y", {VX_GAMEPAD_Y}, {}, {0, 0}, {0, 0}, {0, 0}, {3}},
        {"shoulders",
         {VX_GAMEPAD_LEFT_BUMPER, VX_GAMEPAD_RIGHT_BUMPER},
         {},
         {0, 0},
         {0, 0},
         {0, 0},
         {4, 5}},
        {"back, start", {VX_GAMEPAD_BACK, VX_GAMEPAD_START}, {}, {0, 0}, {0, 0}, {0, 0}, {6, 7}},
        {"guide is left out", {VX_GAMEPAD_GUIDE}, {}, {0, 0}, {0, 0}, {0, 0}, {}},
        {"stick presses",
         {VX_GAMEPAD_LEFT_THUMB, VX_GAMEPAD_RIGHT_THUMB},
         {},
         {0, 0},
         {0, 0},
         {0, 0},
         {12, 13}},
        {"d-pad up", {VX_GAMEPAD_DPAD_UP}, {}, {0, 0}, {0, 0}, {0, 0}, {9}},
        {"d-pad right", {VX_GAMEPAD_DPAD_RIGHT}, {}, {0, 0}, {0, 0}, {0, 0}, {10}},
        {"d-pad down", {VX_GAMEPAD_DPAD_DOWN}, {}, {0, 0}, {0, 0}, {0, 0}, {11}},
        {"d-pad left", {VX_GAMEPAD_DPAD_LEFT}, {}, {0, 0}, {0, 0}, {0, 0}, {8}},
        {"d-pad up-left",
         {VX_GAMEPAD_DPAD_UP, VX_GAMEPAD_DPAD_LEFT},
         {},
         {0, 0},
         {0, 0},
         {0, 0},
         {8, 9}},
        {"left stick up and right",
         {},
         {{VX_GAMEPAD_LEFT_X, 0.5f}, {VX_GAMEPAD_LEFT_Y, -1.0f}},
         {0.5f, 0},
         {1.0f, 0},
         {0, 0},
         {}},
        {"left stick down and left",
         {},
         {{VX_GAMEPAD_LEFT_X, -0.25f}, {VX_GAMEPAD_LEFT_Y, 0.75f}},
         {-0.25f, 0},
         {-0.75f, 0},
         {0, 0},
         {}},
        {"right stick up and right",
         {},
         {{VX_GAMEPAD_RIGHT_X, 0.25f}, {VX_GAMEPAD_RIGHT_Y, -0.75f}},
         {0, 0.25f},
         {0, 0.75f},
         {0, 0},
         {}},
        {"left trigger pulled", {}, {{VX_GAMEPAD_LEFT_TRIGGER, 1.0f}}, {0, 0}, {0, 0}, {1, -1}, {}},
        {"right trigger half pulled",
         {},
         {{VX_GAMEPAD_RIGHT_TRIGGER, 0.0f}},
         {0, 0},
         {0, 0},
         {-0.5f, 0.5f},
         {}},
        {"both triggers pulled",
         {},
         {{VX_GAMEPAD_LEFT_TRIGGER, 1.0f}, {VX_GAMEPAD_RIGHT_TRIGGER, 1.0f}},
         {0, 0},
         {0, 0},
         {0, 0},
         {}},
    };
    for (const GamepadCase& c : cases) {
        // Names the row in a failure message, as all rows share the same checks.
        SCOPED_TRACE(c.name);
        host.SetGamepad(0, Pad(c));
        ASSERT_TRUE(Poll(0));
        for (int stick = 0; stick < 2; ++stick) {
            EXPECT_FLOAT_EQ(c.joyx[stick], joyx[stick]) << "stick " << stick;
            EXPECT_FLOAT_EQ(c.joyy[stick], joyy[stick]) << "stick " << stick;
            EXPECT_FLOAT_EQ(c.joyz[stick], joyz[stick]) << "stick " << stick;
        }
        EXPECT_EQ(c.pressed, Pressed());
    }
}

// The real source reports the pad's own raw reading too; the standard state wins over it, and a
// joystick GLFW does not recognise keeps its raw reading.
TEST_F(PollJoystickTest, StandardStateWinsOverTheRawReadingOfARecognisedPad) {
    GamepadState pad;
    pad.buttons[VX_GAMEPAD_A] = 1;
    JoystickReading raw;
    raw.axes = {0.5f, 0.5f, 0.5f, 0.5f};
    raw.buttons = std::vector<unsigned char>(16, 0);
    raw.buttons[10] = 1;  // layout B: runtime button 12
    // The same raw reading goes to both slots, with a standard state only in slot 0, so any
    // difference between the two polls comes from that state.
    host.Platform().joysticks.SetGamepad(0, pad, raw);
    host.Platform().joysticks.Set(1, raw);
    ASSERT_TRUE(Poll(0));
    // Runtime 0 is the A button of the standard state; the raw button would have added 12, and the
    // raw axis would have given 0.5 below.
    EXPECT_EQ((std::vector<int>{0}), Pressed());
    EXPECT_FLOAT_EQ(0.0f, joyx[0]);
    ASSERT_TRUE(Poll(1));
    EXPECT_EQ((std::vector<int>{12}), Pressed());
    EXPECT_FLOAT_EQ(0.5f, joyx[0]);
}

}  // namespace
