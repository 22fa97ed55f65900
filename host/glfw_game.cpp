// VxGlfwGame: the desktop host over a VxPlatform. The main loop and its fixed-rate update
// schedule, the focus check, window (re)opening and display modes, the platform callbacks that
// feed key, character, mouse and close events into the dispatch, and joystick polling.
#include "graphics/device.h"
#include "host/app.h"
#include "host/host.h"
#include "host/platform.h"

VxGlfwGame* VxGlfwGame::_glfwGame = nullptr;

namespace {

constexpr int FIRST_WIDTH = 640;
constexpr int FIRST_HEIGHT = 480;
constexpr int MAX_MODES = 1024;

void KeyCallback(int key, int action) {
    VxGlfwGame::_glfwGame->OnKey(key, action);
}
void CharCallback(int character, int action) {
    VxGlfwGame::_glfwGame->OnChar(character, action);
}
void MouseButtonCallback(int button, int action) {
    VxGlfwGame::_glfwGame->OnMouseButton(button, action);
}
void MousePosCallback(int x, int y) {
    VxGlfwGame::_glfwGame->OnMousePos(x, y);
}
int WindowCloseCallback() {
    return VxGlfwGame::_glfwGame->OnWindowClose();
}
void WindowRefreshCallback() {
    VxGlfwGame::_glfwGame->WindowDamaged();
}

}  // namespace

VxGlfwGame::VxGlfwGame(VxPlatform* platform) : _platform(platform) {
    _glfwGame = this;
}

VxGlfwGame::~VxGlfwGame() {
    if (_glfwGame == this) _glfwGame = nullptr;
}

void VxGlfwGame::SetUpdateRate(int hertz) {
    _updateRate = hertz;
    if (hertz != 0) _updatePeriod = 1.0 / hertz;
    _nextUpdate = 0;
}

int VxGlfwGame::Millisecs() {
    return static_cast<int>(_platform->GetTime() * 1000.0);
}

// [SECTION] Main loop

void VxGlfwGame::Run() {
    SetGlfwWindow(FIRST_WIDTH, FIRST_HEIGHT, 8, 8, 8, 0, 0, 0, false);
    StartGame();
    while (_platform->GetWindowParam(VXGLFW_OPENED)) RunPass();
}

// A suspended game blocks until the next event, except when the window lost the frame just
// presented (its size changed around it): the frame that repairs the window comes first.
void VxGlfwGame::RunPass() {
    RenderGame();
    const bool frameShown = PresentFrame();
    SleepUntilNextUpdate();
    if (_suspended && frameShown) {
        _platform->WaitEvents();
    } else {
        _platform->PollEvents();
    }
    if (_endRequested) {
        EndOnRequest();
        return;
    }
    CheckFocus();
    if (_suspended) return;
    if (_updateRate == 0) {
        UpdateGame();
        return;
    }
    RunScheduledUpdates();
}

// A frame that drew nothing is not presented: the window keeps showing the previous one. A
// present that swapped instead of copying leaves the back buffer undefined, so the next frame
// must be drawn whole; false then: the window may not show the frame.
bool VxGlfwGame::PresentFrame() {
    const std::vector<gxtkRect> rects = DrawnRects();
    if (rects.empty()) return true;
    if (!_platform->PresentsRegions()) {
        _platform->SwapBuffers();
    } else if (!_platform->PresentRegions(rects)) {
        WindowDamaged();
        return false;
    }
    return true;
}

void VxGlfwGame::SleepUntilNextUpdate() {
    if (_nextUpdate == 0) return;
    double delay = _nextUpdate - _platform->GetTime();
    if (delay > 0) _platform->Sleep(delay);
}

void VxGlfwGame::CheckFocus() {
    bool active = _platform->GetWindowParam(VXGLFW_ACTIVE) != 0;
    if (active && _suspended) {
        ResumeGame();
        _nextUpdate = 0;
    } else if (!active && !_suspended) {
        SuspendGame();
        _nextUpdate = 0;
    }
}

void VxGlfwGame::RequestEnd() {
    _endRequested = true;
    _platform->PostEmptyEvent();
}

// Saved as on a focus loss, then the window goes and the loop with it.
void VxGlfwGame::EndOnRequest() {
    SuspendToEnd();
    _platform->CloseWindow();
}

// Up to four updates to catch up with the schedule; a larger backlog is dropped.
void VxGlfwGame::RunScheduledUpdates() {
    if (_nextUpdate == 0) _nextUpdate = _platform->GetTime();
    for (int i = 0; i < MAX_UPDATES_PER_PASS; ++i) {
        UpdateGame();
        if (_nextUpdate == 0) return;  // the update changed the rate
        _nextUpdate += _updatePeriod;
        if (_nextUpdate > _platform->GetTime()) return;
    }
    _nextUpdate = 0;
}

// [SECTION] Window and display modes

void VxGlfwGame::SetGlfwWindow(int width, int height, int red, int green, int blue, int alpha,
                               int depth, int stencil, bool fullscreen) {
    ReleaseHeldKeys();
    VxVidMode desktop = _platform->GetDesktopMode();
    _platform->CloseWindow();
    _platform->OpenWindowHint(VXGLFW_REFRESH_RATE, 60);
    _platform->OpenWindowHint(VXGLFW_WINDOW_NO_RESIZE, 0);
    _platform->OpenWindow(width, height, red, green, blue, alpha, depth, stencil,
                          fullscreen ? VXGLFW_FULLSCREEN : VXGLFW_WINDOW);
    ++glfwGraphicsSeq;
    if (!fullscreen) {
        _platform->SetWindowPos((desktop.width - width) / 2, (desktop.height - height) / 2);
        _platform->SetWindowTitle(VX_WINDOW_TITLE);
    }
    if (_swapInterval >= 0) _platform->SwapInterval(_swapInterval);
    _platform->Enable(VXGLFW_KEY_REPEAT);
    _platform->Disable(VXGLFW_AUTO_POLL_EVENTS);
    RegisterCallbacks();
}

// The new window will not report the release of a key held now, so release it here.
void VxGlfwGame::ReleaseHeldKeys() {
    for (int key = 0; key <= VXGLFW_KEY_LAST; ++key) {
        int code = TransKey(key);
        if (code != 0 && _platform->GetKey(key) == VXGLFW_PRESS)
            KeyEvent(c_VxGameEvent::KeyUp, code);
    }
}

void VxGlfwGame::RegisterCallbacks() {
    _platform->SetKeyCallback(KeyCallback);
    _platform->SetCharCallback(CharCallback);
    _platform->SetMouseButtonCallback(MouseButtonCallback);
    _platform->SetMousePosCallback(MousePosCallback);
    _platform->SetWindowCloseCallback(WindowCloseCallback);
    _platform->SetWindowRefreshCallback(WindowRefreshCallback);
}

void VxGlfwGame::SetDeviceWindow(int width, int height, int flags) {
    SetGlfwWindow(width, height, 8, 8, 8, 0, 0, 0, (flags & 1) != 0);
}

int VxGlfwGame::GetDeviceWidth() {
    int width = 0, height = 0;
    _platform->GetWindowSize(&width, &height);
    return width;
}

int VxGlfwGame::GetDeviceHeight() {
    int width = 0, height = 0;
    _platform->GetWindowSize(&width, &height);
    return height;
}

bool VxGlfwGame::KeepsBackBuffer() {
    return _platform->PresentsRegions();
}

void VxGlfwGame::SetSwapInterval(int interval) {
    _swapInterval = interval;
    if (interval >= 0) _platform->SwapInterval(interval);
}

void VxGlfwGame::SetMouseVisible(bool visible) {
    if (visible) {
        _platform->Enable(VXGLFW_MOUSE_CURSOR);
    } else {
        _platform->Disable(VXGLFW_MOUSE_CURSOR);
    }
}

VxDisplayMode* VxGlfwGame::GetDesktopMode() {
    VxVidMode mode = _platform->GetDesktopMode();
    VxDisplayMode* result = new VxDisplayMode();
    result->width = mode.width;
    result->height = mode.height;
    return result;
}

Array<VxDisplayMode*> VxGlfwGame::GetDisplayModes() {
    std::vector<VxVidMode> modes = _platform->GetVideoModes(MAX_MODES);
    Array<VxDisplayMode*> result(static_cast<int>(modes.size()));
    for (int i = 0; i < result.Length(); ++i) {
        result[i] = new VxDisplayMode();
        result[i]->width = modes[i].width;
        result[i]->height = modes[i].height;
    }
    return result;
}

namespace {

VxGlfwVideoMode* NewVideoMode(const VxVidMode& mode) {
    VxGlfwVideoMode* result = new VxGlfwVideoMode();
    result->width = mode.width;
    result->height = mode.height;
    result->red = mode.redBits;
    result->green = mode.greenBits;
    result->blue = mode.blueBits;
    return result;
}

}  // namespace

VxGlfwVideoMode* VxGlfwGame::GetGlfwDesktopMode() {
    return NewVideoMode(_platform->GetDesktopMode());
}

Array<VxGlfwVideoMode*> VxGlfwGame::GetGlfwVideoModes() {
    std::vector<VxVidMode> modes = _platform->GetVideoModes(MAX_MODES);
    Array<VxGlfwVideoMode*> result(static_cast<int>(modes.size()));
    for (int i = 0; i < result.Length(); ++i) result[i] = NewVideoMode(modes[i]);
    return result;
}

// [SECTION] Platform callbacks

void VxGlfwGame::OnKey(int key, int action) {
    int code = TransKey(key);
    if (code == 0) return;
    if (action == VXGLFW_PRESS) {
        KeyEvent(c_VxGameEvent::KeyDown, code);
        int character = KeyToChar(code);
        if (character != 0) KeyEvent(c_VxGameEvent::KeyChar, character);
    } else if (action == VXGLFW_RELEASE) {
        KeyEvent(c_VxGameEvent::KeyUp, code);
    }
}

void VxGlfwGame::OnChar(int character, int action) {
    if (action == VXGLFW_PRESS) KeyEvent(c_VxGameEvent::KeyChar, character);
}

void VxGlfwGame::OnMouseButton(int button, int action) {
    if (button > 2) return;
    int x = 0, y = 0;
    _platform->GetMousePos(&x, &y);
    if (action == VXGLFW_PRESS) {
        MouseEvent(c_VxGameEvent::MouseDown, button, static_cast<float>(x), static_cast<float>(y));
    } else if (action == VXGLFW_RELEASE) {
        MouseEvent(c_VxGameEvent::MouseUp, button, static_cast<float>(x), static_cast<float>(y));
    }
}

void VxGlfwGame::OnMousePos(int x, int y) {
    MouseEvent(c_VxGameEvent::MouseMove, -1, static_cast<float>(x), static_cast<float>(y));
}

int VxGlfwGame::OnWindowClose() {
    KeyEvent(c_VxGameEvent::KeyDown, VX_KEY_CLOSE);
    KeyEvent(c_VxGameEvent::KeyUp, VX_KEY_CLOSE);
    return 0;
}
