// Joysticks: the GLFW-3-shaped source of raw readings (a real GLFW 3 source lives with the GLFW
// platform; FakeJoystickSource serves tests and the headless host) and the 2.7 view of a reading:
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

class JoystickSource {
public:
    virtual ~JoystickSource() {}
    virtual bool Present(int joy) = 0;
    virtual JoystickReading Read(int joy) = 0;
};

// Joysticks set by hand; absent unless set.
class FakeJoystickSource : public JoystickSource {
public:
    void Set(int joy, const JoystickReading& reading) { joysticks_[joy] = reading; }
    void Remove(int joy) { joysticks_.erase(joy); }
    bool Present(int joy) override { return joysticks_.count(joy) != 0; }
    JoystickReading Read(int joy) override;

private:
    std::map<int, JoystickReading> joysticks_;
};

// 2.7 view: fill up to `max` entries, return how many were filled.
int vx_joystick_Axes27(const JoystickReading& reading, float* axes, int max);
int vx_joystick_Buttons27(const JoystickReading& reading, unsigned char* buttons, int max);
