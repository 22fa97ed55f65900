// The 2.7 view of a GLFW 3 joystick reading, and the fake joystick source.
#include "host/joystick.h"

#include "host/platform.h"

namespace {

constexpr unsigned char kHatUp = 1;
constexpr unsigned char kHatRight = 2;
constexpr unsigned char kHatDown = 4;
constexpr unsigned char kHatLeft = 8;

bool IsNegatedAxis(int axis) {
    return axis == 1 || axis == 5;
}

}  // namespace

JoystickReading FakeJoystickSource::Read(int joy) {
    auto it = joysticks_.find(joy);
    return it == joysticks_.end() ? JoystickReading() : it->second;
}

int vx_joystick_Axes27(const JoystickReading& reading, float* axes, int max) {
    int n = 0;
    for (; n < max && n < static_cast<int>(reading.axes.size()); ++n)
        axes[n] = IsNegatedAxis(n) ? -reading.axes[n] : reading.axes[n];
    return n;
}

int vx_joystick_Buttons27(const JoystickReading& reading, unsigned char* buttons, int max) {
    std::vector<unsigned char> all(reading.buttons);
    for (unsigned char hat : reading.hats) {
        all.push_back((hat & kHatLeft) != 0);
        all.push_back((hat & kHatUp) != 0);
        all.push_back((hat & kHatRight) != 0);
        all.push_back((hat & kHatDown) != 0);
    }
    int n = 0;
    for (; n < max && n < static_cast<int>(all.size()); ++n) buttons[n] = all[n] ? 1 : 0;
    return n;
}

int VxPlatform::GetJoystickPos(int joy, float* pos, int numAxes) {
    if (!JoystickPresent(joy)) return 0;
    return vx_joystick_Axes27(Joysticks().Read(joy), pos, numAxes);
}

int VxPlatform::GetJoystickButtons(int joy, unsigned char* buttons, int numButtons) {
    if (!JoystickPresent(joy)) return 0;
    return vx_joystick_Buttons27(Joysticks().Read(joy), buttons, numButtons);
}
