// Glfw3Platform: the 2.7-style window-system calls implemented on GLFW 3.
#include "host/glfw_platform.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "graphics/glseam.h"
#include "host/keys.h"

// [SECTION] Joysticks

static_assert(VX_GAMEPAD_A == GLFW_GAMEPAD_BUTTON_A && VX_GAMEPAD_B == GLFW_GAMEPAD_BUTTON_B &&
                  VX_GAMEPAD_X == GLFW_GAMEPAD_BUTTON_X && VX_GAMEPAD_Y == GLFW_GAMEPAD_BUTTON_Y &&
                  VX_GAMEPAD_LEFT_BUMPER == GLFW_GAMEPAD_BUTTON_LEFT_BUMPER &&
                  VX_GAMEPAD_RIGHT_BUMPER == GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER &&
                  VX_GAMEPAD_BACK == GLFW_GAMEPAD_BUTTON_BACK &&
                  VX_GAMEPAD_START == GLFW_GAMEPAD_BUTTON_START &&
                  VX_GAMEPAD_GUIDE == GLFW_GAMEPAD_BUTTON_GUIDE &&
                  VX_GAMEPAD_LEFT_THUMB == GLFW_GAMEPAD_BUTTON_LEFT_THUMB &&
                  VX_GAMEPAD_RIGHT_THUMB == GLFW_GAMEPAD_BUTTON_RIGHT_THUMB &&
                  VX_GAMEPAD_DPAD_UP == GLFW_GAMEPAD_BUTTON_DPAD_UP &&
                  VX_GAMEPAD_DPAD_RIGHT == GLFW_GAMEPAD_BUTTON_DPAD_RIGHT &&
                  VX_GAMEPAD_DPAD_DOWN == GLFW_GAMEPAD_BUTTON_DPAD_DOWN &&
                  VX_GAMEPAD_DPAD_LEFT == GLFW_GAMEPAD_BUTTON_DPAD_LEFT &&
                  VX_GAMEPAD_BUTTON_COUNT == GLFW_GAMEPAD_BUTTON_LAST + 1,
              "gamepad buttons numbered as GLFW numbers them");
// ReadGamepad copies axes by index without translating, so a numbering that differed has to stop
// the build here.
static_assert(VX_GAMEPAD_LEFT_X == GLFW_GAMEPAD_AXIS_LEFT_X &&
                  VX_GAMEPAD_LEFT_Y == GLFW_GAMEPAD_AXIS_LEFT_Y &&
                  VX_GAMEPAD_RIGHT_X == GLFW_GAMEPAD_AXIS_RIGHT_X &&
                  VX_GAMEPAD_RIGHT_Y == GLFW_GAMEPAD_AXIS_RIGHT_Y &&
                  VX_GAMEPAD_LEFT_TRIGGER == GLFW_GAMEPAD_AXIS_LEFT_TRIGGER &&
                  VX_GAMEPAD_RIGHT_TRIGGER == GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER &&
                  VX_GAMEPAD_AXIS_COUNT == GLFW_GAMEPAD_AXIS_LAST + 1,
              "gamepad axes numbered as GLFW numbers them");

bool Glfw3JoystickSource::Present(int joy) {
    return glfwJoystickPresent(joy) == GLFW_TRUE;
}

// The arrays belong to GLFW and are valid only for a limited time, so their contents are copied.
// Each getter overwrites count, which is why every assign comes before the next getter. A null
// array, as for an absent joystick, leaves its list empty.
JoystickReading Glfw3JoystickSource::Read(int joy) {
    JoystickReading reading;
    int count = 0;
    const float* axes = glfwGetJoystickAxes(joy, &count);
    if (axes) reading.axes.assign(axes, axes + count);
    const unsigned char* buttons = glfwGetJoystickButtons(joy, &count);
    if (buttons) reading.buttons.assign(buttons, buttons + count);
    const unsigned char* hats = glfwGetJoystickHats(joy, &count);
    if (hats) reading.hats.assign(hats, hats + count);
    return reading;
}

// Gives true only for a joystick that has a gamepad mapping and is still connected; on false the
// caller's state is left untouched.
bool Glfw3JoystickSource::ReadGamepad(int joy, GamepadState* state) {
    GLFWgamepadstate pad;
    if (!glfwJoystickIsGamepad(joy) || !glfwGetGamepadState(joy, &pad)) return false;
    for (int i = 0; i < VX_GAMEPAD_BUTTON_COUNT; ++i)
        state->buttons[i] = pad.buttons[i] == GLFW_PRESS;
    for (int i = 0; i < VX_GAMEPAD_AXIS_COUNT; ++i) state->axes[i] = pad.axes[i];
    return true;
}

// [SECTION] Start, time

// The render device talks to real OpenGL once a context exists; the seam is never freed.
void Glfw3Platform::InstallRealGl() {
    // OpenWindow comes here for every window it creates; the flag keeps reopening from allocating
    // another seam.
    if (glSeamInstalled_) return;
    vx_gl_set(new RealGlSeam());
    glSeamInstalled_ = true;
}

bool Glfw3Platform::Init() {
    // The hint works only if set before glfwInit. Without it GLFW appends four buttons per hat to
    // the button list, so a pad with 10 buttons and one hat would report 14, while Read already
    // delivers hats separately.
    glfwInitHint(GLFW_JOYSTICK_HAT_BUTTONS, GLFW_FALSE);
    return glfwInit() == GLFW_TRUE;
}

void Glfw3Platform::Terminate() {
    // glfwTerminate destroys any window still open, so the pointer must not outlive it.
    window_ = nullptr;
    glfwTerminate();
}

double Glfw3Platform::GetTime() {
    return glfwGetTime();
}

void Glfw3Platform::Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// [SECTION] Window

void Glfw3Platform::OpenWindowHint(int target, int hint) {
    // Hints are kept in members rather than passed straight to GLFW, because OpenWindow resets
    // GLFW's own hints first. The second one is negative: 0 for "no resize" means resizable. Other
    // targets are ignored.
    if (target == VXGLFW_REFRESH_RATE) refreshRate_ = hint;
    if (target == VXGLFW_WINDOW_NO_RESIZE) resizable_ = hint == 0;
}

void Glfw3Platform::OpenWindow(int width, int height, int red, int green, int blue, int alpha,
                               int depth, int stencil, int mode) {
    CloseWindow();
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_RED_BITS, red);
    glfwWindowHint(GLFW_GREEN_BITS, green);
    glfwWindowHint(GLFW_BLUE_BITS, blue);
    glfwWindowHint(GLFW_ALPHA_BITS, alpha);
    glfwWindowHint(GLFW_DEPTH_BITS, depth);
    glfwWindowHint(GLFW_STENCIL_BITS, stencil);
    // A rate of 0 or less leaves the choice to GLFW; the value matters only for a fullscreen
    // window.
    glfwWindowHint(GLFW_REFRESH_RATE, refreshRate_ > 0 ? refreshRate_ : GLFW_DONT_CARE);
    glfwWindowHint(GLFW_RESIZABLE, resizable_ ? GLFW_TRUE : GLFW_FALSE);
    GLFWmonitor* monitor = mode == VXGLFW_FULLSCREEN ? glfwGetPrimaryMonitor() : nullptr;
    window_ = glfwCreateWindow(width, height, VX_WINDOW_TITLE, monitor, nullptr);
    // After a failure window_ stays null: GetWindowParam then reports the window as not opened,
    // which ends the host's main loop.
    if (!window_) return;
    // The static callbacks find their object through this pointer, so it is set before they are
    // registered.
    glfwSetWindowUserPointer(window_, this);
    glfwMakeContextCurrent(window_);
    if (monitor) glfwFocusWindow(window_);  // GLFW focuses only new windowed windows by itself
    glfwSetKeyCallback(window_, OnKey3);
    glfwSetCharCallback(window_, OnChar3);
    glfwSetMouseButtonCallback(window_, OnMouseButton3);
    glfwSetCursorPosCallback(window_, OnCursorPos3);
    glfwSetWindowCloseCallback(window_, OnClose3);
    glfwSetWindowRefreshCallback(window_, OnRefresh3);
    glfwSetWindowFocusCallback(window_, OnFocus3);
    glfwSetWindowIconifyCallback(window_, OnIconify3);
    // The cached size belonged to the previous window. Focus and iconify callbacks report only
    // changes, so the starting values are read here.
    sizesKnown_ = false;
    focused_ = glfwGetWindowAttrib(window_, GLFW_FOCUSED) != 0;
    iconified_ = glfwGetWindowAttrib(window_, GLFW_ICONIFIED) != 0;
    // Cursor mode belongs to a GLFW window, so the remembered choice is applied again to the new
    // one.
    SetToken(VXGLFW_MOUSE_CURSOR, cursorVisible_);
    InstallRealGl();
    // Runs last because the presenter queries extensions, which needs the context made current
    // above.
    regions_.Open(window_);
}

void Glfw3Platform::CloseWindow() {
    // The presenter drops its copy function before the window it refers to is destroyed. With no
    // window open the whole method is harmless, so OpenWindow can call it after the host already
    // has.
    regions_.Close();
    if (window_) glfwDestroyWindow(window_);
    window_ = nullptr;
}

int Glfw3Platform::GetWindowParam(int param) {
    if (!window_) return 0;
    // Opened means that a window exists and its close flag is clear; OnClose3 decides whether that
    // flag survives a close request.
    if (param == VXGLFW_OPENED) return !glfwWindowShouldClose(window_);
    if (param == VXGLFW_ACTIVE) return focused_ && !iconified_;
    return 0;
}

// Both results are 0 without a window. Otherwise they are framebuffer pixels from the cache, so
// asking for width and height separately costs one query per pass.
void Glfw3Platform::GetWindowSize(int* width, int* height) {
    *width = *height = 0;
    if (!window_) return;
    KnowSizes();
    *width = framebufferSize_[0];
    *height = framebufferSize_[1];
}

void Glfw3Platform::SetWindowPos(int x, int y) {
    if (window_) glfwSetWindowPos(window_, x, y);
}

void Glfw3Platform::SetWindowTitle(const char* title) {
    if (window_) glfwSetWindowTitle(window_, title);
}

void Glfw3Platform::SwapBuffers() {
    if (window_) glfwSwapBuffers(window_);
}

void Glfw3Platform::SwapInterval(int interval) {
    if (window_) glfwSwapInterval(interval);
}

// Key repeat is only a flag that OnKey3 reads. Cursor visibility is remembered even with no window
// open, and OpenWindow applies it later.
void Glfw3Platform::SetToken(int token, bool on) {
    if (token == VXGLFW_KEY_REPEAT) keyRepeat_ = on;
    if (token != VXGLFW_MOUSE_CURSOR) return;  // events are never polled automatically
    cursorVisible_ = on;
    if (window_)
        glfwSetInputMode(window_, GLFW_CURSOR, on ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
}

namespace {

VxVidMode FromGlfw(const GLFWvidmode& mode) {
    VxVidMode result;
    result.width = mode.width;
    result.height = mode.height;
    result.redBits = mode.redBits;
    result.greenBits = mode.greenBits;
    result.blueBits = mode.blueBits;
    return result;
}

}  // namespace

VxVidMode Glfw3Platform::GetDesktopMode() {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    // With no monitor, or no mode for it, the caller gets a default-constructed VxVidMode.
    return mode ? FromGlfw(*mode) : VxVidMode();
}

std::vector<VxVidMode> Glfw3Platform::GetVideoModes(int maxCount) {
    std::vector<VxVidMode> result;
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    int count = 0;
    // GLFW owns this list, hence the copies. If there is no monitor the pointer stays null and the
    // result is empty; otherwise at most maxCount modes are returned.
    const GLFWvidmode* modes = monitor ? glfwGetVideoModes(monitor, &count) : nullptr;
    for (int i = 0; modes && i < count && i < maxCount; ++i) result.push_back(FromGlfw(modes[i]));
    return result;
}

// [SECTION] Events and input

void Glfw3Platform::PollEvents() {
    glfwPollEvents();
    // The events just handled may include a resize, so the next reader of the size has to ask
    // again.
    sizesKnown_ = false;
}

void Glfw3Platform::WaitEvents() {
    glfwWaitEvents();
    sizesKnown_ = false;
}

void Glfw3Platform::PostEmptyEvent() {
    glfwPostEmptyEvent();
}

// The X server is asked once between two event polls: the size holds for one pass of the loop.
void Glfw3Platform::KnowSizes() {
    if (sizesKnown_) return;
    glfwGetFramebufferSize(window_, &framebufferSize_[0], &framebufferSize_[1]);
    sizesKnown_ = true;
}

bool Glfw3Platform::PresentRegions(const std::vector<gxtkRect>& rects) {
    // True here tells the host that no frame was lost, so it does not mark the window damaged.
    if (!window_) return true;
    KnowSizes();
    // Passes the size this pass has been working with; the presenter asks for the current one
    // itself and swaps instead of copying if they differ.
    return regions_.Present(rects, framebufferSize_[0], framebufferSize_[1]);
}

// A key without a GLFW 3 counterpart, or any key while no window is open, counts as released.
int Glfw3Platform::GetKey(int key) {
    int key3 = vx_glfw_KeyTo3(key);
    if (!window_ || key3 < 0) return VXGLFW_RELEASE;
    return glfwGetKey(window_, key3) == GLFW_PRESS ? VXGLFW_PRESS : VXGLFW_RELEASE;
}

// GLFW gives cursor positions in screen coordinates, which differ from pixels on a scaled display.
// With a window 640 wide and a framebuffer 1280 wide, x = 100.5 becomes 201. A window size of 0
// falls back to a scale of 1 to avoid dividing by zero. Rounding down keeps a position just left
// of the window negative: at scale 1, -0.5 becomes -1, where a plain cast would give 0.
void Glfw3Platform::ToFramebuffer(double x, double y, int* fbX, int* fbY) {
    int winW = 0, winH = 0;
    glfwGetWindowSize(window_, &winW, &winH);
    KnowSizes();
    const int fbW = framebufferSize_[0], fbH = framebufferSize_[1];
    double sx = winW > 0 ? static_cast<double>(fbW) / winW : 1.0;
    double sy = winH > 0 ? static_cast<double>(fbH) / winH : 1.0;
    *fbX = static_cast<int>(std::floor(x * sx));
    *fbY = static_cast<int>(std::floor(y * sy));
}

void Glfw3Platform::GetMousePos(int* x, int* y) {
    *x = *y = 0;
    if (!window_) return;
    double cx = 0, cy = 0;
    glfwGetCursorPos(window_, &cx, &cy);
    ToFramebuffer(cx, cy, x, y);
}

Glfw3Platform* Glfw3Platform::From(GLFWwindow* window) {
    return static_cast<Glfw3Platform*>(glfwGetWindowUserPointer(window));
}

void Glfw3Platform::OnKey3(GLFWwindow* window, int key, int, int action, int) {
    Glfw3Platform* self = From(window);
    // The 2.7-style callback knows only press and release, so a repeat becomes another press when
    // key repeat is on and is dropped otherwise.
    if (action == GLFW_REPEAT) {
        if (!self->keyRepeat_) return;
        action = GLFW_PRESS;
    }
    int key27 = vx_glfw_KeyFrom3(key);
    // A translated key of 0 means there is no 2.7 equivalent, and the host hears nothing of it.
    if (key27 != 0 && self->keyFun_)
        self->keyFun_(key27, action == GLFW_PRESS ? VXGLFW_PRESS : VXGLFW_RELEASE);
}

void Glfw3Platform::OnChar3(GLFWwindow* window, unsigned int codePoint) {
    Glfw3Platform* self = From(window);
    // GLFW 3 reports characters without an action; a press is supplied because the host's OnChar
    // ignores anything else.
    if (self->charFun_) self->charFun_(static_cast<int>(codePoint), VXGLFW_PRESS);
}

void Glfw3Platform::OnMouseButton3(GLFWwindow* window, int button, int action, int) {
    Glfw3Platform* self = From(window);
    if (self->mouseButtonFun_)
        self->mouseButtonFun_(button, action == GLFW_PRESS ? VXGLFW_PRESS : VXGLFW_RELEASE);
}

void Glfw3Platform::OnCursorPos3(GLFWwindow* window, double x, double y) {
    Glfw3Platform* self = From(window);
    int fbX = 0, fbY = 0;
    // Converted the same way as in GetMousePos, so move events and button events share one
    // coordinate system.
    self->ToFramebuffer(x, y, &fbX, &fbY);
    if (self->mousePosFun_) self->mousePosFun_(fbX, fbY);
}

// The host decides: a 0 from its callback keeps the window open.
void Glfw3Platform::OnClose3(GLFWwindow* window) {
    Glfw3Platform* self = From(window);
    // GLFW sets the close flag before calling this. A nonzero answer, or no callback at all,
    // leaves it set, and GetWindowParam then reports the window as closed.
    if (self->closeFun_ && self->closeFun_() == 0) glfwSetWindowShouldClose(window, GLFW_FALSE);
}

void Glfw3Platform::OnFocus3(GLFWwindow* window, int focused) {
    // Only recorded here: the host reads it through GetWindowParam once event handling has
    // returned, and suspends or resumes there.
    From(window)->focused_ = focused != 0;
}

void Glfw3Platform::OnIconify3(GLFWwindow* window, int iconified) {
    From(window)->iconified_ = iconified != 0;
}

void Glfw3Platform::OnRefresh3(GLFWwindow* window) {
    Glfw3Platform* self = From(window);
    // Runs inside event polling, so the host marks the damage now and redraws on a later pass.
    if (self->refreshFun_) self->refreshFun_();
}
