// The headless host: the desktop host (VxGlfwGame) on a platform with no window, GL or sound
// card. Its clock is injected, input is scripted, and tests run the game update by update
// (Step) or through the real main loop (RunPasses). No GL seam is installed, so the render
// device draws into the graphics module's null seam.
//
//   VxHeadlessGame host;  // 640 x 480, clock at 1000 ms
//   host.Start(vx_game_Init, vx_game_CreateApp);
//   host.KeyDown(KEY_RIGHT);  // held for ten updates
//   host.Step(10);
//   host.KeyUp(KEY_RIGHT);
//   // F4 ends the process, so it is pressed in a child; status 0: ended through vx_app_EndApp
//   VxHeadlessGame::ChildResult r = VxHeadlessGame::RunInChild([&] {
//       host.KeyHit(KEY_F4);
//       host.Step();
//   });
//   EXPECT_EQ(0, r.status);
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "host/app.h"
#include "host/host.h"
#include "host/platform.h"

// A window that exists only as fields; time moves only when told to (or by Sleep).
class HeadlessPlatform : public VxPlatform {
public:
    // [SECTION] State tests read and set
    double time = 1.0;  // seconds; never 0, which the schedule reads as "nothing scheduled"
    bool opened = false;
    bool active = true;
    bool fullscreen = false;
    int width = 640, height = 480;  // framebuffer pixels
    int x = 0, y = 0;
    std::string title;
    int swapInterval = 0;  // last interval applied
    bool cursorVisible = true;
    int windowsOpened = 0;
    int sleeps = 0;                        // Sleep calls
    int waits = 0;                         // WaitEvents calls
    int polls = 0;                         // PollEvents calls
    int emptyEvents = 0;                   // PostEmptyEvent calls
    int swaps = 0;                         // SwapBuffers calls
    bool presentsRegions = false;          // what PresentsRegions answers
    bool keepsPresented = true;            // what PresentRegions answers: back buffer kept
    std::vector<gxtkRect> presentedRects;  // rectangles of every PresentRegions call so far
    int mouseX = 0, mouseY = 0;
    std::set<int> heldKeys;  // 2.7 key codes GetKey reports pressed
    VxVidMode desktop;       // 1920 x 1080, 8 bits per channel
    std::vector<VxVidMode> videoModes;
    std::function<void()> onEvents;  // runs inside PollEvents / WaitEvents: the event pump
    FakeJoystickSource joysticks;
    VxKeyFun keyFun = nullptr;
    VxCharFun charFun = nullptr;
    VxMouseButtonFun mouseButtonFun = nullptr;
    VxMousePosFun mousePosFun = nullptr;
    VxWindowCloseFun closeFun = nullptr;
    VxWindowRefreshFun refreshFun = nullptr;

    HeadlessPlatform();

    double GetTime() override { return time; }
    void Sleep(double seconds) override;
    void OpenWindowHint(int, int) override {}
    void OpenWindow(int width, int height, int red, int green, int blue, int alpha, int depth,
                    int stencil, int mode) override;
    void CloseWindow() override { opened = false; }
    int GetWindowParam(int param) override;
    void GetWindowSize(int* w, int* h) override;
    void SetWindowPos(int wx, int wy) override { x = wx, y = wy; }
    void SetWindowTitle(const char* text) override { title = text; }
    void SwapBuffers() override { ++swaps; }
    bool PresentsRegions() override { return presentsRegions; }
    bool PresentRegions(const std::vector<gxtkRect>& rects) override {
        presentedRects.insert(presentedRects.end(), rects.begin(), rects.end());
        return keepsPresented;
    }
    void SwapInterval(int interval) override { swapInterval = interval; }
    void Enable(int token) override;
    void Disable(int token) override;
    VxVidMode GetDesktopMode() override { return desktop; }
    std::vector<VxVidMode> GetVideoModes(int maxCount) override;
    void PollEvents() override;
    void WaitEvents() override;
    void PostEmptyEvent() override { ++emptyEvents; }
    int GetKey(int key) override { return heldKeys.count(key) ? VXGLFW_PRESS : VXGLFW_RELEASE; }
    void GetMousePos(int* mx, int* my) override { *mx = mouseX, *my = mouseY; }
    void SetKeyCallback(VxKeyFun fun) override { keyFun = fun; }
    void SetCharCallback(VxCharFun fun) override { charFun = fun; }
    void SetMouseButtonCallback(VxMouseButtonFun fun) override { mouseButtonFun = fun; }
    void SetMousePosCallback(VxMousePosFun fun) override { mousePosFun = fun; }
    void SetWindowCloseCallback(VxWindowCloseFun fun) override { closeFun = fun; }
    void SetWindowRefreshCallback(VxWindowRefreshFun fun) override { refreshFun = fun; }
    JoystickSource& Joysticks() override { return joysticks; }
};

class VxHeadlessGame : public VxGlfwGame {
public:
    explicit VxHeadlessGame(int width = 640, int height = 480);

    // Everything Main does without GLFW: start-up, the first 640 x 480 window, StartGame.
    void Start(void (*gameInit)(), c_App* (*createApp)());
    // Opens the first window and starts a game whose delegate is already set (tests of the
    // host with their own delegate).
    void StartWithDelegate(VxGameDelegate* delegate);

    // [SECTION] Driving
    void Step(int updates = 1);  // each: the clock moves one update period, then UpdateGame
    void Render() { RenderGame(); }
    void RunPasses(int passes);  // passes of the real main loop; sleeping moves the clock
    void SetTimeMs(double ms) { platform_.time = ms / 1000.0; }
    void AdvanceMs(double ms) { platform_.time += ms / 1000.0; }
    double TimeMs() const { return platform_.time * 1000.0; }

    // [SECTION] Scripted input in host key codes (delivered at once, like events between updates)
    void KeyDown(int code) { KeyEvent(c_VxGameEvent::KeyDown, code); }
    void KeyUp(int code) { KeyEvent(c_VxGameEvent::KeyUp, code); }
    void KeyHit(int code);  // down then up: one hit, not held
    void KeyChar(int character) { KeyEvent(c_VxGameEvent::KeyChar, character); }
    void MouseMove(float x, float y) { MouseEvent(c_VxGameEvent::MouseMove, -1, x, y); }
    void MouseDown(int button, float x, float y) {
        MouseEvent(c_VxGameEvent::MouseDown, button, x, y);
    }
    void MouseUp(int button, float x, float y) { MouseEvent(c_VxGameEvent::MouseUp, button, x, y); }
    // A joystick as GLFW 3 reports it (device order and signs, hats separate); absent until set.
    void SetJoystick(int joy, const std::vector<float>& axes,
                     const std::vector<unsigned char>& buttons,
                     const std::vector<unsigned char>& hats = {});
    // A pad GLFW recognises, in its standard state.
    void SetGamepad(int joy, const GamepadState& state) {
        platform_.joysticks.SetGamepad(joy, state);
    }
    void RemoveJoystick(int joy) { platform_.joysticks.Remove(joy); }
    void SetDeviceSize(int width, int height) {
        platform_.width = width, platform_.height = height;
    }
    void SetFocus(bool focused);  // the window gains or loses focus; suspends or resumes
    void CloseButton() { OnWindowClose(); }
    void ExposeWindow() { WindowDamaged(); }  // the window was uncovered

    // [SECTION] Observation
    void OpenUrl(const String& url) override { openedUrls.push_back(url.ToUtf8()); }
    std::vector<std::string> openedUrls;
    HeadlessPlatform& Platform() { return platform_; }
    double NextUpdate() const { return _nextUpdate; }

    // Runs `body` in a forked child with standard output captured and standard input empty: the
    // status the child ended with (vx_app_EndApp gives 0, a runtime error 255), or STILL_RUNNING if
    // `body` returned.
    struct ChildResult {
        int status;
        std::string output;
    };
    static constexpr int STILL_RUNNING = -1000;
    static ChildResult RunInChild(const std::function<void()>& body);

private:
    HeadlessPlatform platform_;
};
