// Controls: the play actions of a player read from keys, that player's joystick and the virtual
// pad (p_PlayKey), with the keys and pad buttons a player bound in place of the defaults; the
// names of keys; the smoothed analogue control of the play screen; and the screen elements that
// draw a target and report a press (pointer presses never reach the screens: always 0).
#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/app.h"
#include "input/input.h"

namespace {

constexpr int NONE = -1;
constexpr int MAX_PLAYER = c_MyApp::PLAYERS - 1;
constexpr float STICK_THRESHOLD = 0.4f;  // stick deflection that counts as a direction
constexpr float DEAD_ZONE = 0.2f;        // analogue control ignores smaller deflections
constexpr float RAMP_PRESS = 0.15f;      // per update while a direction key is held
constexpr float RAMP_RELEASE = 0.2f;     // per update back to rest
constexpr float MARKER_INSET = 64;       // debug marker: centre this far from the bottom right
constexpr float MARKER_REACH = 52;       // inner dot offset at full deflection
constexpr float MARKER_OUTER = 12;       // radii
constexpr float MARKER_INNER = 8;
constexpr float TOUCH_ROW_X = 84;  // the options box's rows
constexpr float TOUCH_ROW_H = 24;

// Every source of one play action: keys held, joystick buttons of the player's unit and m_Pad
// elements. A list ends at its first 0 key or NONE entry.
struct ActionSources {
    int action;
    int keys[4];
    int buttons[3];
    int pads[3];
};

constexpr ActionSources ACTION_TABLE[] = {
    {c_MyApp::ACTION_UP, {KEY_UP, KEY_W}, {9, NONE}, {0, NONE}},
    {c_MyApp::ACTION_LEFT, {KEY_LEFT, KEY_A}, {8, NONE}, {3, NONE}},
    {c_MyApp::ACTION_RIGHT, {KEY_RIGHT, KEY_D}, {10, NONE}, {5, NONE}},
    {c_MyApp::ACTION_DOWN, {KEY_DOWN, KEY_S}, {11, NONE}, {8, NONE}},
    {c_MyApp::ACTION_BUTTON1, {KEY_Z, KEY_J, KEY_SPACE, KEY_ENTER}, {0, NONE}, {10, NONE}},
    {c_MyApp::ACTION_BUTTON1 + 1, {KEY_X, KEY_K, KEY_CONTROL}, {1, NONE}, {11, NONE}},
    {c_MyApp::ACTION_BUTTON1 + 2, {KEY_C, KEY_L, KEY_SHIFT}, {2, NONE}, {12, NONE}},
    {c_MyApp::ACTION_BUTTON1 + 3, {KEY_V, KEY_I}, {3, NONE}, {13, NONE}},
    {c_MyApp::ACTION_BUTTON1 + 4, {KEY_B, KEY_U}, {4, NONE}, {14, NONE}},
    {c_MyApp::ACTION_BUTTON1 + 5, {KEY_N, KEY_O}, {5, NONE}, {15, NONE}},
    {c_MyApp::ACTION_BACK,
     {KEY_ESCAPE, KEY_TILDE, KEY_DELETE, KEY_BACKSPACE},
     {6, 7, 14},
     {16, 17, c_MyApp::PAD_BACK_HITS}},
};

// The keys (or joystick buttons) an action answers to now.
struct Sources {
    int codes[4];
    int count;
};

// The row of `action`; the pause action reads the back row. Null for unknown actions.
const ActionSources* FindAction(int action) {
    if (action == c_MyApp::ACTION_PAUSE) action = c_MyApp::ACTION_BACK;
    for (const ActionSources& row : ACTION_TABLE) {
        if (row.action == action) return &row;
    }
    return nullptr;
}

// One axis of key ramps: `negative` pulls the ramp down, `positive` up; a released side eases
// the ramp back to rest. The analogue value follows the ramp whenever the ramp moved.
void RampAxis(bool negative, bool positive, float* ramp, float* analog) {
    if (negative) {
        *ramp -= RAMP_PRESS;
        *analog = *ramp;
    } else if (*ramp < 0) {
        *ramp = std::min(*ramp + RAMP_RELEASE, 0.0f);
        *analog = *ramp;
    }
    if (positive) {
        *ramp += RAMP_PRESS;
        *analog = *ramp;
    } else if (*ramp > 0) {
        *ramp = std::max(*ramp - RAMP_RELEASE, 0.0f);
        *analog = *ramp;
    }
}

float Clamp1(float v) {
    return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

// [SECTION] Play actions
namespace {

// The binding that drives the action of table row `action`, or NONE.
int BindingOf(int action) {
    for (int binding = 0; binding < c_MyApp::BINDINGS; ++binding)
        if (c_MyApp::p_BindingAction(binding) == action) return binding;
    return NONE;
}

// A table list up to its first `end` entry.
template <size_t N>
Sources Listed(const int (&list)[N], int end) {
    static_assert(N <= std::size(Sources{}.codes), "a table list fits the sources");
    Sources sources{{}, 0};
    for (int code : list) {
        if (code == end) break;
        sources.codes[sources.count++] = code;
    }
    return sources;
}

// The action's keys: its bound key (Back keeps Escape beside it), else the table's keys.
Sources ActionKeys(const c_MyApp& app, const ActionSources& row) {
    const int binding = BindingOf(row.action);
    if (binding != NONE && app.m_BoundKey[binding] != c_MyApp::UNBOUND) {
        if (binding == c_MyApp::BIND_BACK) return {{app.m_BoundKey[binding], KEY_ESCAPE}, 2};
        return {{app.m_BoundKey[binding]}, 1};
    }
    return Listed(row.keys, 0);
}

// The action's joystick buttons: its bound pad button, else the table's buttons.
Sources ActionButtons(const c_MyApp& app, const ActionSources& row) {
    const int binding = BindingOf(row.action);
    if (binding != NONE && app.m_BoundButton[binding] != c_MyApp::UNBOUND)
        return {{app.m_BoundButton[binding] - 1}, 1};
    return Listed(row.buttons, NONE);
}

bool Holds(const Sources& sources, int code) {
    return std::find(sources.codes, sources.codes + sources.count, code) !=
           sources.codes + sources.count;
}

int PlayKeyKeys(const c_MyApp& app, int action) {
    const ActionSources* row = FindAction(action);
    if (!row) return 0;
    const Sources keys = ActionKeys(app, *row);
    for (int i = 0; i < keys.count; ++i)
        if (vx_input_KeyDown(keys.codes[i])) return 1;
    return 0;
}

int PlayKeyPad(const c_MyApp& app, int action) {
    const ActionSources* row = FindAction(action);
    if (!row) return 0;
    for (int element : row->pads) {
        if (element == NONE) break;
        if (app.m_Pad[element] != 0) return 1;
    }
    return 0;
}

// The player's joystick buttons, and with allowStick its first stick for the four directions.
int PlayKeyJoystick(c_MyApp& app, int action, int allowStick, int player) {
    const ActionSources* row = FindAction(action);
    if (!row) return 0;
    const Sources buttons = ActionButtons(app, *row);
    for (int i = 0; i < buttons.count; ++i)
        if (vx_input_JoyDown(buttons.codes[i], player)) return 1;
    if (allowStick != 1) return 0;
    switch (action) {
        case c_MyApp::ACTION_UP:
            return app.p_StickY(0, player) < -STICK_THRESHOLD;
        case c_MyApp::ACTION_DOWN:
            return app.p_StickY(0, player) > STICK_THRESHOLD;
        case c_MyApp::ACTION_LEFT:
            return vx_input_JoyX(0, player) < -STICK_THRESHOLD;
        case c_MyApp::ACTION_RIGHT:
            return vx_input_JoyX(0, player) > STICK_THRESHOLD;
        default:
            return 0;
    }
}

}  // namespace

int c_MyApp::p_PlayKey(int action, int allowStick, int player) {
    if (player < -1 || player > MAX_PLAYER) return 0;
    if (action == ACTION_PAUSE && player == -1) return 0;
    if (PlayKeyKeys(*this, action) || PlayKeyPad(*this, action)) return 1;
    return player >= 0 ? PlayKeyJoystick(*this, action, allowStick, player) : 0;
}

// The host reports up as positive; unless the player chose otherwise, up becomes negative here
// to match screen coordinates.
float c_MyApp::p_StickY(int stick, int player) {
    if (player < 0 || stick < 0 || stick >= JOY_STICKS) return 0;
    float y = vx_input_JoyY(stick, player);
    return m_Settings[SETTING_STICK_Y + stick] != 0 ? y : -y;
}

int c_MyApp::p_AnyPlayerKey(int action) {
    for (int player = 0; player < PLAYERS; ++player)
        if (p_PlayKey(action, 1, player) != 0) return 1;
    return 0;
}

// [SECTION] Bindings and key names

bool c_MyApp::p_BindingUses(int binding, int code) const {
    const ActionSources* row = FindAction(p_BindingAction(binding));
    if (!row) return false;
    if (code >= KEY_JOY0 && code < KEY_JOY0 + JOY_BUTTONS)
        return Holds(ActionButtons(*this, *row), code - KEY_JOY0);
    return Holds(ActionKeys(*this, *row), code);
}

int c_MyApp::p_BindingKey(int binding) const {
    const ActionSources* row = FindAction(p_BindingAction(binding));
    return row ? ActionKeys(*this, *row).codes[0] : 0;
}

int c_MyApp::p_FirstHit() {
    constexpr int FIRST_SCANNED_CODE = KEY_MMB + 1;                // mouse buttons never count
    constexpr int LAST_SCANNED_CODE = KEY_JOY0 + JOY_BUTTONS - 1;  // keys, then the first pad
    for (int code = FIRST_SCANNED_CODE; code <= LAST_SCANNED_CODE; ++code)
        if (vx_input_KeyHit(code)) return code;
    return 0;
}

int c_MyApp::p_BindingButton(int binding) const {
    const ActionSources* row = FindAction(p_BindingAction(binding));
    return row ? KEY_JOY0 + ActionButtons(*this, *row).codes[0] : 0;
}

namespace {

struct NamedKey {
    int code;
    const char* name;
};

constexpr NamedKey NAMED_KEYS[] = {
    {KEY_BACKSPACE, "Backspace"},
    {KEY_TAB, "Tab"},
    {KEY_ENTER, "Enter"},
    {KEY_SHIFT, "Shift"},
    {KEY_CONTROL, "Control"},
    {KEY_ESCAPE, "Escape"},
    {KEY_SPACE, "Space"},
    {KEY_PAGEUP, "Page Up"},
    {KEY_PAGEDOWN, "Page Down"},
    {KEY_END, "End"},
    {KEY_HOME, "Home"},
    {KEY_LEFT, "Left"},
    {KEY_UP, "Up"},
    {KEY_RIGHT, "Right"},
    {KEY_DOWN, "Down"},
    {KEY_INSERT, "Insert"},
    {KEY_DELETE, "Delete"},
    {KEY_NUMMULTIPLY, "Keypad *"},
    {KEY_NUMADD, "Keypad +"},
    {KEY_NUMSUBTRACT, "Keypad -"},
    {KEY_NUMDECIMAL, "Keypad ."},
    {KEY_NUMDIVIDE, "Keypad /"},
    {KEY_SEMICOLON, ";"},
    {KEY_EQUALS, "="},
    {KEY_COMMA, ","},
    {KEY_MINUS, "-"},
    {KEY_PERIOD, "."},
    {KEY_SLASH, "/"},
    {KEY_TILDE, "`"},
    {KEY_OPENBRACKET, "["},
    {KEY_BACKSLASH, "\\"},
    {KEY_CLOSEBRACKET, "]"},
    {KEY_QUOTES, "'"},
};

// Runs of codes named by a word and a number: "Keypad 0", "F1", "Pad 1".
struct NumberedKeys {
    int first;
    int count;
    const char* word;
    int firstNumber;
};

constexpr NumberedKeys NUMBERED_KEYS[] = {
    {KEY_NUM0, 10, "Keypad ", 0},
    {KEY_F1, 12, "F", 1},
    {KEY_JOY0, JOY_BUTTONS, "Pad ", 1},
};

bool LetterOrDigit(int code) {
    return (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
}

}  // namespace

String c_MyApp::p_KeyName(int key) {
    if (LetterOrDigit(key)) {
        const char letter = static_cast<char>(key);
        return String::FromChars(&letter, 1);
    }
    for (const NamedKey& named : NAMED_KEYS)
        if (named.code == key) return String(named.name);
    for (const NumberedKeys& run : NUMBERED_KEYS) {
        if (key >= run.first && key < run.first + run.count)
            return String(run.word) + String(key - run.first + run.firstNumber);
    }
    return String("Key ") + String(key);
}

// [SECTION] Analogue control
namespace {

// In debug mode a deflected control shows as a dot inside a ring at the bottom right.
void AnalogueDebugMarker(c_MyApp& app) {
    if (vx_Game_DebugMode != 1) return;
    if (std::fabs(app.m_AnalogX) <= 0.05f && std::fabs(app.m_AnalogY) <= 0.05f) return;
    float cx = vx_Game_jscrw - MARKER_INSET;
    float cy = vx_Game_jscrh - MARKER_INSET;
    app.p_SetCol(0, 180, 250);
    app.p_Alpha(0.5f);
    app.p_Oval(cx, cy, MARKER_OUTER, MARKER_OUTER);
    app.p_Oval(cx + app.m_AnalogX * MARKER_REACH, cy + app.m_AnalogY * MARKER_REACH, MARKER_INNER,
               MARKER_INNER);
}

}  // namespace

void c_MyApp::p_AnalogueControl() {
    m_AnalogX = 0;
    m_AnalogY = 0;
    float x = vx_input_JoyX(0, 0);
    float y = p_StickY(0, 0);
    if (std::fabs(x) > DEAD_ZONE || std::fabs(y) > DEAD_ZONE) {
        m_AnalogX = x;
        m_AnalogY = y;
    }
    RampAxis(p_PlayKey(ACTION_UP, 0, 0), p_PlayKey(ACTION_DOWN, 0, 0), &m_KeyRampY, &m_AnalogY);
    RampAxis(p_PlayKey(ACTION_LEFT, 0, 0), p_PlayKey(ACTION_RIGHT, 0, 0), &m_KeyRampX, &m_AnalogX);
    m_AnalogX = Clamp1(m_AnalogX);
    m_AnalogY = Clamp1(m_AnalogY);
    m_KeyRampX = Clamp1(m_KeyRampX);
    m_KeyRampY = Clamp1(m_KeyRampY);
    AnalogueDebugMarker(*this);
    p_ResetDraw();
}

// [SECTION] Screen elements

int c_MyApp::p_MouseIn(float, float, float, float) {
    return 0;
}

int c_MyApp::p_MouseIn_Centered(float, float, float, float) {
    return 0;
}

int c_MyApp::p_Touch(float x, float y, float w, float h) {
    p_Rect(x, y, w, h);
    return 0;
}

int c_MyApp::p_Touch(float y, float w) {
    return p_Touch(TOUCH_ROW_X, y, w, TOUCH_ROW_H);
}

int c_MyApp::p_Button(float image, float x, float y, float frame) {
    p_DrawImg(image, x, y, frame);
    return 0;
}

int c_MyApp::p_Button(float x, float y, float frame) {
    return p_Button(SLOT_ICONS, x, y, frame);
}

int c_MyApp::p_Button0(float image, float x, float y, float frame) {
    return p_Button(image, x, y, frame);
}
