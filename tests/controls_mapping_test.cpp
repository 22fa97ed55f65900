// The game's controls on the headless host: the play-action table over keys, joystick buttons,
// the first stick and the virtual pad; bound keys and pad buttons in place of the table's; key
// names; stick inversion; the analogue ramps and dead zone; and the screen elements that only
// draw.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game_fixture.h"
#include "input/input.h"

namespace {

// Feeds keys, joystick buttons, sticks and pad elements into the app and checks what p_PlayKey and
// p_AnalogueControl make of them. ControlsTest holds the helpers that write joystick state, and
// ActionTable lists the expected sources of an action. ActiveActions folds the answers for actions
// 0 to 99 into a bit mask that is compared with RowMask, so a source that also sets off a second
// action is caught. The joystick helpers write the device's arrays directly and need no poll,
// while the recognised gamepad goes through p_BeginUpdate. A source stays held until it is
// released, so the loops let go of one before trying the next.
class ControlsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Empties the draw list so that ReadRecords returns just what the test itself draws.
        app->drawCount = 0;
    }
    // Joystick buttons share the key array, JOY_BUTTONS slots to a unit. With 32 slots and
    // KEY_JOY0 at 256, button 9 of unit 2 is entry 256 + 64 + 9 = 329.
    static void HoldJoyButton(int unit, int button, bool down) {
        vx_input_device->keyDown[KEY_JOY0 + JOY_BUTTONS * unit + button] = down;
    }
    // Stick 0 of `unit` as the host reports it (up positive).
    static void Stick(int unit, float x, float y) {
        vx_input_device->joyStates[unit]->joyx[0] = x;
        vx_input_device->joyStates[unit]->joyy[0] = y;
    }
    // Samples m_AnalogX after each update. The ramp lives in the app, so a second call carries on
    // from where the first stopped.
    std::vector<float> RampX(int updates) {
        std::vector<float> values;
        for (int i = 0; i < updates; ++i) {
            app->p_AnalogueControl();
            values.push_back(app->m_AnalogX);
        }
        return values;
    }
};

// One action with the keys and joystick button numbers that set it off when nothing is bound.
struct KeyRow {
    int action;
    std::vector<int> keys;
    std::vector<int> buttons;
};

// Rows 98 and 99 list the same sources, so holding one of them activates both actions. RowMask
// allows for that pair.
const std::vector<KeyRow>& ActionTable() {
    static const std::vector<KeyRow> rows = {
        {0, {KEY_UP, KEY_W}, {9}},
        {3, {KEY_LEFT, KEY_A}, {8}},
        {5, {KEY_RIGHT, KEY_D}, {10}},
        {8, {KEY_DOWN, KEY_S}, {11}},
        {10, {KEY_Z, KEY_J, KEY_SPACE, KEY_ENTER}, {0}},
        {11, {KEY_X, KEY_K, KEY_CONTROL}, {1}},
        {12, {KEY_C, KEY_L, KEY_SHIFT}, {2}},
        {13, {KEY_V, KEY_I}, {3}},
        {14, {KEY_B, KEY_U}, {4}},
        {15, {KEY_N, KEY_O}, {5}},
        {99, {KEY_ESCAPE, KEY_TILDE, KEY_DELETE, KEY_BACKSPACE}, {6, 7, 14}},
        {98, {KEY_ESCAPE, KEY_TILDE, KEY_DELETE, KEY_BACKSPACE}, {6, 7, 14}},
    };
    return rows;
}

// Exactly the actions of a row are active while one of its sources is held.
int ActiveActions(c_MyApp* app, int allowStick, int player) {
    int mask = 0;
    for (int action = 0; action < 100; ++action) {
        // The remainder keeps the shift below 30, within an int. Actions 30 apart share a bit: 98
        // lands on bit 8, as action 8 does, and 99 on bit 9. Actions 0 to 15 keep their own number
        // as their bit.
        if (app->p_PlayKey(action, allowStick, player)) mask |= 1 << (action % 30);
    }
    return mask;
}

// Gives the mask ActiveActions should return for a row. Either of 98 and 99 gives bits 8 and 9
// together; the other rows have a single bit.
int RowMask(int action) {
    if (action == 98 || action == 99) return (1 << (98 % 30)) | (1 << (99 % 30));
    return 1 << action;
}

TEST_F(ControlsTest, KeysDriveTheirActionsForEveryPlayer) {
    for (const KeyRow& row : ActionTable()) {
        for (int key : row.keys) {
            SCOPED_TRACE(::testing::Message() << "action " << row.action << " key " << key);
            host.KeyDown(key);
            EXPECT_EQ(ActiveActions(app, 1, 0), RowMask(row.action));
            EXPECT_EQ(ActiveActions(app, 0, 3), RowMask(row.action));
            // Player -1 still hears the keyboard, except for action 98, and player -2 hears
            // nothing.
            EXPECT_EQ(app->p_PlayKey(row.action, 0, -1), row.action == 98 ? 0 : 1);
            EXPECT_EQ(app->p_PlayKey(row.action, 0, -2), 0);
            host.KeyUp(key);
            EXPECT_EQ(app->p_PlayKey(row.action, 0, 0), 0);
        }
    }
}

TEST_F(ControlsTest, JoystickButtonsCountForTheirOwnPlayerOnly) {
    for (const KeyRow& row : ActionTable()) {
        for (int button : row.buttons) {
            SCOPED_TRACE(::testing::Message() << "action " << row.action << " button " << button);
            HoldJoyButton(2, button, true);
            EXPECT_EQ(ActiveActions(app, 0, 2), RowMask(row.action));
            EXPECT_EQ(app->p_PlayKey(row.action, 0, 1), 0);
            // Player -1 gets no joystick buttons, although the keys do reach it.
            EXPECT_EQ(app->p_PlayKey(row.action, 0, -1), 0);
            HoldJoyButton(2, button, false);
        }
    }
}

// A pad GLFW recognises, polled by the input device: whatever its brand, the bottom face button
// fires, the d-pad walks, the left stick steers with up as up, back and start go back.
TEST_F(ControlsTest, RecognisedGamepadDrivesThePlayActions) {
    // One pad state and the actions it should produce. The last case pushes the stick with
    // allowStick 0 and expects none.
    struct Case {
        GamepadButton button;  // VX_GAMEPAD_BUTTON_COUNT: none, the left stick is pushed
        float leftX, leftY;    // GLFW convention: y down positive
        int allowStick;
        int actions;  // mask as ActiveActions gives it
    };
    const int back = RowMask(99);
    const Case cases[] = {
        {VX_GAMEPAD_A, 0, 0, 0, 1 << 10},
        {VX_GAMEPAD_B, 0, 0, 0, 1 << 11},
        {VX_GAMEPAD_X, 0, 0, 0, 1 << 12},
        {VX_GAMEPAD_Y, 0, 0, 0, 1 << 13},
        {VX_GAMEPAD_BACK, 0, 0, 0, back},
        {VX_GAMEPAD_START, 0, 0, 0, back},
        {VX_GAMEPAD_DPAD_UP, 0, 0, 0, 1 << 0},
        {VX_GAMEPAD_DPAD_LEFT, 0, 0, 0, 1 << 3},
        {VX_GAMEPAD_DPAD_RIGHT, 0, 0, 0, 1 << 5},
        {VX_GAMEPAD_DPAD_DOWN, 0, 0, 0, 1 << 8},
        {VX_GAMEPAD_BUTTON_COUNT, 0, -0.9f, 1, 1 << 0},
        {VX_GAMEPAD_BUTTON_COUNT, 0, 0.9f, 1, 1 << 8},
        {VX_GAMEPAD_BUTTON_COUNT, -0.9f, 0, 1, 1 << 3},
        {VX_GAMEPAD_BUTTON_COUNT, 0, -0.9f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "button " << c.button << " stick " << c.leftX << "," << c.leftY);
        // A fresh state for each case, so the button of the case before counts as released.
        GamepadState pad;
        // GLFW reports a released trigger as -1, and an axis left at 0 would read as half pulled.
        pad.axes[VX_GAMEPAD_LEFT_TRIGGER] = pad.axes[VX_GAMEPAD_RIGHT_TRIGGER] = -1.0f;
        // VX_GAMEPAD_BUTTON_COUNT is one past the last button, so it must not be used as an index.
        if (c.button != VX_GAMEPAD_BUTTON_COUNT) pad.buttons[c.button] = 1;
        pad.axes[VX_GAMEPAD_LEFT_X] = c.leftX;
        pad.axes[VX_GAMEPAD_LEFT_Y] = c.leftY;
        host.SetGamepad(0, pad);
        // The poll carries the pad into the key and stick state that p_PlayKey reads. Without it
        // the checks would see the case before.
        vx_input_device->p_BeginUpdate();
        EXPECT_EQ(ActiveActions(app, c.allowStick, 0), c.actions);
    }
}

TEST_F(ControlsTest, StickCountsOnlyWhenAllowedAndFollowsInversion) {
    struct Case {
        float x, y;  // host convention: up positive
        int invert;
        int action;
    };
    // Pushing up gives action 0 and down gives 8; inversion swaps the two and leaves left (3) and
    // right (5) alone.
    const Case cases[] = {{0, 0.5f, 0, 0}, {0, -0.5f, 0, 8}, {-0.5f, 0, 0, 3},
                          {0.5f, 0, 0, 5}, {0, 0.5f, 1, 8},  {0, -0.5f, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " invert " << c.invert);
        app->m_Settings[c_MyApp::SETTING_STICK_Y] = c.invert;
        Stick(1, c.x, c.y);
        EXPECT_EQ(ActiveActions(app, 1, 1), 1 << c.action);
        EXPECT_EQ(ActiveActions(app, 0, 1), 0);
        // Player -1 has no stick, even when sticks are allowed.
        EXPECT_EQ(app->p_PlayKey(c.action, 1, -1), 0);
    }
    Stick(1, 0.4f, -0.4f);  // the threshold itself is not past it
    // The last case left inversion on, which would turn the 0.4 expected below into -0.4.
    app->m_Settings[c_MyApp::SETTING_STICK_Y] = 0;
    EXPECT_EQ(ActiveActions(app, 1, 1), 0);
    // p_StickY gives down as positive, the opposite of the host, so a host value of -0.4 comes
    // back as 0.4.
    EXPECT_EQ(app->p_StickY(0, 1), 0.4f);
    EXPECT_EQ(app->p_StickY(0, -1), 0.0f);

    vx_input_device->joyStates[1]->joyy[1] = 0.5f;  // the second stick follows element 16
    EXPECT_EQ(app->p_StickY(1, 1), -0.5f);
    // Each stick has its own inversion setting: turning on the second one's flips -0.5 to 0.5 and
    // leaves the first stick at 0.4.
    app->m_Settings[c_MyApp::SETTING_STICK_Y + 1] = 1;
    EXPECT_EQ(app->p_StickY(1, 1), 0.5f);
    EXPECT_EQ(app->p_StickY(0, 1), 0.4f);
}

TEST_F(ControlsTest, VirtualPadElementsCountAsTheirActions) {
    app->m_Pad[c_MyApp::PAD_BACK_HITS] = 1;
    // The back element reaches player -1 for action 99, unlike a joystick button.
    EXPECT_EQ(app->p_PlayKey(99, 0, -1), 1);
    EXPECT_EQ(app->p_PlayKey(98, 0, 0), 1);
    EXPECT_EQ(app->p_PlayKey(16, 0, 0), 0);
    app->m_Pad[c_MyApp::PAD_BACK_HITS] = 0;
    // An action's pad element is found by the action's number, so element 5 sets off action 5 and
    // no other.
    app->m_Pad[5] = 1;
    EXPECT_EQ(ActiveActions(app, 0, 0), 1 << 5);
}

// [SECTION] Bindings

// Each binding bound to a key of its own: that key drives exactly its action (Back's also the
// pause action), the table's keys no longer do, and Back still answers to Escape.
TEST_F(ControlsTest, BoundKeysReplaceTheTableKeysOfTheirActionOnly) {
    // None of these letters appears in ActionTable, so a bound key can't also work as a table key.
    const int bound[c_MyApp::BINDINGS] = {'G', 'H', 'M', 'P', 'Q', 'R', 'T'};
    for (int b = 0; b < c_MyApp::BINDINGS; ++b) app->m_BoundKey[b] = bound[b];
    for (const KeyRow& row : ActionTable()) {
        // Actions 11, 12, 14 and 15 have no binding, so their table keys go on working.
        const bool bindable =
            row.action != 11 && row.action != 12 && row.action != 14 && row.action != 15;
        for (int key : row.keys) {
            SCOPED_TRACE(::testing::Message() << "action " << row.action << " key " << key);
            host.KeyDown(key);
            const int expected = !bindable           ? RowMask(row.action)
                                 : key == KEY_ESCAPE ? RowMask(99)
                                                     : 0;
            EXPECT_EQ(ActiveActions(app, 1, 0), expected);
            host.KeyUp(key);
        }
    }
    for (int b = 0; b < c_MyApp::BINDINGS; ++b) {
        const int action = c_MyApp::p_BindingAction(b);
        SCOPED_TRACE(::testing::Message() << "binding " << b);
        host.KeyDown(bound[b]);
        EXPECT_EQ(ActiveActions(app, 0, 2), RowMask(action));
        host.KeyUp(bound[b]);
    }
    // Clearing the assists drops the bindings too, so D walks right again.
    app->p_ClearAssists();
    host.KeyDown(KEY_D);
    EXPECT_EQ(ActiveActions(app, 0, 0), RowMask(c_MyApp::ACTION_RIGHT));
}

TEST_F(ControlsTest, BoundPadButtonReplacesTheJoystickButtonsButNotTheKeys) {
    // A bound button is stored as its number plus one, so 21 means button 20 and 1 means button 0.
    app->m_BoundButton[c_MyApp::BIND_FIRE] = 21;  // button 20
    app->m_BoundButton[c_MyApp::BIND_BACK] = 1;   // button 0, Fire's own
    HoldJoyButton(1, 20, true);
    EXPECT_EQ(ActiveActions(app, 0, 1), RowMask(c_MyApp::ACTION_BUTTON1));
    HoldJoyButton(1, 20, false);
    HoldJoyButton(1, 0, true);
    // The exact mask also shows that button 0 no longer fires, since Fire is now bound to button
    // 20.
    EXPECT_EQ(ActiveActions(app, 0, 1), RowMask(c_MyApp::ACTION_BACK));
    HoldJoyButton(1, 0, false);
    // These are the table's own back buttons, displaced by the binding to button 0.
    for (int button : {6, 7, 14}) {
        HoldJoyButton(1, button, true);
        EXPECT_EQ(ActiveActions(app, 0, 1), 0) << button;
        HoldJoyButton(1, button, false);
    }
    host.KeyDown(KEY_Z);
    EXPECT_EQ(ActiveActions(app, 0, 1), RowMask(c_MyApp::ACTION_BUTTON1));
    host.KeyUp(KEY_Z);
    EXPECT_EQ(app->p_BindingKey(c_MyApp::BIND_FIRE), KEY_Z) << "the first of its own keys";
    // p_BindingUses takes key codes, so a pad button is passed as KEY_JOY0 plus its number,
    // whichever unit it was pressed on.
    EXPECT_TRUE(app->p_BindingUses(c_MyApp::BIND_FIRE, KEY_JOY0 + 20));
    EXPECT_FALSE(app->p_BindingUses(c_MyApp::BIND_FIRE, KEY_JOY0));
}

TEST_F(ControlsTest, KeyNames) {
    // Pad buttons are named from 1, and just for the first unit's 32. The next code, 288, falls
    // back to "Key" and its number, as do 0 and the code after F12.
    const std::pair<int, const char*> names[] = {
        {'A', "A"},
        {'Z', "Z"},
        {'0', "0"},
        {'9', "9"},
        {KEY_UP, "Up"},
        {KEY_LEFT, "Left"},
        {KEY_SPACE, "Space"},
        {KEY_ENTER, "Enter"},
        {KEY_ESCAPE, "Escape"},
        {KEY_CONTROL, "Control"},
        {KEY_BACKSPACE, "Backspace"},
        {KEY_DELETE, "Delete"},
        {KEY_NUM0, "Keypad 0"},
        {KEY_NUM0 + 9, "Keypad 9"},
        {KEY_NUMADD, "Keypad +"},
        {KEY_F1, "F1"},
        {KEY_F12, "F12"},
        {KEY_COMMA, ","},
        {KEY_BACKSLASH, "\\"},
        {KEY_JOY0, "Pad 1"},
        {KEY_JOY0 + JOY_BUTTONS - 1, "Pad 32"},
        {KEY_JOY0 + JOY_BUTTONS, "Key 288"},
        {0, "Key 0"},
        {KEY_F12 + 1, "Key 124"},
    };
    for (const auto& [key, name] : names) EXPECT_EQ(name, c_MyApp::p_KeyName(key).ToUtf8()) << key;
}

// [SECTION] Analogue control

TEST_F(ControlsTest, HeldKeyRampsUpAndEasesBack) {
    host.KeyDown(KEY_RIGHT);
    std::vector<float> held = RampX(3);
    host.KeyUp(KEY_RIGHT);
    std::vector<float> released = RampX(3);
    const float expectHeld[] = {0.15f, 0.30f, 0.45f};
    // Holding adds 0.15 an update and letting go takes off 0.2: 0.45, 0.25, 0.05, then 0. The last
    // step stops at rest instead of running on to -0.15.
    const float expectReleased[] = {0.25f, 0.05f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(held[i], expectHeld[i], 1e-5f) << i;
        EXPECT_NEAR(released[i], expectReleased[i], 1e-5f) << i;
    }
    EXPECT_EQ(app->m_KeyRampX, 0.0f);
}

TEST_F(ControlsTest, RampsClampAndOppositeKeysCancel) {
    host.KeyDown(KEY_UP);
    // Ten steps of 0.15 would reach -1.5; the ramp is held at -1 from the seventh on.
    for (int i = 0; i < 10; ++i) app->p_AnalogueControl();
    EXPECT_EQ(app->m_AnalogY, -1.0f);
    EXPECT_EQ(app->m_KeyRampY, -1.0f);
    host.KeyUp(KEY_UP);
    for (int i = 0; i < 5; ++i) app->p_AnalogueControl();
    EXPECT_NEAR(app->m_KeyRampY, 0.0f, 1e-6f);  // rest within 5 updates (float steps of 0.2)

    host.KeyDown(KEY_A);
    host.KeyDown(KEY_D);
    EXPECT_NEAR(RampX(4).back(), 0.0f, 1e-6f);
}

TEST_F(ControlsTest, StickBeyondDeadZoneDrivesAnalogueUnlessAKeyHolds) {
    // The dead zone is judged on both axes together: x of 0.1 is dropped here, yet passes unscaled
    // below once y is 0.5.
    Stick(0, 0.1f, 0.15f);
    app->p_AnalogueControl();
    EXPECT_EQ(app->m_AnalogX, 0.0f);
    EXPECT_EQ(app->m_AnalogY, 0.0f);

    Stick(0, 0.1f, 0.5f);  // pushed up: negative unless inverted
    app->p_AnalogueControl();
    EXPECT_FLOAT_EQ(app->m_AnalogX, 0.1f);
    EXPECT_FLOAT_EQ(app->m_AnalogY, -0.5f);
    app->m_Settings[c_MyApp::SETTING_STICK_Y] = 1;
    app->p_AnalogueControl();
    EXPECT_FLOAT_EQ(app->m_AnalogY, 0.5f);

    // A held key takes over its own axis. Its ramp starts from rest, not from the stick, giving
    // -0.15 rather than 0.1 - 0.15 = -0.05, while y still follows the stick.
    host.KeyDown(KEY_LEFT);
    app->p_AnalogueControl();
    EXPECT_NEAR(app->m_AnalogX, -0.15f, 1e-6f);
    EXPECT_FLOAT_EQ(app->m_AnalogY, 0.5f);
}

TEST_F(ControlsTest, DebugModeMarksTheDeflection) {
    vx_Game_DebugMode = 1;
    host.KeyDown(KEY_RIGHT);
    app->p_AnalogueControl();
    // This flag is global, so it is cleared before the ASSERT below can end the test early.
    vx_Game_DebugMode = 0;
    std::vector<DrawRecord> records = ReadRecords(app);
    ASSERT_EQ(records.size(), 2u);
    // The marker's centre lies 64 units in from the right and bottom edges. The second oval moves
    // 52 units at full deflection, here 0.15 * 52 = 7.8.
    float cx = vx_Game_jscrw - 64, cy = vx_Game_jscrh - 64;
    EXPECT_EQ(records[0].kind, c_MyApp::KIND_OVAL);
    EXPECT_EQ(records[0].x, cx);
    EXPECT_EQ(records[0].sx, 12);
    EXPECT_NEAR(records[1].x, cx + 0.15f * 52, 1e-4f);
    EXPECT_EQ(records[1].y, cy);
    EXPECT_EQ(records[1].sx, 8);
    EXPECT_EQ(records[1].blue, 250);
    EXPECT_EQ(records[1].alpha, 0.5f);
    EXPECT_EQ(app->drawAlpha, 1.0f);  // draw state reset afterwards
    EXPECT_EQ(app->drawBlue, 255.0f);
}

// [SECTION] Screen elements

TEST_F(ControlsTest, ScreenElementsDrawAndNeverReportAPress) {
    // The button is held at a point inside both areas tested next, so their 0 doesn't come from a
    // miss.
    host.MouseDown(0, 100, 100);
    EXPECT_EQ(app->p_MouseIn(0, 0, 640, 480), 0);
    EXPECT_EQ(app->p_MouseIn_Centered(100, 100, 50, 50), 0);
    EXPECT_EQ(app->drawCount, 0);
    EXPECT_EQ(app->p_Touch(10, 20, 30, 40), 0);
    // The two-argument form takes the top edge and the width; the left edge of 84 and the height
    // of 24 are its own.
    EXPECT_EQ(app->p_Touch(200, 300), 0);
    EXPECT_EQ(app->p_Button(5, 16, 17, 2), 0);
    EXPECT_EQ(app->p_Button0(6, 18, 19, 3), 0);
    // With three arguments the image slot isn't taken from the caller: the record shows slot 97,
    // whereas the four-argument calls draw the slot they are given first.
    EXPECT_EQ(app->p_Button(16, 16, 0), 0);
    std::vector<DrawRecord> r = ReadRecords(app);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].kind, c_MyApp::KIND_RECT);
    EXPECT_EQ(r[0].sy, 40);
    EXPECT_EQ(r[1].x, 84);
    EXPECT_EQ(r[1].y, 200);
    EXPECT_EQ(r[1].sx, 300);
    EXPECT_EQ(r[1].sy, 24);
    EXPECT_EQ(r[2].kind, 5);
    EXPECT_EQ(r[2].frame, 2);
    EXPECT_EQ(r[3].kind, 6);
    EXPECT_EQ(r[4].kind, 97);
}

}  // namespace
