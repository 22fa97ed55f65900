// The assist screen, drawn inside the options box's panel in place of its rows: the six assists
// with their values in words, the guide, and a line on what the chosen row does; and the
// Controls list where each bindable action takes a new key or pad button. Every press acts once
// (the box's latches) and ticks. Positions are virtual-screen units.
#include <algorithm>

#include "game/app.h"
#include "input/input.h"

namespace {

using A = c_MyApp;

constexpr int ROW_BACK = 0;                      // the back gear, on both pages
constexpr int ROW_FIRST_ASSIST = 1;              // assist a on row a + 1
constexpr int ROW_GUIDE = A::ASSISTS + 1;        // the guide on level 1, on or off
constexpr int ROW_CONTROLS = A::ASSISTS + 2;     // the way to the Controls list
constexpr int ROW_FIRST_BINDING = 1;             // binding b on row b + 1
constexpr int ROW_RESET_KEYS = A::BINDINGS + 1;  // every binding back to its own keys
constexpr float NOTE_SIZE = 1.25f;               // the line under the rows
constexpr float NOTE_ROOM = 18;                  // its height and a margin above the screen's foot
constexpr float BOX_ROW_PITCH = 40;              // the box's own row spacing
constexpr int NOBODY = -2;                       // a key or button no other action answers to
constexpr int KEPT_KEYS[] = {KEY_F1, KEY_F2, KEY_F4, KEY_F11};  // the game's own hot keys

const char* const BINDING_NAMES[A::BINDINGS] = {"Walk Up", "Walk Down", "Walk Left", "Walk Right",
                                                "Fire",    "Back",      "Skip"};

// [SECTION] Drawing

// Where a page's rows go: row 1 where the box's first row is, the rest the box's spacing apart,
// or closer where the screen is too short for them and the line under them (a 16:9 screen is
// 360 units high).
struct PageLayout {
    int slide;
    float pitch;

    PageLayout(int slideNow, int lastRow) : slide(slideNow) {
        const float room = vx_Game_jscrh - A::p_OptionRowY(1, A::OPTIONS_SLIDE_MAX) - NOTE_ROOM;
        pitch = std::min(BOX_ROW_PITCH, room / lastRow);
    }
    float Y(int row) const { return A::p_OptionRowY(1, slide) + pitch * (row - 1); }
};

void DrawRow(c_MyApp& app, const PageLayout& layout, int row, int cursor, const String& text) {
    app.p_DrawOptionRow(layout.Y(row), row == cursor, text);
}

// The line under the rows, centred, in the place of the row after `lastRow`.
void DrawNote(c_MyApp& app, const PageLayout& layout, int lastRow, const String& text) {
    app.p_SetSize(NOTE_SIZE);
    app.p_Text(vx_Game_jscrw / 2, layout.Y(lastRow + 1), text, 1, 0, 0);
}

bool IsAssistRow(int row) {
    return row >= ROW_FIRST_ASSIST && row < ROW_FIRST_ASSIST + A::ASSISTS;
}

String AssistHelp(int row) {
    if (IsAssistRow(row)) return A::p_AssistHelp(row - ROW_FIRST_ASSIST);
    if (row == ROW_GUIDE) return "Prompts on level 1 of Easy and Normal teach the game.";
    return row == ROW_CONTROLS ? "Choose the key and pad button of each action." : "";
}

void DrawAssistPage(c_MyApp& app, int slide) {
    const int cursor = app.m_AssistCursor;
    const PageLayout layout(slide, ROW_CONTROLS);
    app.p_DrawOptionsPanel(slide, cursor == ROW_BACK);
    for (int a = 0; a < A::ASSISTS; ++a) {
        String text =
            A::p_AssistName(a) + String(" : ") + A::p_AssistValueText(a, app.m_Assists[a]);
        DrawRow(app, layout, a + ROW_FIRST_ASSIST, cursor, text);
    }
    const String guide = app.p_GuideWanted() ? "On" : "Off";
    DrawRow(app, layout, ROW_GUIDE, cursor, String("Guide : ") + guide);
    DrawRow(app, layout, ROW_CONTROLS, cursor, "Controls");
    DrawNote(app, layout, ROW_CONTROLS, AssistHelp(cursor));
}

bool Waiting(const c_MyApp& app, int binding) {
    return app.m_BindWaiting != 0 && app.m_ControlsCursor == binding + ROW_FIRST_BINDING;
}

// "Fire : Z", "Fire : Z / Pad 1" with a bound pad button, "Fire : press a key" while it waits.
String BindingText(const c_MyApp& app, int binding) {
    const String name = String(BINDING_NAMES[binding]) + String(" : ");
    if (Waiting(app, binding)) return name + String("press a key");
    String text = name + A::p_KeyName(app.p_BindingKey(binding));
    const int button = app.m_BoundButton[binding];
    if (button != A::UNBOUND) text += String(" / ") + A::p_KeyName(KEY_JOY0 + button - 1);
    return text;
}

String ControlsNote(const c_MyApp& app) {
    if (app.m_BindRefused != 0) {
        const String key = A::p_KeyName(app.m_BindRefused);
        if (app.m_BindRefusedBy == A::BIND_KEPT) return key + String(" is kept for the game");
        return key + String(" is taken by ") + String(BINDING_NAMES[app.m_BindRefusedBy]);
    }
    if (app.m_BindWaiting != 0) return "Press a key or pad button; Escape cancels.";
    const int row = app.m_ControlsCursor;
    if (row == ROW_RESET_KEYS) return "Every action back to the keys it started with.";
    if (row == A::BIND_BACK + ROW_FIRST_BINDING) return "Escape always goes back as well.";
    return row == ROW_BACK ? "" : "Fire, then press its new key or pad button.";
}

void DrawControlsPage(c_MyApp& app, int slide) {
    const int cursor = app.m_ControlsCursor;
    const PageLayout layout(slide, ROW_RESET_KEYS);
    app.p_DrawOptionsPanel(slide, cursor == ROW_BACK);
    for (int b = 0; b < A::BINDINGS; ++b)
        DrawRow(app, layout, b + ROW_FIRST_BINDING, cursor, BindingText(app, b));
    DrawRow(app, layout, ROW_RESET_KEYS, cursor, "Reset Keys");
    DrawNote(app, layout, ROW_RESET_KEYS, ControlsNote(app));
}

// [SECTION] Keys: each function returns whether a press acted

// -1 while `back` is held, +1 while `forward` is, else 0.
int Direction(c_MyApp& app, int back, int forward) {
    if (app.p_AnyPlayerKey(back)) return -1;
    return app.p_AnyPlayerKey(forward) ? 1 : 0;
}

// Up and Down move the cursor between the gear and `lastRow`, stopping at both ends.
bool MoveCursor(c_MyApp& app, int& cursor, int lastRow) {
    const int step = Direction(app, A::ACTION_UP, A::ACTION_DOWN);
    const int target = cursor + step;
    if (step == 0 || target < ROW_BACK || target > lastRow) return false;
    cursor = target;
    return true;
}

// Values wrap round at both ends; the guide's two flip either way.
void StepRow(c_MyApp& app, int row, int step) {
    if (row == ROW_GUIDE) {
        app.p_SetGuideWanted(!app.p_GuideWanted());
        return;
    }
    const int assist = row - ROW_FIRST_ASSIST;
    const int choices = A::p_AssistChoices(assist);
    app.m_Assists[assist] = (app.m_Assists[assist] + step + choices) % choices;
}

void OpenControls(c_MyApp& app) {
    app.m_AssistPage = A::ASSIST_PAGE_CONTROLS;
    app.m_ControlsCursor = ROW_FIRST_BINDING;
    app.m_BindWaiting = 0;
    app.m_BindRefused = 0;
}

bool AssistPageKeys(c_MyApp& app) {
    const int row = app.m_AssistCursor;
    const bool confirm = app.p_BoxConfirmHeld();
    if (app.p_AnyPlayerKey(A::ACTION_BACK) || (confirm && row == ROW_BACK)) {
        app.m_AssistPage = A::ASSIST_PAGE_NONE;
    } else if (confirm && row == ROW_CONTROLS) {
        OpenControls(app);
    } else if (confirm) {
        StepRow(app, row, 1);
    } else if (!MoveCursor(app, app.m_AssistCursor, ROW_CONTROLS)) {
        const int step = Direction(app, A::ACTION_LEFT, A::ACTION_RIGHT);
        if (step == 0 || !(IsAssistRow(row) || row == ROW_GUIDE)) return false;
        StepRow(app, row, step);
    }
    return true;
}

void ResetKeys(c_MyApp& app) {
    app.m_BoundKey.fill(A::UNBOUND);
    app.m_BoundButton.fill(A::UNBOUND);
}

bool ControlsPress(c_MyApp& app) {
    const int row = app.m_ControlsCursor;
    const bool confirm = app.p_BoxConfirmHeld();
    if (app.p_AnyPlayerKey(A::ACTION_BACK) || (confirm && row == ROW_BACK)) {
        app.m_AssistPage = A::ASSIST_PAGE_ASSISTS;
    } else if (confirm && row == ROW_RESET_KEYS) {
        ResetKeys(app);
    } else if (confirm) {
        app.m_BindWaiting = 1;
    } else {
        return MoveCursor(app, app.m_ControlsCursor, ROW_RESET_KEYS);
    }
    return true;
}

// A press on the Controls list also clears the line of the last refused key.
bool ControlsPageKeys(c_MyApp& app) {
    if (!ControlsPress(app)) return false;
    app.m_BindRefused = 0;
    return true;
}

// Who keeps `code` from `binding`: BIND_KEPT for the game's hot keys, another binding whose
// action answers to it now, or NOBODY.
int Holder(const c_MyApp& app, int binding, int code) {
    for (int kept : KEPT_KEYS)
        if (code == kept) return A::BIND_KEPT;
    for (int other = 0; other < A::BINDINGS; ++other)
        if (other != binding && app.p_BindingUses(other, code)) return other;
    return NOBODY;
}

// The waiting action takes the next key or pad button; Escape cancels the wait, and a key or
// button that is kept or taken ends it with a line saying so.
bool WaitKeys(c_MyApp& app) {
    const int code = A::p_FirstHit();
    if (code == 0) return false;
    app.m_BindWaiting = 0;
    if (code == KEY_ESCAPE) return true;
    const int binding = app.m_ControlsCursor - ROW_FIRST_BINDING;
    const int holder = Holder(app, binding, code);
    if (holder != NOBODY) {
        app.m_BindRefused = code;
        app.m_BindRefusedBy = holder;
    } else if (code >= KEY_JOY0) {
        app.m_BoundButton[binding] = code - KEY_JOY0 + 1;
    } else {
        app.m_BoundKey[binding] = code;
    }
    return true;
}

bool ScreenKeys(c_MyApp& app) {
    if (app.m_AssistPage == A::ASSIST_PAGE_ASSISTS) return AssistPageKeys(app);
    return app.m_BindWaiting != 0 ? WaitKeys(app) : ControlsPageKeys(app);
}

}  // namespace

void c_MyApp::p_OpenAssistScreen() {
    m_AssistPage = ASSIST_PAGE_ASSISTS;
    m_AssistCursor = ROW_FIRST_ASSIST;
}

void c_MyApp::p_AssistScreen(int slide) {
    if (m_AssistPage == ASSIST_PAGE_CONTROLS) {
        DrawControlsPage(*this, slide);
    } else {
        DrawAssistPage(*this, slide);
    }
    if (!p_BoxLatchesFree() || !ScreenKeys(*this)) return;
    p_SetBoxLatches();
    p_PlayTick();
}
