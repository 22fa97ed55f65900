// The input device: folds keys, typed characters, mouse, touch, accelerometer and up to four
// joysticks into polled per-update state under one numbering of 512 key codes. Held states last
// until the matching release; hits and characters last one update (cleared by p_EndUpdate).
#pragma once

#include "runtime/object.h"

// [SECTION] Key codes
constexpr int KEY_COUNT = 512;  // valid codes are 1..511
constexpr int KEY_LMB = 1;
constexpr int KEY_RMB = 2;
constexpr int KEY_MMB = 3;
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_TAB = 9;
constexpr int KEY_ENTER = 13;
constexpr int KEY_SHIFT = 16;
constexpr int KEY_CONTROL = 17;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_SPACE = 32;
constexpr int KEY_PAGEUP = 33;
constexpr int KEY_PAGEDOWN = 34;
constexpr int KEY_END = 35;
constexpr int KEY_HOME = 36;
constexpr int KEY_LEFT = 37;
constexpr int KEY_UP = 38;
constexpr int KEY_RIGHT = 39;
constexpr int KEY_DOWN = 40;
constexpr int KEY_INSERT = 45;
constexpr int KEY_DELETE = 46;
constexpr int KEY_0 = 48;  // digits 48..57
constexpr int KEY_A = 65;  // letters 65..90: KEY_A + (letter - 'A')
constexpr int KEY_B = 66;
constexpr int KEY_C = 67;
constexpr int KEY_D = 68;
constexpr int KEY_I = 73;
constexpr int KEY_J = 74;
constexpr int KEY_K = 75;
constexpr int KEY_L = 76;
constexpr int KEY_N = 78;
constexpr int KEY_O = 79;
constexpr int KEY_S = 83;
constexpr int KEY_U = 85;
constexpr int KEY_V = 86;
constexpr int KEY_W = 87;
constexpr int KEY_X = 88;
constexpr int KEY_Z = 90;
constexpr int KEY_NUM0 = 96;  // keypad digits 96..105
constexpr int KEY_NUMMULTIPLY = 106;
constexpr int KEY_NUMADD = 107;
constexpr int KEY_NUMSUBTRACT = 109;
constexpr int KEY_NUMDECIMAL = 110;
constexpr int KEY_NUMDIVIDE = 111;
constexpr int KEY_F1 = 112;  // F1..F12 are 112..123
constexpr int KEY_F2 = 113;
constexpr int KEY_F4 = 115;
constexpr int KEY_F11 = 122;
constexpr int KEY_F12 = 123;
constexpr int KEY_SEMICOLON = 186;
constexpr int KEY_EQUALS = 187;
constexpr int KEY_COMMA = 188;
constexpr int KEY_MINUS = 189;
constexpr int KEY_PERIOD = 190;
constexpr int KEY_SLASH = 191;
constexpr int KEY_TILDE = 192;  // back quote and tilde
constexpr int KEY_OPENBRACKET = 219;
constexpr int KEY_BACKSLASH = 220;
constexpr int KEY_CLOSEBRACKET = 221;
constexpr int KEY_QUOTES = 222;
constexpr int KEY_JOY0 = 256;    // button b of unit u: KEY_JOY0 + JOY_BUTTONS * u + b
constexpr int KEY_TOUCH0 = 384;  // touch t: KEY_TOUCH0 + t; touch 0 is the left button
constexpr int KEY_BACK = 416;
constexpr int KEY_CLOSE = 432;  // the window's close button

// [SECTION] Sizes
constexpr int JOY_UNITS = 4;
constexpr int JOY_BUTTONS = 32;
constexpr int JOY_STICKS = 2;  // entry 0: first stick and trigger, entry 1: the second
constexpr int TOUCH_COUNT = 32;
constexpr int KEY_HIT_QUEUE = 33;  // hits kept between two updates
constexpr int CHAR_QUEUE = 32;     // characters kept between two updates

// [SECTION] Event kinds passed in by the host
constexpr int INPUT_KEY_DOWN = 1;
constexpr int INPUT_KEY_UP = 2;
constexpr int INPUT_KEY_CHAR = 3;
constexpr int INPUT_MOUSE_DOWN = 4;
constexpr int INPUT_MOUSE_UP = 5;
constexpr int INPUT_MOUSE_MOVE = 6;
constexpr int INPUT_TOUCH_DOWN = 7;
constexpr int INPUT_TOUCH_UP = 8;
constexpr int INPUT_TOUCH_MOVE = 9;
constexpr int INPUT_MOTION_ACCEL = 10;

// Handed to the input device by the host that creates it; the host outlives the device. A
// device made with no host (null) polls no joysticks.
class gxtkInputHost {
public:
    // Fills one unit's sticks (JOY_STICKS entries each, up positive) and buttons (JOY_BUTTONS);
    // false when no joystick serves that unit.
    virtual bool PollJoystick(int unit, Array<float> joyx, Array<float> joyy, Array<float> joyz,
                              Array<bool> buttons) = 0;
    virtual void SetKeyboardEnabled(bool enabled) = 0;  // the on-screen keyboard, where one exists

protected:
    ~gxtkInputHost() = default;
};

// One joystick unit as last polled.
class c_JoyState : public Object {
public:
    Array<float> joyx;    // JOY_STICKS entries, -1..1
    Array<float> joyy;    // up is positive
    Array<float> joyz;    // trigger
    Array<bool> buttons;  // JOY_BUTTONS entries

    c_JoyState();
    c_JoyState* m_new() { return this; }
    void mark() override;
};

class c_InputDevice : public Object {
public:
    Array<c_JoyState*> joyStates;  // JOY_UNITS
    Array<bool> keyDown;           // KEY_COUNT held states
    int keyHitPut = 0;             // entries used in keyHitQueue
    Array<int> keyHitQueue;        // KEY_HIT_QUEUE codes hit since the last update, in order
    Array<int> keyHit;             // KEY_COUNT presses since the last update
    int charGet = 0;               // read position in charQueue
    int charPut = 0;               // write position in charQueue
    Array<int> charQueue;          // CHAR_QUEUE characters typed since the last update
    float mouseX = 0;              // window pixels
    float mouseY = 0;
    Array<float> touchX;  // TOUCH_COUNT; touch 0 follows the mouse
    Array<float> touchY;
    float accelX = 0;
    float accelY = 0;
    float accelZ = 0;
    gxtkInputHost* host;  // joysticks and the on-screen keyboard; may be null

    explicit c_InputDevice(gxtkInputHost* host);
    c_InputDevice* m_new();  // makes the four joystick states
    void mark() override;

    // [SECTION] Events from the host
    void p_KeyEvent(int kind, int data);
    void p_MouseEvent(int kind, int button, float x, float y);
    void p_TouchEvent(int kind, int finger, float x, float y);
    void p_MotionEvent(int kind, int data, float x, float y, float z);
    void p_PutKeyHit(int code);

    // [SECTION] Per update
    void p_BeginUpdate();  // polls the joysticks
    void p_EndUpdate();    // forgets this update's hits and characters

    // [SECTION] Queries (codes outside 1..511 read as up and unhit)
    int p_KeyDown(int code);
    int p_KeyHit(int code);
    int p_GetChar();

private:
    void PressKey(int code);
    void ReleaseKey(int code);
    void PollJoystickButtons(int unit);
};

// [SECTION] Module input
extern c_InputDevice* vx_input_device;

void vx_input_Init();  // initial value of vx_input_device and its registration as a root
void vx_input_SetInputDevice(c_InputDevice* device);
int vx_input_KeyDown(int code);
int vx_input_KeyHit(int code);
int vx_input_GetChar();
float vx_input_MouseX();
float vx_input_MouseY();
int vx_input_MouseDown(int button);
int vx_input_MouseHit(int button);
int vx_input_TouchDown(int finger);
float vx_input_TouchX(int finger);
float vx_input_TouchY(int finger);
int vx_input_JoyDown(int button, int unit);
int vx_input_JoyHit(int button, int unit);
float vx_input_JoyX(int stick, int unit);
float vx_input_JoyY(int stick, int unit);
float vx_input_AccelX();
float vx_input_AccelY();
void vx_input_EnableKeyboard();
void vx_input_DisableKeyboard();
