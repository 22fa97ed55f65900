// Glfw3Platform: the 2.7-style platform on GLFW 3. One window at a time ("open" destroys the old
// window and creates the new one); OPENED = a window exists, ACTIVE = focused and not iconified;
// keys translated to the 2.7 numbering, REPEAT delivered as a press; sizes and cursor positions
// in framebuffer pixels; the close request handed to the host's callback and then cancelled.
#pragma once

#include "host/glx_regions.h"
#include "host/platform.h"

struct GLFWwindow;

// Joysticks read from GLFW 3 (hats reported separately, not as buttons); GLFW's gamepad
// mappings give the standard state of the pads it recognises.
class Glfw3JoystickSource : public JoystickSource {
public:
    bool Present(int joy) override;
    JoystickReading Read(int joy) override;
    bool ReadGamepad(int joy, GamepadState* state) override;
};

class Glfw3Platform : public VxPlatform {
public:
    bool Init();  // glfwInit with hats kept out of the button list
    void Terminate();

    double GetTime() override;
    void Sleep(double seconds) override;
    void OpenWindowHint(int target, int hint) override;
    void OpenWindow(int width, int height, int red, int green, int blue, int alpha, int depth,
                    int stencil, int mode) override;
    void CloseWindow() override;
    int GetWindowParam(int param) override;
    void GetWindowSize(int* width, int* height) override;
    void SetWindowPos(int x, int y) override;
    void SetWindowTitle(const char* title) override;
    void SwapBuffers() override;
    bool PresentsRegions() override { return regions_.Usable(); }
    bool PresentRegions(const std::vector<gxtkRect>& rects) override;
    void SwapInterval(int interval) override;
    void Enable(int token) override { SetToken(token, true); }
    void Disable(int token) override { SetToken(token, false); }
    VxVidMode GetDesktopMode() override;
    std::vector<VxVidMode> GetVideoModes(int maxCount) override;
    void PollEvents() override;
    void WaitEvents() override;
    void PostEmptyEvent() override;
    int GetKey(int key) override;
    void GetMousePos(int* x, int* y) override;
    void SetKeyCallback(VxKeyFun fun) override { keyFun_ = fun; }
    void SetCharCallback(VxCharFun fun) override { charFun_ = fun; }
    void SetMouseButtonCallback(VxMouseButtonFun fun) override { mouseButtonFun_ = fun; }
    void SetMousePosCallback(VxMousePosFun fun) override { mousePosFun_ = fun; }
    void SetWindowCloseCallback(VxWindowCloseFun fun) override { closeFun_ = fun; }
    void SetWindowRefreshCallback(VxWindowRefreshFun fun) override { refreshFun_ = fun; }
    JoystickSource& Joysticks() override { return joysticks_; }

private:
    static Glfw3Platform* From(GLFWwindow* window);
    static void OnKey3(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void OnChar3(GLFWwindow* window, unsigned int codePoint);
    static void OnMouseButton3(GLFWwindow* window, int button, int action, int mods);
    static void OnCursorPos3(GLFWwindow* window, double x, double y);
    static void OnClose3(GLFWwindow* window);
    static void OnRefresh3(GLFWwindow* window);
    static void OnFocus3(GLFWwindow* window, int focused);
    static void OnIconify3(GLFWwindow* window, int iconified);
    void SetToken(int token, bool on);
    void KnowSizes();
    void InstallRealGl();
    void ToFramebuffer(double x, double y, int* fbX, int* fbY);

    GLFWwindow* window_ = nullptr;
    // The size in framebuffer pixels, asked of the X server at most once between event polls
    // (each question is a round trip to the server).
    bool sizesKnown_ = false;
    int framebufferSize_[2] = {0, 0};
    // Focus and iconified, as the window's events last reported them.
    bool focused_ = false;
    bool iconified_ = false;
    int refreshRate_ = 0;  // hints for the next window
    bool resizable_ = true;
    bool keyRepeat_ = false;
    bool cursorVisible_ = true;
    bool glSeamInstalled_ = false;
    VxKeyFun keyFun_ = nullptr;
    VxCharFun charFun_ = nullptr;
    VxMouseButtonFun mouseButtonFun_ = nullptr;
    VxMousePosFun mousePosFun_ = nullptr;
    VxWindowCloseFun closeFun_ = nullptr;
    VxWindowRefreshFun refreshFun_ = nullptr;
    Glfw3JoystickSource joysticks_;
    GlxRegionPresenter regions_;
};
