// VxGlfwGame::PollJoystick: the first four present joysticks become units 0..3, and one unit's
// 2.7 reading is mapped onto two sticks and 32 buttons by one of two controller layouts.
#include "host/host.h"
#include "host/platform.h"

namespace {

constexpr int UNITS = 4;
constexpr int MAX_AXES = 6;
constexpr int MAX_BUTTONS = 32;
constexpr int MAPPED_BUTTONS = 14;

// Axis codes: low four bits pick the source, upper bits the transform.
constexpr int SOURCE_MASK = 0x0F;
constexpr int HALF_UP = 0x10;      // (axis + 1) / 2
constexpr int HALF_DOWN = 0x20;    // (1 - axis) / 2
constexpr int NEGATED = 0x40;      // -axis
constexpr int FROM_BUTTON = 0x80;  // 1 if the button is pressed

struct Layout {
    int axisCodes[6];                // s0..s5: joyx[0], joyy[0], joyz[0], joyx[1], joyy[1], joyz[1]
    int buttonList[MAPPED_BUTTONS];  // reported button per runtime button; negative from the end
};

constexpr Layout LAYOUT_A = {{0, 1, 2, 4, 0x43, 0x42},
                             {0, 1, 2, 3, 4, 5, 6, 7, -4, -3, -2, -1, 8, 9}};
constexpr Layout LAYOUT_B = {{0, 1, 0x86, 2, 0x43, 0x87},
                             {1, 2, 0, 3, 4, 5, 8, 9, -4, -3, -2, -1, 10, 11}};

struct Reading {
    float axes[MAX_AXES] = {};
    unsigned char buttons[MAX_BUTTONS] = {};
    int numAxes = 0;
    int numButtons = 0;

    bool Pressed(int index) const {
        if (index < 0) index += numButtons;
        return index >= 0 && index < numButtons && buttons[index] != 0;
    }
};

float StickValue(const Reading& reading, int code) {
    int n = code & SOURCE_MASK;
    float axis = n < MAX_AXES ? reading.axes[n] : 0.0f;
    if (code & FROM_BUTTON) return reading.Pressed(n) ? 1.0f : 0.0f;
    if (code & NEGATED) return -axis;
    if (code & HALF_DOWN) return (1.0f - axis) / 2.0f;
    if (code & HALF_UP) return (axis + 1.0f) / 2.0f;
    return axis;
}

}  // namespace

void VxGlfwGame::AssignJoysticks() {
    int unit = 0;
    for (int joy = 0; joy < VX_JOYSTICK_SLOTS && unit < UNITS; ++joy) {
        if (_platform->JoystickPresent(joy)) _joystickOfPort[unit++] = joy;
    }
    for (; unit < UNITS; ++unit) _joystickOfPort[unit] = -1;
}

bool VxGlfwGame::PollJoystick(int port, Array<float> joyx, Array<float> joyy, Array<float> joyz,
                              Array<bool> buttons) {
    if (port == 0) AssignJoysticks();
    if (port < 0 || port >= UNITS || _joystickOfPort[port] < 0) return false;
    int joy = _joystickOfPort[port];
    Reading reading;
    reading.numAxes = _platform->GetJoystickPos(joy, reading.axes, MAX_AXES);
    reading.numButtons = _platform->GetJoystickButtons(joy, reading.buttons, MAX_BUTTONS);
    const Layout& layout =
        (reading.numAxes == 5 && reading.numButtons == MAPPED_BUTTONS) ? LAYOUT_A : LAYOUT_B;
    float s[6];
    for (int i = 0; i < 6; ++i) s[i] = StickValue(reading, layout.axisCodes[i]);
    joyx[0] = s[0], joyy[0] = s[1], joyz[0] = s[2];
    joyx[1] = s[3], joyy[1] = s[4], joyz[1] = s[5];
    for (int i = 0; i < buttons.Length(); ++i) buttons[i] = false;
    for (int i = 0; i < MAPPED_BUTTONS && i < buttons.Length(); ++i)
        buttons[i] = reading.Pressed(layout.buttonList[i]);
    return true;
}
