// The application module: c_App registration and its ending operations, display modes, and the
// vx_app_* functions and globals through which the game reaches the host.
#include "host/app.h"

#include "host/host.h"

// Keeps the application object, its delegate and the host's game object in globals, and gives the
// game plain functions over them. Some functions pass straight through to vx_app__game, others
// answer from values cached here. vx_app_Init has to run first, since c_App::m_new already uses
// vx_app__game; after that, host events travel through the delegate to vx_app__app.
c_App* vx_app__app = nullptr;
c_GameDelegate* vx_app__delegate = nullptr;
VxGame* vx_app__game = nullptr;
int vx_app__updateRate = 0;
int vx_app__devWidth = 0;
int vx_app__devHeight = 0;
Array<c_DisplayMode*> vx_app__displayModes;
c_DisplayMode* vx_app__desktopMode = nullptr;

void vx_app_Init() {
    static bool rootsAdded = false;
    if (!rootsAdded) {
        gc_add_root(vx_app__app);
        gc_add_root(vx_app__delegate);
        gc_add_root(vx_app__displayModes);
        gc_add_root(vx_app__desktopMode);
        rootsAdded = true;
    }
    vx_app__app = nullptr;
    vx_app__delegate = nullptr;
    // Picked up when Init runs, so VxGame::_game must be set before that; the functions below rely
    // on this pointer being non-null.
    vx_app__game = VxGame::_game;
    vx_app__updateRate = 0;
    vx_app__devWidth = 0;
    vx_app__devHeight = 0;
    vx_app__displayModes = Array<c_DisplayMode*>();
    vx_app__desktopMode = nullptr;
}

c_App* c_App::m_new() {
    if (vx_app__app) vxError("App has already been created");
    gc_assign(vx_app__app, this);
    gc_assign(vx_app__delegate, (new c_GameDelegate())->m_new());
    // Comes after both globals are assigned: from here the host can deliver events, and the
    // delegate uses vx_app__app without testing it.
    vx_app__game->SetDelegate(vx_app__delegate);
    return this;
}

int c_App::p_OnClose() {
    vx_app_EndApp();
}

int c_App::p_OnBack() {
    vx_app_EndApp();
}

c_DisplayMode* c_DisplayMode::m_new(int width, int height) {
    m_width = width;
    m_height = height;
    return this;
}

// Distinct sizes in order of first appearance, and the desktop size (or the device size).
void vx_app_EnumDisplayModes() {
    Array<VxDisplayMode*> modes = vx_app__game->GetDisplayModes();
    c_IntMapOf<c_DisplayMode>* seen = (new c_IntMapOf<c_DisplayMode>())->m_new();
    c_StackOf<c_DisplayMode*>* distinct = (new c_StackOf<c_DisplayMode*>())->m_new();
    for (int i = 0; i < modes.Length(); ++i) {
        // Packs a size into one int key: 1920 x 1080 gives 1920 * 65536 + 1080 = 125830200.
        // Different sizes get different keys while the height is below 65536 and the width below
        // 32768.
        int key = (modes[i]->width << 16) | modes[i]->height;
        if (seen->p_Contains(key)) continue;
        c_DisplayMode* mode = (new c_DisplayMode())->m_new(modes[i]->width, modes[i]->height);
        seen->p_Insert(key, mode);
        distinct->p_Push(mode);
    }
    gc_assign(vx_app__displayModes, distinct->p_ToArray());
    VxDisplayMode* desktop = vx_app__game->GetDesktopMode();
    // Without a desktop mode the cached device size stands in, so vx_app_ValidateDeviceWindow must
    // have run by now; before that the size is the 0 x 0 set by vx_app_Init.
    int width = desktop ? desktop->width : vx_app__devWidth;
    int height = desktop ? desktop->height : vx_app__devHeight;
    gc_assign(vx_app__desktopMode, (new c_DisplayMode())->m_new(width, height));
}

Array<c_DisplayMode*> vx_app_DisplayModes() {
    return vx_app__displayModes;
}

c_DisplayMode* vx_app_DesktopMode() {
    return vx_app__desktopMode;
}

void vx_app_SetUpdateRate(int hertz) {
    vx_app__updateRate = hertz;
    vx_app__game->SetUpdateRate(hertz);
}

int vx_app_UpdateRate() {
    return vx_app__updateRate;
}

int vx_app_Millisecs() {
    return vx_app__game->Millisecs();
}

int vx_app_DeviceWidth() {
    return vx_app__devWidth;
}

int vx_app_DeviceHeight() {
    return vx_app__devHeight;
}

// Apart from vx_app_Init, this is where the cached size changes, so the size the game reads holds
// still between calls even while the window is being resized.
void vx_app_ValidateDeviceWindow(bool) {
    int width = vx_app__game->GetDeviceWidth();
    int height = vx_app__game->GetDeviceHeight();
    if (width == vx_app__devWidth && height == vx_app__devHeight) return;
    vx_app__devWidth = width;
    vx_app__devHeight = height;
}

String vx_app_LoadState() {
    return vx_app__game->LoadState();
}

bool vx_app_StateDamaged() {
    return vx_app__game->StateFile() == VxStateFile::DAMAGED;
}

void vx_app_SaveState(const String& state) {
    vx_app__game->HandOverState(state);
}

String vx_app_LoadString(const String& path) {
    return vx_app__game->LoadString(path);
}

void vx_app_OpenUrl(const String& url) {
    vx_app__game->OpenUrl(url);
}

void vx_app_SetSwapInterval(int interval) {
    vx_app__game->SetSwapInterval(interval);
}

void vx_app_SetDeviceWindow(int width, int height, int flags) {
    vx_app__game->SetDeviceWindow(width, height, flags);
}

void vx_app_ShowMouse() {
    vx_app__game->SetMouseVisible(true);
}

void vx_app_HideMouse() {
    vx_app__game->SetMouseVisible(false);
}

void vx_app_EndApp() {
    // The function is declared [[noreturn]], so vxError must not come back here; p_OnClose and
    // p_OnBack depend on that, as they end without returning a value.
    vxError("");
}
