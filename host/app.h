// The application module: c_App (base of the game's application object) and its registration,
// the delegate that carries host events into the game and keeps the devices in step, the event
// codes, display modes and the vx_app_* functions and globals the game calls.
#pragma once

#include <vector>

#include "graphics/damage.h"
#include "runtime/runtime.h"

class VxGame;
class gxtkGraphics;
class gxtkAudio;
class c_InputDevice;

// Event codes of the host's KeyEvent / MouseEvent / TouchEvent / MotionEvent.
class c_VxGameEvent : public Object {
public:
    static constexpr int KeyDown = 1;
    static constexpr int KeyUp = 2;
    static constexpr int KeyChar = 3;
    static constexpr int MouseDown = 4;
    static constexpr int MouseUp = 5;
    static constexpr int MouseMove = 6;
    static constexpr int TouchDown = 7;
    static constexpr int TouchUp = 8;
    static constexpr int TouchMove = 9;
    static constexpr int MotionAccel = 10;
};

// Key codes with a lifecycle meaning.
constexpr int VX_KEY_BACK = 416;
constexpr int VX_KEY_CLOSE = 432;

class c_App : public Object {
public:
    c_App* m_new();  // registers this object as the application
    virtual int p_OnCreate() { return 0; }
    virtual int p_OnSuspend() { return 0; }
    virtual int p_OnResume() { return 0; }
    virtual int p_OnUpdate() { return 0; }
    virtual int p_OnRender() { return 0; }
    int p_OnResize() { return 0; }
    int p_OnLoading() { return 0; }
    int p_OnClose();  // ends the application
    int p_OnBack();   // ends the application
};

class VxGameDelegate : public Object {
public:
    virtual void StartGame() {}
    virtual void SuspendGame() {}
    virtual void ResumeGame() {}
    virtual void UpdateGame() {}
    virtual void RenderGame() {}
    virtual void KeyEvent(int, int) {}
    virtual void MouseEvent(int, int, float, float) {}
    virtual void TouchEvent(int, int, float, float) {}
    virtual void MotionEvent(int, int, float, float, float) {}
    virtual void DiscardGraphics() {}
    // Where the last RenderGame drew (device pixels): what the host presents. None: the window
    // already shows the frame, so nothing is presented.
    virtual std::vector<gxtkRect> DrawnRects() { return {}; }
    // The window lost its pixels: the next frame must be drawn whole.
    virtual void WindowDamaged() {}
};

// Routes host events to vx_app__app and the three devices it creates at start.
class c_GameDelegate : public VxGameDelegate {
public:
    gxtkGraphics* m__graphics = nullptr;
    gxtkAudio* m__audio = nullptr;
    c_InputDevice* m__input = nullptr;

    c_GameDelegate* m_new() { return this; }
    void StartGame() override;
    void SuspendGame() override;
    void ResumeGame() override;
    void UpdateGame() override;
    void RenderGame() override;
    void KeyEvent(int event, int data) override;
    void MouseEvent(int event, int data, float x, float y) override;
    void TouchEvent(int event, int data, float x, float y) override;
    void MotionEvent(int event, int data, float x, float y, float z) override;
    void DiscardGraphics() override;
    std::vector<gxtkRect> DrawnRects() override;
    void WindowDamaged() override;
    void mark() override;
};

// A distinct window size the display offers (pixels).
class c_DisplayMode : public Object {
public:
    int m_width = 0;
    int m_height = 0;
    c_DisplayMode* m_new(int width, int height);
    c_DisplayMode* m_new2() { return this; }
};

// [SECTION] Module globals (initial values set by vx_app_Init)
extern c_App* vx_app__app;
extern c_GameDelegate* vx_app__delegate;
extern VxGame* vx_app__game;
extern int vx_app__updateRate;
extern int vx_app__devWidth;
extern int vx_app__devHeight;
extern Array<c_DisplayMode*> vx_app__displayModes;
extern c_DisplayMode* vx_app__desktopMode;

void vx_app_Init();  // the module's part of vxInit: initial values, roots registered once

// [SECTION] Module functions
void vx_app_SetUpdateRate(int hertz);
int vx_app_UpdateRate();
int vx_app_Millisecs();
int vx_app_DeviceWidth();  // size as last validated, not the live window size
int vx_app_DeviceHeight();
void vx_app_ValidateDeviceWindow(bool notifyApp);
void vx_app_EnumDisplayModes();
Array<c_DisplayMode*> vx_app_DisplayModes();
c_DisplayMode* vx_app_DesktopMode();
String vx_app_LoadState();
bool vx_app_StateDamaged();  // the last load found a special file
void vx_app_SaveState(const String& state);  // result dropped; the GLFW program writes later
String vx_app_LoadString(const String& path);
void vx_app_OpenUrl(const String& url);
void vx_app_SetSwapInterval(int interval);
void vx_app_SetDeviceWindow(int width, int height, int flags);
void vx_app_ShowMouse();
void vx_app_HideMouse();
[[noreturn]] void vx_app_EndApp();  // status 0; only saves already handed over are written
