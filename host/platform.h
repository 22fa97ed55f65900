// VxPlatform: the GLFW 2.7-style window-system interface the desktop host is written against.
// Glfw3Platform implements it on GLFW 3 (glfw_platform.cpp); HeadlessPlatform (headless.h) fakes
// it with an injected clock and no window. One window at a time; callbacks carry no window.
#pragma once

#include <vector>

#include "graphics/damage.h"
#include "host/joystick.h"

// Window modes, window parameters, hints and enable tokens in the 2.7 numbering.
constexpr int VXGLFW_WINDOW = 0x10001;
constexpr int VXGLFW_FULLSCREEN = 0x10002;
constexpr int VXGLFW_OPENED = 0x20001;
constexpr int VXGLFW_ACTIVE = 0x20002;
constexpr int VXGLFW_REFRESH_RATE = 0x2000B;
constexpr int VXGLFW_WINDOW_NO_RESIZE = 0x20012;
constexpr int VXGLFW_MOUSE_CURSOR = 0x30001;
constexpr int VXGLFW_KEY_REPEAT = 0x30005;
constexpr int VXGLFW_AUTO_POLL_EVENTS = 0x30006;
constexpr int VXGLFW_RELEASE = 0;
constexpr int VXGLFW_PRESS = 1;

// The name of every window from its creation on, fullscreen included (task switchers show it);
// the host sets it again on each windowed reopen.
constexpr const char* VX_WINDOW_TITLE = "Lumaphase";

// 2.7 key codes of the special keys (printable keys keep their ASCII codes).
constexpr int VXGLFW_KEY_ESC = 257;
constexpr int VXGLFW_KEY_F1 = 258;
constexpr int VXGLFW_KEY_LAST = 325;

// One video mode in pixels and bits per colour channel.
struct VxVidMode {
    int width = 0;
    int height = 0;
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
};

typedef void (*VxKeyFun)(int key, int action);         // 2.7 key code, press or release
typedef void (*VxCharFun)(int character, int action);  // Unicode code point, press
typedef void (*VxMouseButtonFun)(int button, int action);
typedef void (*VxMousePosFun)(int x, int y);  // framebuffer pixels
typedef int (*VxWindowCloseFun)();            // 0 keeps the window open
typedef void (*VxWindowRefreshFun)();         // the window's contents were lost

class VxPlatform {
public:
    virtual ~VxPlatform() {}

    // [SECTION] Time
    virtual double GetTime() = 0;  // seconds since the platform started
    virtual void Sleep(double seconds) = 0;

    // [SECTION] Window
    virtual void OpenWindowHint(int target, int hint) = 0;
    virtual void OpenWindow(int width, int height, int red, int green, int blue, int alpha,
                            int depth, int stencil, int mode) = 0;
    virtual void CloseWindow() = 0;
    virtual int GetWindowParam(int param) = 0;                // VXGLFW_OPENED, VXGLFW_ACTIVE
    virtual void GetWindowSize(int* width, int* height) = 0;  // framebuffer pixels
    virtual void SetWindowPos(int x, int y) = 0;
    virtual void SetWindowTitle(const char* title) = 0;
    virtual void SwapBuffers() = 0;
    // True when the window keeps its back buffer from frame to frame and frames are presented by
    // PresentRegions instead of SwapBuffers. PresentRegions returns false when it could not keep
    // the back buffer this time (it swapped instead): the next frame must be drawn whole.
    virtual bool PresentsRegions() = 0;
    virtual bool PresentRegions(const std::vector<gxtkRect>& rects) = 0;
    virtual void SwapInterval(int interval) = 0;
    virtual void Enable(int token) = 0;
    virtual void Disable(int token) = 0;
    virtual VxVidMode GetDesktopMode() = 0;
    virtual std::vector<VxVidMode> GetVideoModes(int maxCount) = 0;

    // [SECTION] Events and input (callbacks run inside PollEvents / WaitEvents)
    virtual void PollEvents() = 0;
    virtual void WaitEvents() = 0;
    // Any thread: a WaitEvents blocked now, or the next one, returns.
    virtual void PostEmptyEvent() = 0;
    virtual int GetKey(int key) = 0;  // 2.7 key code -> VXGLFW_PRESS / VXGLFW_RELEASE
    virtual void GetMousePos(int* x, int* y) = 0;
    virtual void SetKeyCallback(VxKeyFun fun) = 0;
    virtual void SetCharCallback(VxCharFun fun) = 0;
    virtual void SetMouseButtonCallback(VxMouseButtonFun fun) = 0;
    virtual void SetMousePosCallback(VxMousePosFun fun) = 0;
    virtual void SetWindowCloseCallback(VxWindowCloseFun fun) = 0;
    virtual void SetWindowRefreshCallback(VxWindowRefreshFun fun) = 0;

    // [SECTION] Joysticks, 2.7 view over the source (joystick.h)
    virtual JoystickSource& Joysticks() = 0;
    bool JoystickPresent(int joy) { return Joysticks().Present(joy); }
    int GetJoystickPos(int joy, float* pos, int numAxes);
    int GetJoystickButtons(int joy, unsigned char* buttons, int numButtons);
};
