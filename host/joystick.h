// Joysticks: the GLFW-3-shaped source of raw readings and of recognised gamepads' standard states
// (a real GLFW 3 source lives with the GLFW platform; FakeJoystickSource serves tests and the
// headless host), a recognised gamepad recast as the classic pad, and the 2.7 view of a reading:
// axes in device order with Y (1) and V (5) negated, each hat appended as four buttons.
#pragma once

#include <map>
#include <vector>

constexpr int VX_JOYSTICK_SLOTS = 16;  // joystick indices 0..15

// One reading in GLFW 3 terms: axes in -1..1 (Y down positive), button and hat states.
struct JoystickReading {
    std::vector<float> axes;
    std::vector<unsigned char> buttons;  // 1 pressed
    std::vector<unsigned char> hats;     // GLFW 3 hat bits: up 1, right 2, down 4, left 8
};

// Standard gamepad layout, numbered as GLFW 3 numbers it (GLFW_GAMEPAD_BUTTON_*, _AXIS_*).
enum GamepadButton {
    VX_GAMEPAD_A,  // bottom face button (cross)
    VX_GAMEPAD_B,  // right face button (circle)
    VX_GAMEPAD_X,  // left face button (square)
    VX_GAMEPAD_Y,  // top face button (triangle)
    VX_GAMEPAD_LEFT_BUMPER,
    VX_GAMEPAD_RIGHT_BUMPER,
    VX_GAMEPAD_BACK,
    VX_GAMEPAD_START,
    VX_GAMEPAD_GUIDE,
    VX_GAMEPAD_LEFT_THUMB,
    VX_GAMEPAD_RIGHT_THUMB,
    VX_GAMEPAD_DPAD_UP,
    VX_GAMEPAD_DPAD_RIGHT,
    VX_GAMEPAD_DPAD_DOWN,
    VX_GAMEPAD_DPAD_LEFT,
    VX_GAMEPAD_BUTTON_COUNT
};
enum GamepadAxis {
    VX_GAMEPAD_LEFT_X,
    VX_GAMEPAD_LEFT_Y,
    VX_GAMEPAD_RIGHT_X,
    VX_GAMEPAD_RIGHT_Y,
    VX_GAMEPAD_LEFT_TRIGGER,
    VX_GAMEPAD_RIGHT_TRIGGER,
    VX_GAMEPAD_AXIS_COUNT
};

// A recognised gamepad's state (GLFWgamepadstate): buttons 1 pressed; sticks in -1..1 with y
// down positive; triggers from -1 (released) to 1 (fully pulled).
struct GamepadState {
    unsigned char buttons[VX_GAMEPAD_BUTTON_COUNT] = {};
    float axes[VX_GAMEPAD_AXIS_COUNT] = {};
};

class JoystickSource {
public:
    virtual ~JoystickSource() {}
    virtual bool Present(int joy) = 0;
    virtual JoystickReading Read(int joy) = 0;
    // The standard state of a joystick whose layout GLFW knows; false for any other joystick
    // (glfwJoystickIsGamepad, glfwGetGamepadState).
    virtual bool ReadGamepad(int joy, GamepadState* state) = 0;
};

// Joysticks set by hand; absent unless set. A joystick set with SetGamepad is a recognised
// gamepad: it reports `state` as its standard state and `raw` as its raw reading.
class FakeJoystickSource : public JoystickSource {
public:
    void Set(int joy, const JoystickReading& reading) { joysticks_[joy] = {reading, false, {}}; }
    void SetGamepad(int joy, const GamepadState& state, const JoystickReading& raw = {}) {
        joysticks_[joy] = {raw, true, state};
    }
    void Remove(int joy) { joysticks_.erase(joy); }
    bool Present(int joy) override { return joysticks_.count(joy) != 0; }
    JoystickReading Read(int joy) override;
    bool ReadGamepad(int joy, GamepadState* state) override;

private:
    struct Joystick {
        JoystickReading raw;
        bool gamepad;
        GamepadState state;
    };
    std::map<int, Joystick> joysticks_;
};

// A recognised gamepad in the shape of the classic pad that the 2.7 view and layout A were made
// for: axes left x, left y, both triggers on one axis (left pulls it to 1, right to -1), right y,
// right x; buttons A, B, X, Y, left and right shoulder, back, start, left and right stick press;
// the d-pad as one hat. The guide button is left out. The 2.7 view of it has 5 axes and
// 14 buttons, so the bottom face button is button 0 on every recognised pad.
JoystickReading vx_joystick_FromGamepad(const GamepadState& pad);

// The reading the 2.7 view is taken from: a recognised gamepad recast as the classic pad, any
// other joystick as it reports itself.
JoystickReading vx_joystick_Read(JoystickSource& source, int joy);

// 2.7 view: fill up to `max` entries, return how many were filled.
int vx_joystick_Axes27(const JoystickReading& reading, float* axes, int max);
int vx_joystick_Buttons27(const JoystickReading& reading, unsigned char* buttons, int max);
