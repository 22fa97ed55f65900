// c_GameDelegate: carries the host's lifecycle and input events into the application object and
// keeps the render, audio and input devices in step with them.
#include "audio/audio.h"
#include "graphics/device.h"
#include "graphics/graphics.h"
#include "host/app.h"
#include "host/host.h"
#include "input/input.h"

namespace {

constexpr int RENDER_SKIP = 0;     // BeginRender: nothing to draw
constexpr int RENDER_LOADING = 2;  // BeginRender: draw the loading view

}  // namespace

// The size check comes before vx_app_EnumDisplayModes, which may fall back on that size, and
// p_OnCreate comes last, when the devices, size and modes are ready for the game. The other
// handlers use the devices made here, so this must run before them.
void c_GameDelegate::StartGame() {
    gc_assign(m__graphics, new gxtkGraphics(vx_app__game));
    vx_graphics_SetGraphicsDevice(m__graphics);
    vx_graphics_SetFont(nullptr, 32);
    gc_assign(m__audio, new gxtkAudio(vx_app__game));
    vx_audio_SetAudioDevice(m__audio);
    gc_assign(m__input, (new c_InputDevice(vx_app__game))->m_new());
    vx_input_SetInputDevice(m__input);
    vx_app_ValidateDeviceWindow(false);
    vx_app_EnumDisplayModes();
    vx_app__app->p_OnCreate();
}

void c_GameDelegate::SuspendGame() {
    vx_app__app->p_OnSuspend();
    m__audio->Suspend();
}

void c_GameDelegate::ResumeGame() {
    // Reverses the order of SuspendGame: audio is resumed before the application hears of it, just
    // as p_OnSuspend runs before audio is suspended.
    m__audio->Resume();
    vx_app__app->p_OnResume();
}

void c_GameDelegate::UpdateGame() {
    vx_app_ValidateDeviceWindow(true);
    m__input->p_BeginUpdate();
    vx_app__app->p_OnUpdate();
    m__input->p_EndUpdate();
}

void c_GameDelegate::RenderGame() {
    vx_app_ValidateDeviceWindow(true);
    int mode = m__graphics->BeginRender();
    if (mode != RENDER_SKIP) vx_graphics_BeginRender(vx_app__devWidth, vx_app__devHeight);
    if (mode == RENDER_LOADING) {
        vx_app__app->p_OnLoading();
    } else {
        // Also reached with RENDER_SKIP: p_OnRender then runs without the vx_graphics_BeginRender
        // and vx_graphics_EndRender pair around it, while the device's own EndRender still
        // follows.
        vx_app__app->p_OnRender();
    }
    if (mode != RENDER_SKIP) vx_graphics_EndRender();
    m__graphics->EndRender();
}

void c_GameDelegate::KeyEvent(int event, int data) {
    if (event < c_VxGameEvent::KeyDown || event > c_VxGameEvent::KeyChar) return;
    m__input->p_KeyEvent(event, data);
    // The input device has been given the event by now. Only a KeyDown can end the application, so
    // a KeyUp with code 432 stops here.
    if (event != c_VxGameEvent::KeyDown) return;
    if (data == VX_KEY_CLOSE) vx_app__app->p_OnClose();
    if (data == VX_KEY_BACK) vx_app__app->p_OnBack();
}

void c_GameDelegate::MouseEvent(int event, int data, float x, float y) {
    m__input->p_MouseEvent(event, data, x, y);
}

void c_GameDelegate::TouchEvent(int event, int data, float x, float y) {
    m__input->p_TouchEvent(event, data, x, y);
}

void c_GameDelegate::MotionEvent(int event, int data, float x, float y, float z) {
    m__input->p_MotionEvent(event, data, x, y, z);
}

std::vector<gxtkRect> c_GameDelegate::DrawnRects() {
    return m__graphics->DrawnRects();
}

void c_GameDelegate::WindowDamaged() {
    m__graphics->Damage();
}

void c_GameDelegate::DiscardGraphics() {
    m__graphics->DiscardGraphics();
}

void c_GameDelegate::mark() {
    // The collector gets here through the root vx_app__delegate; a device held by this object but
    // not marked below could be freed while still in use.
    Object::mark();
    gc_mark(m__graphics);
    gc_mark(m__audio);
    gc_mark(m__input);
}
