// Title menu (difficulty wheel, options hub, score panel) and the credits roll; also the
// menu's texts: the difficulty names and descriptions and the 57 credit rows. Positions are
// virtual-screen units (y down), angles degrees (0 straight up, 90 to the right), timers frames.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

#include "game/app.h"

namespace {

// Width at slide 0. p_Menu adds m_PanelSlide to it on each update, and the title, score lists,
// studio logo and credits all take their x from the sum.
constexpr float PANEL_BASE_WIDTH = 140;
// Caps ScoreListLines, so ScoreListText passes p_BestIndex and p_LastIndex no position at or
// beyond the list length.
constexpr int SCORE_LIST_MAX_LINES = c_MyApp::SCORE_LIST_LEN;
constexpr int SCORE_COLUMN_WIDTH = 11;
constexpr float WHEEL_BASE_RADIUS = 116;
// With Up or Down held, the waits between wheel moves shrink by the step down to the minimum: 30,
// 18, 6, then 3 for as long as the key is held.
constexpr float KEY_REPEAT_FIRST_DELAY = 30;
constexpr float KEY_REPEAT_DELAY_STEP = 12;
constexpr float KEY_REPEAT_MIN_DELAY = 3;
// The numbers follow the screen from left to right, because MoveFocus adds -1 for Left and 1 for
// Right and uses the first and last values as its limits.
constexpr int FOCUS_HUB = 0;
constexpr int FOCUS_WHEEL = 1;
constexpr int FOCUS_PANEL = 2;
constexpr int CREDIT_ROLL_ROWS = c_MyApp::CREDIT_ROWS - 1;  // the last row is never shown
constexpr float CREDIT_ROW_HEIGHT = 16;
constexpr int COLOUR_RING_DISCS = 11;
constexpr float DESCRIPTION_MIN_WIDTH = 600;  // narrower screens show no item description
// Frames of the circle and button sheets only the title menu draws.
constexpr int CIRCLE_HUB_DISC = 1;
constexpr int CIRCLE_DIAL_RING = 3;
constexpr int BUTTON_DIFFICULTY_FIRST = 0;  // frames 0-2, one per wheel item
constexpr int BUTTON_TOOL_BADGE = 12;
// Play buttons 1..6 are actions 10..15: 1-3 fire in the menu, 1-4 close the credits, and a
// keyboard press of any of them starts a game with keyboard prompts.
constexpr int BUTTON_1 = c_MyApp::ACTION_BUTTON1;
constexpr int BUTTON_2 = BUTTON_1 + 1;
constexpr int BUTTON_3 = BUTTON_1 + 2;
constexpr int BUTTON_4 = BUTTON_1 + 3;
constexpr int BUTTON_6 = BUTTON_1 + 5;

// While this is true the wheel, focus and fire keys do nothing, and p_Menu leaves out the hub and
// wheel.
bool OverlayOpen(c_MyApp& app) {
    return app.m_OptionsOpen != 0 || app.m_CreditsOpen != 0;
}

// Actions hold the latches once they have acted, so a key that stays down counts as one press
// until they are released.
bool LatchesFree(const c_MyApp& app) {
    return app.m_KeyLatch == 0 && app.m_PointerLatch == 0;
}

// The wheel, focus and fire keys go through here and obey player 0 alone; Back and the credits
// keys use p_AnyPlayerKey instead.
bool HeldByPlayer0(c_MyApp& app, int action) {
    return app.p_PlayKey(action, 1, 0) != 0;
}

// [SECTION] Title, side panel and score lists

void DrawTitle(c_MyApp& app) {
    float w = vx_Game_jscrw;
    float h = vx_Game_jscrh;
    app.p_ResetDraw();
    app.p_SetSize(4);
    app.p_Alpha(0.1f);
    app.p_DrawImg(c_MyApp::SLOT_BACKDROP, w / 2, h / 2 + 16 * app.m_MenuIntro, 0);
    app.p_SetSize(1.5f);
    app.p_Alpha(1);
    // m_MenuIntro is negative during the intro and climbs to 0, so the logo drops in: y is 0 at -4
    // and 48 at rest. The x is 45% of the width left of the panel, so the logo moves left as the
    // panel widens.
    app.p_DrawImg(c_MyApp::SLOT_TITLE_LOGO, (w - app.m_PanelWidth) * 0.45f,
                  48 + 12 * app.m_MenuIntro, 0);
}

void DrawSidePanel(c_MyApp& app) {
    float h = vx_Game_jscrh;
    // During the intro the panel stands further right, 32 units at m_MenuIntro -4, and slides left
    // into place.
    float x0 = vx_Game_jscrw - app.m_PanelWidth - 8 * app.m_MenuIntro;
    bool focused = app.m_MenuFocus == FOCUS_PANEL;
    app.p_ResetDraw();
    app.p_Alpha(focused ? 1.0f : 0.2f);
    app.p_Rect(x0 - 2, -128, 3, h + 128);
    app.p_SetCol(0, 0, 0, focused ? 0.75f : 0.45f);
    app.p_Rect(x0, -128, app.m_PanelWidth + 32, h + 128);
    app.p_SetSize(3);
    // Alpha 0 hides the play icon unless the wheel has the focus, the one focus from which
    // Activate starts a game.
    app.p_SetCol(100, 255, 100, app.m_MenuFocus == FOCUS_WHEEL ? 0.5f : 0.0f);
    app.p_DrawImg(c_MyApp::SLOT_ICONS, vx_Game_jscrw - app.m_PanelWidth / 2, h - 48,
                  c_MyApp::ICON_PLAY);
}

int FontCellHeight(c_MyApp& app) {
    return app.p_FontMetric(app.currentFont, c_MyApp::FONT_METRIC_HEIGHT);
}

// Lines per score list: as many as fit between the list top and the screen's middle, 1..10.
int ScoreListLines(c_MyApp& app) {
    // The 1.5 matches the text size DrawScoreLists sets, so change both together. The minimum of 1
    // keeps the division below from dividing by zero.
    int lineHeight = std::max(static_cast<int>(FontCellHeight(app) * 1.5f), 1);
    // The 90 is the first list's top at y 60 plus 30 spare units. On a 480-unit screen the room is
    // 390 - 240 = 150, which holds 8 lines of height 18. At a height of 180 or less the room is 0
    // or negative, and the clamp still gives one line.
    int room = static_cast<int>((vx_Game_jscrh - 90) - vx_Game_jscrh / 2);
    return std::clamp(room / lineHeight, 1, SCORE_LIST_MAX_LINES);
}

// With several lines the count is appended to `heading`, giving "Top 8", so that text must end in
// a space; a single line uses `oneLineHeading` unchanged. Lines are separated by a backslash and
// the letter n, not a newline character, the same form the item descriptions use.
String ScoreListText(c_MyApp& app, const char* heading, const char* oneLineHeading, bool last,
                     int lines) {
    String text = lines == 1 ? String(oneLineHeading) : String(heading) + String(lines);
    for (int i = 0; i < lines; ++i) {
        // Both helpers return positions in the same m_Scores array; `last` only picks which
        // ordering is read.
        int score = app.m_Scores[last ? app.p_LastIndex(i) : app.p_BestIndex(i)];
        text += String("\\n") + app.p_rstr(score, SCORE_COLUMN_WIDTH, " ");
    }
    return text;
}

void DrawScoreLists(c_MyApp& app) {
    // One count serves both lists, so they stay equally long.
    int lines = ScoreListLines(app);
    float x = vx_Game_jscrw - app.m_PanelWidth - 4 * app.m_MenuIntro + 20;
    app.p_ResetDraw();
    app.p_SetSize(1.5f);
    app.p_SetCol(255, 200, 100);
    app.p_Text(x, 60, ScoreListText(app, "Top ", "Highscore", false, lines), 0, 0, 0);
    app.p_SetCol(200, 255, 100);
    app.p_Text(x, vx_Game_jscrh / 2 + 20, ScoreListText(app, "Last ", "Last", true, lines), 0, 0,
               0);
}

// [SECTION] Wheel, hub and gear

void EaseWheel(c_MyApp& app) {
    if (app.m_WheelAngle == app.m_WheelTarget) return;
    // Covers an eighth of the remaining way per update: from 0 towards 40 the angle goes to 5,
    // then 9.375. The steps shrink without arriving, so the check below snaps to the target once
    // less than half a degree is left, and later updates return early.
    app.m_WheelAngle += (app.m_WheelTarget - app.m_WheelAngle) / 8;
    if (std::fabs(app.m_WheelTarget - app.m_WheelAngle) < 0.5f)
        app.m_WheelAngle = app.m_WheelTarget;
}

void DrawHub(c_MyApp& app, float hx, float hy) {
    app.p_ResetDraw();
    app.p_SetSize(0.5f);
    app.p_Alpha(app.m_MenuFocus == FOCUS_HUB ? 0.8f : 0.25f);
    app.p_DrawImg(c_MyApp::SLOT_CIRCLE, hx, hy, CIRCLE_HUB_DISC);
    // The gear turns only while the hub has the focus and otherwise keeps its angle. The wrap at
    // 360 causes no jump, because the other two wheels use whole multiples, -2 and 4, of the same
    // angle.
    if (app.m_MenuFocus == FOCUS_HUB) app.m_GearAngle = std::fmod(app.m_GearAngle + 0.3f, 360.0f);
    float g = app.m_GearAngle;
    app.p_SetSize(1.5f);
    app.p_Alpha(1);
    app.p_DrawGear(hx, hy, g, -2 * g, 4 * g);
    app.p_SetSize(1.5625f);
    // The dial ring takes the same angle that positions the items, so ring and items turn
    // together. It has to be set after p_DrawGear, which resets the rotation to 0.
    app.p_SetRot(app.m_WheelAngle);
    app.p_Alpha(app.m_MenuFocus == FOCUS_WHEEL ? 0.8f : 0.25f);
    app.p_DrawImg(c_MyApp::SLOT_CIRCLE, hx, hy, CIRCLE_DIAL_RING);
}

// Item i sits on an arc around the hub; items near 45 degrees bump outwards.
void DrawWheelItem(c_MyApp& app, int i, float hx, float hy) {
    // The wheel's target is minus the step angle times the selection, so the selected item settles
    // at 48 degrees whichever one it is.
    float angle = c_MyApp::WHEEL_STEP_ANGLE * i + 48 + app.m_WheelAngle;
    float fromBump = std::fabs(angle - 45);
    // The bump is 67.5 at 45 degrees and falls to 0 at 0 and 90. A settled selection at 48 degrees
    // is 3 off the peak, so its bump is 42 * 1.5 = 63 and its radius 179.
    float bump = fromBump <= 45 ? (45 - fromBump) * 1.5f : 0;
    float radius = WHEEL_BASE_RADIUS + bump;
    float x = static_cast<float>(hx + radius * vx_math_SinDeg(angle));
    // Subtracted because y grows downwards while angle 0 points straight up.
    float y = static_cast<float>(hy - radius * vx_math_CosDeg(angle));
    float size = i == app.m_MenuSel ? 1.75f : 0.75f;
    app.p_ResetDraw();
    app.p_SetSize(size);
    app.p_Alpha(app.m_MenuFocus == FOCUS_WHEEL ? 1.0f : 0.3f);
    app.p_SetRot((angle - 55) * 0.5f);
    // The frame is the first difficulty frame plus i, so i must be a valid item; DrawWheelItems
    // skips the others.
    app.p_DrawImg(c_MyApp::SLOT_BUTTONS, x, y, BUTTON_DIFFICULTY_FIRST + i);
    app.p_SetSize(size * 1.5f);
    // MenuSet holds pairs: the name at 2 * i, the description right after it.
    app.p_Text(x, y, vx_Game_MenuSet[2 * (i % c_MyApp::MENU_ITEMS)], 1, 1, 0);
}

// Draws the wheel's items; returns the MenuSet index of the selected item's description.
int DrawWheelItems(c_MyApp& app, float hx, float hy) {
    // Stays -1 when the selection is not a drawn item, and WheelStep then shows no text. Only a
    // negative m_MenuSel leads here, since p_Menu has already capped the upper end.
    int description = -1;
    for (int i = app.m_MenuSel - 3; i <= app.m_MenuSel + 3; ++i) {
        if (i < 0 || i >= c_MyApp::MENU_ITEMS) continue;
        DrawWheelItem(app, i, hx, hy);
        if (i == app.m_MenuSel) description = 2 * (i % c_MyApp::MENU_ITEMS) + 1;
    }
    app.p_ResetDraw();
    return description;
}

// [SECTION] Keys: wheel, focus, fire and activation

// While Up or Down stays held the timer runs down; below 0 it frees the key latch so the
// held key acts again.
void UpdateKeyRepeat(c_MyApp& app) {
    float& timer = app.m_Vars[c_MyApp::VAR_KEY_REPEAT_TIMER];
    // Releasing both keys restores the long first wait, so the next press acts at once and then
    // repeats slowly again.
    if (!HeldByPlayer0(app, c_MyApp::ACTION_UP) && !HeldByPlayer0(app, c_MyApp::ACTION_DOWN)) {
        timer = 0;
        app.m_Vars[c_MyApp::VAR_KEY_REPEAT_DELAY] = KEY_REPEAT_FIRST_DELAY;
        return;
    }
    timer -= 1;
    if (timer < 0) app.m_KeyLatch = 0;
}

// Moves the wheel selection by `step` when `action` is held and the repeat timer allows it.
void MoveWheel(c_MyApp& app, int action, int step) {
    int target = app.m_MenuSel + step;
    float& timer = app.m_Vars[c_MyApp::VAR_KEY_REPEAT_TIMER];
    float& delay = app.m_Vars[c_MyApp::VAR_KEY_REPEAT_DELAY];
    if (!HeldByPlayer0(app, action) || !LatchesFree(app) || OverlayOpen(app)) return;
    // The wheel stops at its ends instead of wrapping. The timer test keeps the wait in force even
    // if the latches are released early.
    if (target < 0 || target >= c_MyApp::MENU_ITEMS || timer >= 1) return;
    // The first move of a press waits 30 and leaves 18 as the next delay. The timer must take the
    // old delay before the next line shortens it.
    timer = delay;
    delay = std::max(delay - KEY_REPEAT_DELAY_STEP, KEY_REPEAT_MIN_DELAY);
    app.p_HoldLatches();
    app.m_MenuSel = target;
    app.p_PlayTick();
    // EaseWheel has already run in this update, so the wheel starts turning on the next one.
    app.m_WheelTarget = -c_MyApp::WHEEL_STEP_ANGLE * app.m_MenuSel;
}

void WheelStep(c_MyApp& app, int description) {
    if (vx_Game_jscrw > DESCRIPTION_MIN_WIDTH && app.m_MenuSel >= 0 && description >= 0) {
        app.p_ResetDraw();
        app.p_SetSize(1.5f);
        app.p_Text(240, vx_Game_jscrh - 52 - 3 * app.m_MenuIntro, vx_Game_MenuSet[description], 0,
                   0, 0);
    }
    // With both keys held, a successful Up sets the timer to at least 3, which makes Down refuse.
    // Down acts only if Up could not, for example at the first item.
    MoveWheel(app, c_MyApp::ACTION_UP, -1);
    MoveWheel(app, c_MyApp::ACTION_DOWN, 1);
}

// Moves one place per press and stops at the hub and the panel. Nothing here uses the repeat
// timer, unlike MoveWheel.
void MoveFocus(c_MyApp& app, int action, int step) {
    int target = app.m_MenuFocus + step;
    if (!HeldByPlayer0(app, action) || !LatchesFree(app) || OverlayOpen(app)) return;
    if (target < FOCUS_HUB || target > FOCUS_PANEL) return;
    app.m_MenuFocus = target;
    app.p_HoldLatches();
    app.p_PlayTick();
}

// Starting a game: prompts follow the keyboard when a keyboard button started it.
void StartGame(c_MyApp& app) {
    app.m_ControlStyle = c_MyApp::CONTROL_STYLE_PAD;
    for (int action = BUTTON_1; action <= BUTTON_6; ++action)
        if (app.p_PlayKey(action, 0, -1) != 0) app.m_ControlStyle = c_MyApp::CONTROL_STYLE_KEYS;
    // Set again from the selection, because p_Menu can lower m_MenuSel to the last item without
    // touching the target.
    app.m_WheelTarget = -c_MyApp::WHEEL_STEP_ANGLE * app.m_MenuSel;
    app.p_HoldLatches();
    // Only requests the change: the rest of p_Menu still runs in this update and sets m_Difficulty
    // from the chosen item.
    app.m_Mode = MODE_LOAD_GAME;
}

// What fire does depends on the focus: the hub opens the options, the wheel starts a game and the
// panel opens the credits.
void Activate(c_MyApp& app) {
    if (OverlayOpen(app)) return;
    if (app.m_MenuFocus == FOCUS_HUB) {
        app.m_OptionsOpen = 1;
        app.p_HoldLatches();
        app.p_PlayTick();
    } else if (app.m_MenuFocus == FOCUS_WHEEL) {
        StartGame(app);
    } else if (app.m_MenuFocus == FOCUS_PANEL) {
        app.m_CreditsOpen = 1;
        app.p_HoldLatches();
        app.p_PlayTick();
    }
}

void FireKey(c_MyApp& app) {
    bool fire = HeldByPlayer0(app, BUTTON_1) || HeldByPlayer0(app, BUTTON_2) ||
                HeldByPlayer0(app, BUTTON_3);
    if (!fire || app.m_KeyLatch != 0 || OverlayOpen(app)) return;
    app.p_PlaySFX(c_MyApp::SOUND_CONFIRM, 1, 1, 0);
    Activate(app);
    // CloseCreditsKey can run later in this same update and accepts the same buttons. With the key
    // latch set, the press that opened the credits cannot also close them.
    app.m_KeyLatch = 1;
}

void DrawStudioLogo(c_MyApp& app) {
    app.p_ResetDraw();
    app.p_SetSize(app.m_MenuFocus == FOCUS_PANEL ? 0.35f : 0.25f);
    app.p_DrawImg(c_MyApp::SLOT_STUDIO_LOGO, vx_Game_jscrw - app.m_PanelWidth / 2, 32, 0);
}

// [SECTION] Credits view

// The roll's horizontal offset: 0 while the panel covers the screen, more while it grows.
float CreditsShift(c_MyApp& app) {
    return vx_Game_jscrw - app.m_PanelWidth;
}

void ScrollCredits(c_MyApp& app) {
    // The roll moves up 0.3 units per update, or 1.8 with Up or Down held; both keys speed it up,
    // neither reverses it.
    app.m_CreditScroll -= 0.3f;
    if (app.p_AnyPlayerKey(c_MyApp::ACTION_UP) || app.p_AnyPlayerKey(c_MyApp::ACTION_DOWN))
        app.m_CreditScroll -= 1.5f;
    // Trades one row of offset for one row of index, so nothing moves on screen: -16.2 becomes
    // -0.2 while m_CreditLine grows by 1. A single trade is enough because a step is far smaller
    // than a row.
    if (app.m_CreditScroll < -CREDIT_ROW_HEIGHT) {
        app.m_CreditScroll += CREDIT_ROW_HEIGHT;
        app.m_CreditLine += 1;
    }
}

// Row index of roll position j (relative to the centre row); rows 0..55 repeat.
int CreditRowAt(c_MyApp& app, int j) {
    int row = (j + app.m_CreditLine) % CREDIT_ROLL_ROWS;
    return row < 0 ? row + CREDIT_ROLL_ROWS : row;
}

void DrawCreditRows(c_MyApp& app) {
    float x = (vx_Game_jscrw - 160) + CreditsShift(app);
    app.p_ResetDraw();
    // The offset runs from 0 to -16, so the outermost rows swap places about 64 units from the
    // centre. They are fully faded there, which hides a row appearing or leaving.
    for (int j = -3; j <= 4; ++j) {
        float t = (CREDIT_ROW_HEIGHT * j + app.m_CreditScroll) / 40;
        // Rows within 12 units of the centre (0.3 * 40) are fully opaque; from 52 units outwards
        // they are invisible.
        float u = std::fabs(t) - 0.3f;
        float fade = std::clamp(u, 0.0f, 1.0f);  // 0 in the middle band, 1 at the edges
        float y = CREDIT_ROW_HEIGHT * j + (vx_Game_jscrh / 2 + 24 - 24 * fade) + app.m_CreditScroll;
        app.p_Alpha(1 - fade);
        app.p_Text(x, y, vx_Game_CreditText[CreditRowAt(app, j)], 0.8f, 0.8f, 0);
    }
}

String SizeText(int width, int height) {
    return String(width) + String("x") + String(height);
}

void DrawDebugLines(c_MyApp& app) {
    float x = (vx_Game_jscrw - 20) + CreditsShift(app);
    app.p_ResetDraw();
    app.p_Text(x, 16, "Debug Stats", 2, 1, 0);
    app.p_Text(x, 32, "Engine", 2, 1, 0);
    // This is the virtual screen all positions here refer to; the size under "Screen" comes from
    // the device width and height.
    app.p_Text(x, 44, SizeText(static_cast<int>(vx_Game_jscrw), static_cast<int>(vx_Game_jscrh)), 2,
               1, 0);
    app.p_Text(x, 60, "Screen", 2, 1, 0);
    app.p_Text(x, 72, SizeText(vx_app__devWidth, vx_app__devHeight), 2, 1, 0);
    app.p_Text(x, 88, "FPS", 2, 1, 0);
    app.p_Text(x, 100,
               String(app.m_UpdateFpsAverage) + String(" : ") + String(app.renderFpsAverage), 2, 1,
               0);
}

// Eleven discs in the palette colours (grey, the eight hues, white, grey) turning with the roll.
void DrawColourRing(c_MyApp& app) {
    float cx = (vx_Game_jscrw - 150) + CreditsShift(app);
    float cy = vx_Game_jscrh / 2;
    for (int k = 0; k < COLOUR_RING_DISCS; ++k) {
        // Discs stand 24 degrees apart and the ring turns 4 degrees per credit row. When
        // ScrollCredits trades 16 units for a line, the two terms cancel, so the ring does not
        // jump.
        float theta = (6 * k - app.m_CreditScroll / CREDIT_ROW_HEIGHT + app.m_CreditLine) * 4;
        app.p_ResetDraw();
        app.p_Ink(k, 1);
        app.p_Alpha(0.3f);
        app.p_Oval(static_cast<float>(cx + 100 * vx_math_SinDeg(theta)),
                   static_cast<float>(cy - 100 * vx_math_CosDeg(theta)), 16, 16);
    }
    app.p_ResetDraw();
}

void CloseCreditsKey(c_MyApp& app) {
    bool pressed = false;
    for (int action = BUTTON_1; action <= BUTTON_4; ++action)
        pressed = pressed || app.p_AnyPlayerKey(action);
    // Needs both latches free, and holds them again after closing, so the same press does not go
    // on to fire in the menu.
    if (!pressed || !LatchesFree(app)) return;
    app.m_CreditsOpen = 0;
    app.p_PlayTick();
    app.p_HoldLatches();
}

void DrawToolLine(c_MyApp& app) {
    float px = vx_Game_jscrw * 0.3f + CreditsShift(app);
    float h = vx_Game_jscrh;
    app.p_ResetDraw();
    app.p_DrawImg(c_MyApp::SLOT_BUTTONS, px, h - 64, BUTTON_TOOL_BADGE);
    app.p_Text(px + 32, h - 48, "Coded in", 0, 0, 0);
    app.p_Text(px + 32, h - 36, "C++17 with GLFW, OpenGL and OpenAL", 0, 0, 0);
}

void CreditsView(c_MyApp& app) {
    // Scrolls first so that the rows and the ring are drawn from the same offset. Closing further
    // down does not cut this update's drawing short.
    ScrollCredits(app);
    DrawCreditRows(app);
    DrawDebugLines(app);
    DrawColourRing(app);
    CloseCreditsKey(app);
    DrawToolLine(app);
}

}  // namespace

// Leaves the rotation at 0.
void c_MyApp::p_DrawGear(float x, float y, float angle1, float angle2, float angle3) {
    // The three wheels are consecutive button frames, one per angle. Size, colour and alpha stay
    // as the caller set them.
    int frame = BUTTON_GEAR_FIRST;
    for (float angle : {angle1, angle2, angle3}) {
        p_SetRot(angle);
        p_DrawImg(SLOT_BUTTONS, x, y, frame++);
    }
    // Callers go on drawing without a reset, such as the pause screen's selection mark, which
    // would otherwise come out tilted.
    p_SetRot(0);
}

// One update of the menu, drawing and input together. The intro count and panel width come first
// because the drawing helpers read them; then the title, panel, scores and wheel are drawn, the
// keys are handled, and open credits go on top. The helpers pass state to each other through the
// app's fields, so their order matters.
int c_MyApp::p_Menu() {
    if (m_MenuSel > MENU_ITEMS - 1) m_MenuSel = MENU_ITEMS - 1;
    p_DoBG(70, 80, 90, BG_OPAQUE);
    if (m_MenuIntro < 0) m_MenuIntro += 1;
    m_PanelWidth = m_PanelSlide + PANEL_BASE_WIDTH;
    // p_OptionBox holds the latches whenever it runs, which keeps a Back press meant for the box
    // from ending the app here.
    if (LatchesFree(*this) && p_AnyPlayerKey(ACTION_BACK)) vx_app_EndApp();
    DrawTitle(*this);
    DrawSidePanel(*this);
    if (m_Difficulty > 0 && m_OptionsOpen == 0) DrawScoreLists(*this);
    EaseWheel(*this);
    // The hub slides in from the lower left: at m_MenuIntro -4 it is 48 units further left and 32
    // lower than at rest.
    float hx = 38 + 12 * m_MenuIntro;
    float hy = static_cast<int>(vx_Game_jscrh - 64 - 8 * m_MenuIntro);
    int description = -1;
    if (!OverlayOpen(*this)) {
        DrawHub(*this, hx, hy);
        description = DrawWheelItems(*this, hx, hy);
    }
    // Must precede WheelStep, so that a key latch freed here lets the held key move the wheel in
    // the same update.
    UpdateKeyRepeat(*this);
    if (m_MenuFocus == FOCUS_WHEEL) WheelStep(*this, description);
    MoveFocus(*this, ACTION_LEFT, -1);
    MoveFocus(*this, ACTION_RIGHT, 1);
    FireKey(*this);
    // Difficulties count from 1: item 0 gives 1 and item 2 gives 3, while a negative selection
    // also gives 1. It is set after the keys, so a game started in this update gets the current
    // choice.
    m_Difficulty = std::clamp(m_MenuSel + 1, 1, MENU_ITEMS);
    DrawStudioLogo(*this);
    if (m_CreditsOpen == 1) CreditsView(*this);
    p_DrawAssistNote();
    p_ResetDraw();
    return 0;
}

// [SECTION] Menu texts

void vx_game_InitMenuText() {
    // Name and description alternate in wheel order, matching the button frames. The doubled
    // backslash stores a backslash and an n as the line separator.
    static const char* const MENU_SET[] = {"Easy",   "Easiest mode\\nNice and Easy.",
                                           "Normal", "Just right!\\nTough, but not hard.",
                                           "Hard",   "Maybe TOO hard!\\nIf you like it like that"};
    static const char* const CREDITS[] = {"",
                                          "A Game by",
                                          "the Lumaphase team",
                                          "in 2026",
                                          "",
                                          "-=-=-",
                                          "",
                                          "Developed using",
                                          "GCC and CMake",
                                          "gcc.gnu.org  cmake.org",
                                          "",
                                          "-=-=-",
                                          "",
                                          "Graphics",
                                          "",
                                          "Most graphics by",
                                          "the Lumaphase team",
                                          "",
                                          "DejaVu Sans",
                                          "by the DejaVu fonts team",
                                          "Lowercase added by",
                                          "DejaVu via stb_truetype",
                                          "",
                                          "",
                                          "-=-=-",
                                          "",
                                          "Audio",
                                          "",
                                          "Sound and Music by",
                                          "the Lumaphase team",
                                          "using",
                                          "our asset generator,",
                                          "libvorbis by Xiph.Org,",
                                          "and OpenAL Soft",
                                          "or whatever else",
                                          "was handy!",
                                          "",
                                          "-=-=-",
                                          "",
                                          "",
                                          "Hello to",
                                          "you, the player",
                                          "",
                                          "Thanks to",
                                          "the GCC developers",
                                          "Kitware, for CMake",
                                          "the GLFW developers",
                                          "the OpenAL Soft authors",
                                          "Sean Barrett, for stb",
                                          "Xiph.Org, for libvorbis",
                                          "the DejaVu fonts team",
                                          "the Debian project",
                                          "And everyone Else",
                                          "at www.debian.org",
                                          "",
                                          "-=-=-",
                                          "End"};
    static_assert(std::size(MENU_SET) == 2 * c_MyApp::MENU_ITEMS, "a name and a description each");
    // Adding or removing a credit row means changing CREDIT_ROWS too; the length of the roll
    // follows from it, and the final row stays out of the roll.
    static_assert(std::size(CREDITS) == c_MyApp::CREDIT_ROWS, "every credit row is written");
    // DrawWheelItem and WheelStep index this array directly, so it has to be filled before the
    // menu first draws.
    gc_assign(vx_Game_MenuSet, Array<String>(2 * c_MyApp::MENU_ITEMS));
    for (int i = 0; i < 2 * c_MyApp::MENU_ITEMS; ++i) vx_Game_MenuSet[i] = String(MENU_SET[i]);
    gc_assign(vx_Game_CreditText, Array<String>(c_MyApp::CREDIT_ROWS));
    for (int i = 0; i < c_MyApp::CREDIT_ROWS; ++i) vx_Game_CreditText[i] = String(CREDITS[i]);
}
