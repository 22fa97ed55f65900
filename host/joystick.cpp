// The 2.7 view of a GLFW 3 joystick reading, a recognised gamepad recast as the classic pad, and
// the fake joystick source.
#include "host/joystick.h"

#include "host/platform.h"

namespace {

constexpr unsigned char HAT_UP = 1;
constexpr unsigned char HAT_RIGHT = 2;
constexpr unsigned char HAT_DOWN = 4;
constexpr unsigned char HAT_LEFT = 8;

// The classic pad's ten buttons, in its order.
constexpr GamepadButton CLASSIC_BUTTONS[] = {VX_GAMEPAD_A,           VX_GAMEPAD_B,
                                             VX_GAMEPAD_X,           VX_GAMEPAD_Y,
                                             VX_GAMEPAD_LEFT_BUMPER, VX_GAMEPAD_RIGHT_BUMPER,
                                             VX_GAMEPAD_BACK,        VX_GAMEPAD_START,
                                             VX_GAMEPAD_LEFT_THUMB,  VX_GAMEPAD_RIGHT_THUMB};

bool IsNegatedAxis(int axis) {
    // A recast gamepad has only axes 0 to 4, so its left Y is flipped while its right Y, at index
    // 3, keeps the device's sign.
    return axis == 1 || axis == 5;
}

// A trigger axis (-1 released .. 1 fully pulled) as a pull of 0..1.
float TriggerPull(float axis) {
    // Maps -1 to 0, 0 to 0.5 and 1 to 1.
    return (axis + 1.0f) / 2.0f;
}

unsigned char DpadHat(const GamepadState& pad) {
    // The directions are tested independently, so diagonals combine: up and right together give 1
    // | 2 = 3.
    unsigned char hat = 0;
    if (pad.buttons[VX_GAMEPAD_DPAD_UP]) hat |= HAT_UP;
    if (pad.buttons[VX_GAMEPAD_DPAD_RIGHT]) hat |= HAT_RIGHT;
    if (pad.buttons[VX_GAMEPAD_DPAD_DOWN]) hat |= HAT_DOWN;
    if (pad.buttons[VX_GAMEPAD_DPAD_LEFT]) hat |= HAT_LEFT;
    return hat;
}

}  // namespace

JoystickReading FakeJoystickSource::Read(int joy) {
    // Uses find because operator[] would insert an entry and make an absent joystick present. An
    // absent one reads as empty: no axes, buttons or hats.
    auto it = joysticks_.find(joy);
    return it == joysticks_.end() ? JoystickReading() : it->second.raw;
}

bool FakeJoystickSource::ReadGamepad(int joy, GamepadState* state) {
    auto it = joysticks_.find(joy);
    // On false the caller's state is left untouched.
    if (it == joysticks_.end() || !it->second.gamepad) return false;
    *state = it->second.state;
    return true;
}

JoystickReading vx_joystick_FromGamepad(const GamepadState& pad) {
    const float* axes = pad.axes;
    JoystickReading reading;
    // Each trigger becomes a pull of 0 to 1 before the subtraction, which keeps the shared axis in
    // -1 to 1: left full and right released gives 1 - 0 = 1, and two equal pulls cancel to 0.
    // Stick Y stays down positive here; vx_joystick_Axes27 does the negating.
    reading.axes = {
        axes[VX_GAMEPAD_LEFT_X], axes[VX_GAMEPAD_LEFT_Y],
        TriggerPull(axes[VX_GAMEPAD_LEFT_TRIGGER]) - TriggerPull(axes[VX_GAMEPAD_RIGHT_TRIGGER]),
        axes[VX_GAMEPAD_RIGHT_Y], axes[VX_GAMEPAD_RIGHT_X]};
    // A button's place in CLASSIC_BUTTONS becomes its index in the reading, so reordering the
    // table renumbers the buttons.
    for (GamepadButton button : CLASSIC_BUTTONS)
        reading.buttons.push_back(pad.buttons[button] ? 1 : 0);
    // The hat is present even when centred, so the d-pad keeps buttons 10 to 13 in the 2.7 view.
    reading.hats = {DpadHat(pad)};
    return reading;
}

JoystickReading vx_joystick_Read(JoystickSource& source, int joy) {
    GamepadState pad;
    return source.ReadGamepad(joy, &pad) ? vx_joystick_FromGamepad(pad) : source.Read(joy);
}

int vx_joystick_Axes27(const JoystickReading& reading, float* axes, int max) {
    int n = 0;
    // Entries past the returned count are not written.
    for (; n < max && n < static_cast<int>(reading.axes.size()); ++n)
        axes[n] = IsNegatedAxis(n) ? -reading.axes[n] : reading.axes[n];
    return n;
}

int vx_joystick_Buttons27(const JoystickReading& reading, unsigned char* buttons, int max) {
    std::vector<unsigned char> all(reading.buttons);
    for (unsigned char hat : reading.hats) {
        // The order is left, up, right, down, not the order of the hat bits. With ten real buttons
        // and a hat of 3 (up and right), buttons 11 and 12 are pressed.
        all.push_back((hat & HAT_LEFT) != 0);
        all.push_back((hat & HAT_UP) != 0);
        all.push_back((hat & HAT_RIGHT) != 0);
        all.push_back((hat & HAT_DOWN) != 0);
    }
    int n = 0;
    // The limit applies after the hats are appended, so a small max drops hat directions before
    // real buttons.
    for (; n < max && n < static_cast<int>(all.size()); ++n) buttons[n] = all[n] ? 1 : 0;
    return n;
}

int VxPlatform::GetJoystickPos(int joy, float* pos, int numAxes) {
    if (!JoystickPresent(joy)) return 0;
    return vx_joystick_Axes27(vx_joystick_Read(Joysticks(), joy), pos, numAxes);
}

int VxPlatform::GetJoystickButtons(int joy, unsigned char* buttons, int numButtons) {
    if (!JoystickPresent(joy)) return 0;
    return vx_joystick_Buttons27(vx_joystick_Read(Joysticks(), joy), buttons, numButtons);
}
