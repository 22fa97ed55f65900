// c_InputDevice and c_JoyState: event folding, the hit and character queues, joystick polling
// through the host, and the vx_input_* module functions over vx_input_device.
#include "input/input.h"

// Folds every input source into one table of key codes: events and polled joystick buttons reach
// PressKey and ReleaseKey, which keep the held flags, and PressKey also records a hit. Each
// accepted hit is counted per code and listed in a queue, so the end of an update can clear just
// the counters that were used. A host calls p_BeginUpdate before the game reads input and
// p_EndUpdate after it, since the latter drops hits and characters. The module functions forward
// to the device installed by vx_input_SetInputDevice; vx_input_Init has to come first because it
// resets that pointer to null.
c_InputDevice* vx_input_device = nullptr;

namespace {

// Code 0 is excluded, which lets MirrorKey use 0 for "no mirror".
bool ValidKey(int code) {
    return code > 0 && code < KEY_COUNT;
}
bool ValidFinger(int finger) {
    return finger >= 0 && finger < TOUCH_COUNT;
}
// Unit 3, button 31 gives 256 + 32 * 3 + 31 = 383, the last code before KEY_TOUCH0, so joystick
// and touch codes do not overlap.
int JoyKey(int unit, int button) {
    return KEY_JOY0 + JOY_BUTTONS * unit + button;
}

// The key that mirrors `code` (the left button and touch 0 are one input), or 0.
int MirrorKey(int code) {
    if (code == KEY_LMB) return KEY_TOUCH0;
    if (code == KEY_TOUCH0) return KEY_LMB;
    return 0;
}

// The joystick state of `unit` when `stick` and `unit` are in range and a device exists.
c_JoyState* JoyUnit(int stick, int unit) {
    if (!vx_input_device || stick < 0 || stick >= JOY_STICKS || unit < 0 || unit >= JOY_UNITS)
        return nullptr;
    return vx_input_device->joyStates[unit];
}

}  // namespace

// [SECTION] c_JoyState

c_JoyState::c_JoyState() {
    gc_assign(joyx, Array<float>(JOY_STICKS));
    gc_assign(joyy, Array<float>(JOY_STICKS));
    gc_assign(joyz, Array<float>(JOY_STICKS));
    gc_assign(buttons, Array<bool>(JOY_BUTTONS));
}

void c_JoyState::mark() {
    Object::mark();
    gc_mark(joyx);
    gc_mark(joyy);
    gc_mark(joyz);
    gc_mark(buttons);
}

// [SECTION] c_InputDevice: construction and marking

c_InputDevice::c_InputDevice(gxtkInputHost* deviceHost) : host(deviceHost) {
    gc_assign(joyStates, Array<c_JoyState*>(JOY_UNITS));
    gc_assign(keyDown, Array<bool>(KEY_COUNT));
    gc_assign(keyHitQueue, Array<int>(KEY_HIT_QUEUE));
    gc_assign(keyHit, Array<int>(KEY_COUNT));
    gc_assign(charQueue, Array<int>(CHAR_QUEUE));
    gc_assign(touchX, Array<float>(TOUCH_COUNT));
    gc_assign(touchY, Array<float>(TOUCH_COUNT));
}

// Must run before the first p_BeginUpdate with a host, which dereferences each unit's state
// without a null check.
c_InputDevice* c_InputDevice::m_new() {
    for (int unit = 0; unit < JOY_UNITS; ++unit)
        gc_assign(joyStates[unit], (new c_JoyState())->m_new());
    return this;
}

void c_InputDevice::mark() {
    Object::mark();
    gc_mark(joyStates);
    gc_mark(keyDown);
    gc_mark(keyHitQueue);
    gc_mark(keyHit);
    gc_mark(charQueue);
    gc_mark(touchX);
    gc_mark(touchY);
}

// [SECTION] Events

void c_InputDevice::PressKey(int code) {
    // A key already held adds no hit, so repeated down events, or a joystick button polled as down
    // on every update, count as one press.
    if (keyDown[code]) return;
    keyDown[code] = true;
    p_PutKeyHit(code);
}

// Leaves keyHit alone, so a key pressed and released within one update still reads as hit.
void c_InputDevice::ReleaseKey(int code) {
    keyDown[code] = false;
}

void c_InputDevice::p_KeyEvent(int kind, int data) {
    if (kind == INPUT_KEY_CHAR) {
        // Characters bypass the key table; once 32 are stored, further ones are dropped until
        // p_EndUpdate.
        if (charPut < CHAR_QUEUE) charQueue[charPut++] = data;
        return;
    }
    // PressKey and ReleaseKey index keyDown unchecked, so the range is enforced here.
    if (!ValidKey(data)) return;
    int mirror = MirrorKey(data);
    if (kind == INPUT_KEY_DOWN) {
        PressKey(data);
        // One left click therefore takes two queue entries, codes 1 and 384.
        if (mirror) PressKey(mirror);
    } else if (kind == INPUT_KEY_UP && keyDown[data]) {
        ReleaseKey(data);
        if (mirror) ReleaseKey(mirror);
    }
}

void c_InputDevice::p_MouseEvent(int kind, int button, float x, float y) {
    if (kind == INPUT_MOUSE_UP) {
        // Host buttons count from 0 and key codes from 1: button 0 becomes KEY_LMB. A release
        // leaves the position as it was.
        p_KeyEvent(INPUT_KEY_UP, button + 1);
        return;
    }
    if (kind == INPUT_MOUSE_DOWN) p_KeyEvent(INPUT_KEY_DOWN, button + 1);
    // A press falls through to here, so it updates the position as well as the key.
    if (kind != INPUT_MOUSE_DOWN && kind != INPUT_MOUSE_MOVE) return;
    mouseX = touchX[0] = x;
    mouseY = touchY[0] = y;
}

void c_InputDevice::p_TouchEvent(int kind, int finger, float x, float y) {
    if (!ValidFinger(finger)) return;
    if (kind == INPUT_TOUCH_UP) {
        p_KeyEvent(INPUT_KEY_UP, KEY_TOUCH0 + finger);
        return;
    }
    if (kind == INPUT_TOUCH_DOWN) p_KeyEvent(INPUT_KEY_DOWN, KEY_TOUCH0 + finger);
    if (kind != INPUT_TOUCH_DOWN && kind != INPUT_TOUCH_MOVE) return;
    touchX[finger] = x;
    touchY[finger] = y;
    // Only finger 0 drives the mouse position, matching the key mirroring between touch 0 and the
    // left button.
    if (finger == 0) {
        mouseX = x;
        mouseY = y;
    }
}

void c_InputDevice::p_MotionEvent(int kind, int, float x, float y, float z) {
    if (kind != INPUT_MOTION_ACCEL) return;
    accelX = x;
    accelY = y;
    accelZ = z;
}

// Hits beyond the queue's size are lost, count and entry alike.
void c_InputDevice::p_PutKeyHit(int code) {
    // The counter and the queue must change together: p_EndUpdate resets only queued codes, so a
    // hit counted but not queued would never be cleared.
    if (!ValidKey(code) || keyHitPut >= KEY_HIT_QUEUE) return;
    keyHit[code] += 1;
    keyHitQueue[keyHitPut++] = code;
}

// [SECTION] Per update

// Units are polled in order until one reports no joystick; that unit and the ones after it keep
// their last states.
void c_InputDevice::p_BeginUpdate() {
    if (!host) return;
    for (int unit = 0; unit < JOY_UNITS; ++unit) {
        c_JoyState* joy = joyStates[unit];
        // A unit skipped by this return also keeps its codes in keyDown, so a button held at that
        // moment still reads as down.
        if (!host->PollJoystick(unit, joy->joyx, joy->joyy, joy->joyz, joy->buttons)) return;
        PollJoystickButtons(unit);
    }
}

void c_InputDevice::PollJoystickButtons(int unit) {
    Array<bool> buttons = joyStates[unit]->buttons;
    for (int b = 0; b < JOY_BUTTONS; ++b) {
        int code = JoyKey(unit, b);
        if (buttons[b]) {
            PressKey(code);
        } else {
            ReleaseKey(code);
        }
    }
}

void c_InputDevice::p_EndUpdate() {
    // A code pressed twice is queued twice and simply zeroed twice. keyDown is untouched, so held
    // keys carry over to the next update.
    for (int i = 0; i < keyHitPut; ++i) keyHit[keyHitQueue[i]] = 0;
    keyHitPut = 0;
    charGet = 0;
    charPut = 0;
}

// [SECTION] Queries

int c_InputDevice::p_KeyDown(int code) {
    return ValidKey(code) && keyDown[code] ? 1 : 0;
}

// Returns the number of presses, not a flag: two presses in one update read as 2. Reading does not
// consume them.
int c_InputDevice::p_KeyHit(int code) {
    return ValidKey(code) ? keyHit[code] : 0;
}

// Unlike p_KeyHit this consumes: each call takes the next character in typing order, and 0 means
// none are left.
int c_InputDevice::p_GetChar() {
    return charGet < charPut ? charQueue[charGet++] : 0;
}

// [SECTION] Module input (every query reads 0 without a device)

void vx_input_Init() {
    static bool registered = false;
    vx_input_device = nullptr;
    // The root is the variable itself, read afresh at each marking, so registering it once while
    // null covers devices installed later.
    if (!registered) gc_add_root(vx_input_device);
    registered = true;
}

void vx_input_SetInputDevice(c_InputDevice* device) {
    gc_assign(vx_input_device, device);
}

int vx_input_KeyDown(int code) {
    return vx_input_device ? vx_input_device->p_KeyDown(code) : 0;
}

int vx_input_KeyHit(int code) {
    return vx_input_device ? vx_input_device->p_KeyHit(code) : 0;
}

int vx_input_GetChar() {
    return vx_input_device ? vx_input_device->p_GetChar() : 0;
}

float vx_input_MouseX() {
    return vx_input_device ? vx_input_device->mouseX : 0;
}

float vx_input_MouseY() {
    return vx_input_device ? vx_input_device->mouseY : 0;
}

int vx_input_MouseDown(int button) {
    return vx_input_KeyDown(button + 1);
}

int vx_input_MouseHit(int button) {
    return vx_input_KeyHit(button + 1);
}

int vx_input_TouchDown(int finger) {
    // The finger check matters because the codes run on: finger 32 would give 384 + 32 = 416,
    // which is KEY_BACK.
    return ValidFinger(finger) ? vx_input_KeyDown(KEY_TOUCH0 + finger) : 0;
}

float vx_input_TouchX(int finger) {
    return vx_input_device && ValidFinger(finger) ? vx_input_device->touchX[finger] : 0;
}

float vx_input_TouchY(int finger) {
    return vx_input_device && ValidFinger(finger) ? vx_input_device->touchY[finger] : 0;
}

int vx_input_JoyDown(int button, int unit) {
    return vx_input_KeyDown(JoyKey(unit, button));
}

int vx_input_JoyHit(int button, int unit) {
    return vx_input_KeyHit(JoyKey(unit, button));
}

float vx_input_JoyX(int stick, int unit) {
    c_JoyState* joy = JoyUnit(stick, unit);
    return joy ? joy->joyx[stick] : 0;
}

float vx_input_JoyY(int stick, int unit) {
    c_JoyState* joy = JoyUnit(stick, unit);
    return joy ? joy->joyy[stick] : 0;
}

float vx_input_AccelX() {
    return vx_input_device ? vx_input_device->accelX : 0;
}

float vx_input_AccelY() {
    return vx_input_device ? vx_input_device->accelY : 0;
}

// Does nothing when there is no device or the device was made without a host.
static void SwitchKeyboard(bool enabled) {
    if (vx_input_device && vx_input_device->host)
        vx_input_device->host->SetKeyboardEnabled(enabled);
}

void vx_input_EnableKeyboard() {
    SwitchKeyboard(true);
}

void vx_input_DisableKeyboard() {
    SwitchKeyboard(false);
}
