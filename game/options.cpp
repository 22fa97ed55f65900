// The options box (effects and music level, window mode, stick inversion, the way to the assist
// screen), the pieces it shares with that screen, the display-mode switch and the pause screen
// with its drawing toy. Positions are virtual-screen units, angles degrees, timers frames.
#include <algorithm>
#include <cmath>

#include "audio/audio.h"
#include "game/app.h"
#include "host/host.h"

namespace {

constexpr int BUTTON_1 = c_MyApp::ACTION_BUTTON1;  // play buttons 1..6 are actions 10..15
constexpr int BUTTON_2 = BUTTON_1 + 1;
constexpr int BUTTON_6 = BUTTON_1 + 5;
constexpr int BUTTON_LATCH_LAST = BUTTON_1 + 7;  // 16 and 17 also hold the latches (never active)

// [SECTION] Options box

constexpr int SLIDE_AT_REST = c_MyApp::OPTIONS_SLIDE_MAX;
constexpr int ROW_BACK = 0;  // the back gear
constexpr int ROW_SOUND = 1;
constexpr int ROW_MUSIC = 2;
constexpr int ROW_WINDOW = 3;
constexpr int ROW_LEFT_STICK = 4;
constexpr int ROW_RIGHT_STICK = 5;
constexpr int ROW_ASSISTS = 6;
constexpr int ROW_LAST = ROW_ASSISTS;
constexpr int ROW_LAST_SETTING = ROW_RIGHT_STICK;  // Right stops here, Down goes on to Assists
constexpr int LEVELS = c_MyApp::SOUND_LEVELS;      // 0 Loud, 1 Normal, 2 Quiet, 3 OFF
constexpr int SETTING_LEFT_STICK_Y = c_MyApp::SETTING_STICK_Y;  // 1 = not flipped
constexpr int SETTING_RIGHT_STICK_Y = c_MyApp::SETTING_STICK_Y + 1;
constexpr int WINDOWED_WIDTH = 640;
constexpr int WINDOWED_HEIGHT = 480;
constexpr float FIRST_ROW_Y = 850;  // row 1's top while the box is out of sight (slide 0)
constexpr float SLIDE_STEP_Y = 24;  // units the rows and panel rise per slide step
constexpr float ROW_PITCH = 40;
constexpr float ROW_TEXT_X = 100;
constexpr float ROW_TEXT_SIZE = 2;
constexpr float ROW_BAR_INSET = 168;  // the bars are the screen width less this

const char* const SOUND_TEXT[LEVELS] = {"Sound : [-  -  - Loud]", "Sound : [-  - Normal-]",
                                        "Sound : [- Quiet -  -]", "Sound : [OFF  -  -  -]"};
const char* const MUSIC_TEXT[LEVELS] = {"Music : [-  -  - Loud]", "Music : [-  - Normal-]",
                                        "Music : [- Quiet -  -]", "Music : [OFF  -  -  -]"};

bool AnyButton(c_MyApp& app, int first, int last) {
    for (int action = first; action <= last; ++action)
        if (app.p_AnyPlayerKey(action)) return true;
    return false;
}

// Any key that holds the latches: the four directions, buttons (10-17) and back.
bool AnyLatchKey(c_MyApp& app) {
    return app.p_AnyPlayerKey(c_MyApp::ACTION_UP) || app.p_AnyPlayerKey(c_MyApp::ACTION_LEFT) ||
           app.p_AnyPlayerKey(c_MyApp::ACTION_RIGHT) || app.p_AnyPlayerKey(c_MyApp::ACTION_DOWN) ||
           AnyButton(app, BUTTON_1, BUTTON_LATCH_LAST) || app.p_AnyPlayerKey(c_MyApp::ACTION_BACK);
}

// Closing saves the settings; the box then slides out without reading input.
void CloseBox(c_MyApp& app) {
    app.p_SetBoxLatches();
    app.m_OptionsOpen = 0;
    app.p_PlayTick();
    app.p_Save();
    app.p_HoldLatches();
}

// A level from the saved settings, reset to 0 (Loud) when it is out of range.
int SanitisedLevel(c_MyApp& app, int element) {
    int& level = app.m_Settings[element];
    if (level < 0 || level >= LEVELS) level = 0;
    return level;
}

String StickText(const char* side, int value) {
    return String(side) + String(value != 0 ? " Thumbstick Y Normal" : " Thumbstick Y Flipped");
}

String RowText(c_MyApp& app, int row) {
    switch (row) {
        case ROW_SOUND:
            return SOUND_TEXT[SanitisedLevel(app, c_MyApp::SETTING_SFX_LEVEL)];
        case ROW_MUSIC:
            return MUSIC_TEXT[SanitisedLevel(app, c_MyApp::SETTING_MUSIC_LEVEL)];
        case ROW_WINDOW:
            return app.m_Fullscreen != 0 ? "Windowed" : "Fullscreen";
        case ROW_LEFT_STICK:
            return StickText("Left", app.m_Settings[SETTING_LEFT_STICK_Y]);
        case ROW_RIGHT_STICK:
            return StickText("Right", app.m_Settings[SETTING_RIGHT_STICK_Y]);
        default:
            return "Assists";
    }
}

void DrawRows(c_MyApp& app, int s) {
    for (int row = ROW_SOUND; row <= ROW_LAST; ++row)
        app.p_DrawOptionRow(c_MyApp::p_OptionRowY(row, s), app.m_OptCursor == row,
                            RowText(app, row));
    app.m_Settings[c_MyApp::SETTING_AUDIO] = c_MyApp::AUDIO_SWITCH_ON;
}

void ToggleStick(c_MyApp& app, int element) {
    app.m_Settings[element] = app.m_Settings[element] == 0 ? 1 : 0;
}

void ChangeRow(c_MyApp& app, int row) {
    Array<int>& settings = app.m_Settings;
    if (row == ROW_SOUND) {
        settings[c_MyApp::SETTING_SFX_LEVEL] = (settings[c_MyApp::SETTING_SFX_LEVEL] + 1) % LEVELS;
    } else if (row == ROW_MUSIC) {
        int level = (settings[c_MyApp::SETTING_MUSIC_LEVEL] + 1) % LEVELS;
        settings[c_MyApp::SETTING_MUSIC_LEVEL] = level;
        vx_audio_SetMusicVolume(c_MyApp::p_MusicVolume(level));
    } else if (row == ROW_WINDOW) {
        app.p_FullscreenFlip();
    } else if (row == ROW_LEFT_STICK) {
        ToggleStick(app, SETTING_LEFT_STICK_Y);
    } else if (row == ROW_RIGHT_STICK) {
        ToggleStick(app, SETTING_RIGHT_STICK_Y);
    } else if (row == ROW_ASSISTS) {
        app.p_OpenAssistScreen();
    }
}

void ActivateRow(c_MyApp& app) {
    if (app.m_OptCursor == ROW_BACK || !app.p_BoxConfirmHeld()) return;
    if (!app.p_BoxLatchesFree()) return;
    ChangeRow(app, app.m_OptCursor);
    app.p_SetBoxLatches();
    app.p_PlayTick();  // after the change: silent once the effects level is OFF
}

void MoveBoxCursor(c_MyApp& app, int step, int lastRow) {
    int target = app.m_OptCursor + step;
    if (target < ROW_BACK || target > lastRow) return;
    app.m_OptCursor = target;
    app.m_OptKeyLatch = 1;
    app.p_PlayTick();
}

void BoxKeys(c_MyApp& app) {
    if (app.m_OptKeyLatch != 0) return;
    bool confirm = app.p_AnyPlayerKey(BUTTON_6) || app.p_AnyPlayerKey(BUTTON_1) ||
                   app.p_AnyPlayerKey(BUTTON_2);
    if (app.m_OptCursor == ROW_BACK && confirm) {
        CloseBox(app);
    } else if (app.p_AnyPlayerKey(c_MyApp::ACTION_UP) || app.p_AnyPlayerKey(c_MyApp::ACTION_LEFT)) {
        MoveBoxCursor(app, -1, ROW_LAST);
    } else if (app.p_AnyPlayerKey(c_MyApp::ACTION_DOWN)) {
        MoveBoxCursor(app, 1, ROW_LAST);
    } else if (app.p_AnyPlayerKey(c_MyApp::ACTION_RIGHT)) {
        MoveBoxCursor(app, 1, ROW_LAST_SETTING);
    }
}

// One update of the box's own rows: the panel, Back closing, the rows and their keys.
void BoxStep(c_MyApp& app, int s) {
    app.p_DrawOptionsPanel(s, app.m_OptCursor == ROW_BACK);
    if (app.p_AnyPlayerKey(c_MyApp::ACTION_BACK) && app.p_BoxLatchesFree()) CloseBox(app);
    DrawRows(app, s);
    ActivateRow(app);
    BoxKeys(app);
}

}  // namespace

int c_MyApp::p_OptionBox() {
    int s = m_OptionsSlide;
    p_ResetDraw();
    p_HoldLatches();
    if (s != SLIDE_AT_REST) p_SetBoxLatches();
    if (m_AssistPage != ASSIST_PAGE_NONE) {
        p_AssistScreen(s);
    } else {
        BoxStep(*this, s);
    }
    m_OptPointerLatch = 0;
    if (!AnyLatchKey(*this)) m_OptKeyLatch = 0;
    p_ResetDraw();
    return 0;
}

// [SECTION] Pieces shared with the assist screen

void c_MyApp::p_DrawOptionsPanel(int slide, bool gearChosen) {
    float gx = 12.0f * slide - 260;
    p_SetCol(150, 75, 0, 0.85f);
    p_Rect(50, 720 - SLIDE_STEP_Y * slide, vx_Game_jscrw - 100, vx_Game_jscrh);
    p_SetCol(255, 255, 255, 1);
    m_GearAngle += 0.2f;
    float g = m_GearAngle;
    p_SetSize(gearChosen ? 2.0f : 1.5f);
    p_DrawGear(gx, 60, -0.66f * g, 0.33f * g, g);
    p_SetSize(2);
    p_Text(gx + 76, 60, "<[BACK]", 0, 1, 0);
}

// Chosen rows show a light blue bar, the others a dark blue one.
void c_MyApp::p_DrawOptionRow(float y, bool chosen, const String& text) {
    if (chosen) {
        p_SetCol(0, 180, 255, 0.5f);
    } else {
        p_SetCol(0, 0, 160, 0.5f);
    }
    p_Touch(y - 2, vx_Game_jscrw - ROW_BAR_INSET);
    p_SetCol(255, 255, 255, 1);
    p_SetSize(ROW_TEXT_SIZE);
    p_Text(ROW_TEXT_X, y, text, 0, 0, 0);
}

float c_MyApp::p_OptionRowY(int row, int slide) {
    return FIRST_ROW_Y - SLIDE_STEP_Y * slide + ROW_PITCH * (row - ROW_SOUND);
}

bool c_MyApp::p_BoxLatchesFree() const {
    return m_OptKeyLatch == 0 && m_OptPointerLatch == 0;
}

void c_MyApp::p_SetBoxLatches() {
    m_OptKeyLatch = 1;
    m_OptPointerLatch = 1;
}

bool c_MyApp::p_BoxConfirmHeld() {
    return AnyButton(*this, BUTTON_1, BUTTON_6);
}

namespace {

// Reopens the host's window for `mode`: fullscreen at the desktop's mode, or a 640 x 480 window
// with the desktop's colour depths. Reopening the window releases every held key.
void OpenDisplay(int mode) {
    VxGlfwGame* host = VxGlfwGame::_glfwGame;
    VxGlfwVideoMode* desktop = host ? host->GetGlfwDesktopMode() : nullptr;
    if (!desktop) return;
    if (mode == c_MyApp::DISPLAY_FULLSCREEN) {
        host->SetGlfwWindow(desktop->width, desktop->height, desktop->red, desktop->green,
                            desktop->blue, 0, 0, 0, true);
    } else {
        host->SetGlfwWindow(WINDOWED_WIDTH, WINDOWED_HEIGHT, desktop->red, desktop->green,
                            desktop->blue, 0, 0, 0, false);
    }
}

}  // namespace

// The one place that changes the display mode: m_Fullscreen and the saved setting together,
// then the window. A mode the settings do not hold yet is saved at once, since F4 and the close
// button quit without saving; the switch at start-up to the mode just loaded saves nothing. The
// window switches even when the save fails.
int c_MyApp::p_FullscreenFlip() {
    const int mode = m_Fullscreen != 0 ? DISPLAY_WINDOWED : DISPLAY_FULLSCREEN;
    const bool settingsHoldIt = m_Settings[SETTING_DISPLAY_MODE] == mode;
    m_Fullscreen = mode == DISPLAY_FULLSCREEN ? 1 : 0;
    m_Settings[SETTING_DISPLAY_MODE] = mode;
    OpenDisplay(mode);
    if (!settingsHoldIt) p_Save();
    return 0;
}

// [SECTION] Pause screen

namespace {

constexpr int PAUSE_SLIDE_STEP = 24;
constexpr int PAUSE_SLIDE_GONE = -32;        // sliding out below this unpauses
constexpr float PAUSE_BUTTON_SPACING = 100;  // quit at y 96, resume 196, options 296
constexpr float PAUSE_RESUME_Y = 196;
constexpr float TOY_OFFSET_X = 96;  // the toy and the title sit right of the buttons
constexpr float TOY_MAX_SPEED = 128;
// m_PauseVars elements 0..203: the toy's trail, 102 points (x, y), newest at 202, 203.
constexpr int TRAIL_POINTS = 102;
constexpr int TRAIL_NEWEST_X = 2 * (TRAIL_POINTS - 1);
constexpr int TRAIL_NEWEST_Y = TRAIL_NEWEST_X + 1;

void PauseSound(c_MyApp& app, int sound, float pitch) {
    app.p_PlaySFX(sound, pitch, 0.5f, 0);
}

void SlidePause(c_MyApp& app) {
    int& d = app.m_PauseSlide;
    if (app.m_PauseState == c_MyApp::PAUSE_STATE_SHOWING) {
        if (d < vx_Game_jscrh / 2) d += PAUSE_SLIDE_STEP;
    } else if (app.m_PauseState == c_MyApp::PAUSE_STATE_LEAVING) {
        bool alreadyGone = d <= c_MyApp::PAUSE_SLIDE_HIDDEN;
        d -= PAUSE_SLIDE_STEP;
        if (d < PAUSE_SLIDE_GONE || alreadyGone) app.m_Paused = 0;
    }
}

void SteerToy(c_MyApp& app, float maxArm) {
    if (app.p_AnyPlayerKey(c_MyApp::ACTION_UP)) app.m_SpiroArm -= 1;
    if (app.p_AnyPlayerKey(c_MyApp::ACTION_DOWN)) app.m_SpiroArm += 1;
    app.m_SpiroArm = std::clamp(app.m_SpiroArm, 0.0f, maxArm);
    if (app.p_AnyPlayerKey(c_MyApp::ACTION_LEFT)) app.m_SpiroSpeed -= 0.25f;
    if (app.p_AnyPlayerKey(c_MyApp::ACTION_RIGHT)) app.m_SpiroSpeed += 0.25f;
    app.m_SpiroSpeed = std::clamp(app.m_SpiroSpeed, 0.0f, TOY_MAX_SPEED);
}

int TrailChannel(int i, double wave) {
    return std::clamp(static_cast<int>(i + i * wave), 0, 255);
}

// Draws the 101 segments of the trail, each twice for thickness, in shifting hues, then ages
// every point by one place.
void DrawTrail(c_MyApp& app) {
    Array<float>& trail = app.m_PauseVars;
    for (int i = 0; i < TRAIL_POINTS - 1; ++i) {
        const float hue = app.m_SpiroHue + 2.0f * i;
        app.p_SetCol(TrailChannel(i, vx_math_SinDeg(hue)), TrailChannel(i, vx_math_CosDeg(hue)),
                     TrailChannel(i, -vx_math_CosDeg(hue)), 1);
        float x1 = trail[2 * i], y1 = trail[2 * i + 1];
        float x2 = trail[2 * i + 2], y2 = trail[2 * i + 3];
        app.p_Line(x1, y1, x2, y2);
        app.p_Line(x1 - 0.5f, y1 - 0.5f, x2 - 0.5f, y2 - 0.5f);
    }
    for (int i = 0; i < TRAIL_NEWEST_X; ++i) trail[i] = trail[i + 2];
}

void DrawToy(c_MyApp& app) {
    float w = vx_Game_jscrw;
    float h = vx_Game_jscrh;
    float radius = std::min(0.45f * h, 0.45f * (w - TOY_OFFSET_X));
    app.m_SpiroAngle1 = std::fmod(app.m_SpiroAngle1 + 1, 360.0f);
    app.m_SpiroAngle2 = std::fmod(app.m_SpiroAngle2 + app.m_SpiroSpeed, 360.0f);
    app.m_SpiroHue = std::fmod(app.m_SpiroHue + 1.5f, 360.0f);
    SteerToy(app, radius);
    float arm = app.m_SpiroArm;
    app.p_ResetDraw();
    app.p_SetCol(100, 255, 100, 0.8f);
    app.p_Text(
        w - 8, h - 8,
        String(static_cast<int>(arm)) + String(":") + String(static_cast<int>(app.m_SpiroSpeed)), 2,
        2, 0);
    const float a1 = app.m_SpiroAngle1;
    const float a2 = app.m_SpiroAngle2;
    app.m_PauseVars[TRAIL_NEWEST_X] = static_cast<float>(
        w / 2 + TOY_OFFSET_X + (radius - arm) * vx_math_SinDeg(a1) + arm * vx_math_SinDeg(a2));
    app.m_PauseVars[TRAIL_NEWEST_Y] =
        static_cast<float>(h / 2 - (radius - arm) * vx_math_CosDeg(a1) - arm * vx_math_CosDeg(a2));
    DrawTrail(app);
}

void DrawPauseButtons(c_MyApp& app) {
    float x = 64 + app.m_PauseSlide - vx_Game_jscrh / 2;
    if (app.m_OptionsOpen == 0) app.m_GearAngle += 0.2f;
    app.p_ResetDraw();
    app.p_SetSize(2);
    app.p_DrawImg(c_MyApp::SLOT_ICONS, x, PAUSE_RESUME_Y, c_MyApp::ICON_PLAY);
    app.p_DrawImg(c_MyApp::SLOT_ICONS, x, PAUSE_RESUME_Y - PAUSE_BUTTON_SPACING,
                  c_MyApp::ICON_QUIT);
    float g = app.m_GearAngle;
    app.p_DrawGear(x, PAUSE_RESUME_Y + PAUSE_BUTTON_SPACING, -0.66f * g, 0.33f * g, 0.33f * g);
    app.p_SetSize(2.5f);
    app.p_SetCol(255, 255, 100);
    app.p_DrawImg(c_MyApp::SLOT_ICONS, x, PAUSE_RESUME_Y + PAUSE_BUTTON_SPACING * app.m_PauseSel,
                  c_MyApp::ICON_SELECTION);
    app.p_ResetDraw();
}

void QuitRun(c_MyApp& app) {
    app.m_Paused = 0;
    app.m_PauseState = c_MyApp::PAUSE_STATE_LEAVING;
    app.m_PauseSlide = c_MyApp::PAUSE_SLIDE_HIDDEN;
    app.m_RunOver = 1;
    app.m_GameOverReason = c_MyApp::GAME_OVER_QUIT;
    PauseSound(app, c_MyApp::SOUND_CONFIRM, 0.5f);
    app.m_PointerLatch = 1;
}

// The pause cursor: resume in the middle, quit above it, options below it.
void MovePauseCursor(c_MyApp& app) {
    int sel = app.m_PauseSel;
    bool up = app.p_AnyPlayerKey(c_MyApp::ACTION_UP);
    bool down = app.p_AnyPlayerKey(c_MyApp::ACTION_DOWN);
    if (up && sel == c_MyApp::PAUSE_SEL_RESUME) {
        app.m_PauseSel = c_MyApp::PAUSE_SEL_QUIT;
        PauseSound(app, c_MyApp::SOUND_TICK, 0.8f);
    } else if (down && sel == c_MyApp::PAUSE_SEL_RESUME) {
        app.m_PauseSel = c_MyApp::PAUSE_SEL_OPTIONS;
        PauseSound(app, c_MyApp::SOUND_TICK, 1.2f);
    } else if ((down && sel == c_MyApp::PAUSE_SEL_QUIT) ||
               (up && sel == c_MyApp::PAUSE_SEL_OPTIONS)) {
        app.m_PauseSel = c_MyApp::PAUSE_SEL_RESUME;
        PauseSound(app, c_MyApp::SOUND_TICK, 0.8f);
    } else {
        return;
    }
    app.m_KeyLatch = 1;
}

void PauseActions(c_MyApp& app) {
    if (app.m_KeyLatch != 0) return;
    bool fire = app.p_AnyPlayerKey(BUTTON_1);
    if ((fire && app.m_PauseSel == c_MyApp::PAUSE_SEL_RESUME) ||
        app.p_AnyPlayerKey(c_MyApp::ACTION_BACK)) {
        app.m_PauseState = c_MyApp::PAUSE_STATE_LEAVING;
        PauseSound(app, c_MyApp::SOUND_CONFIRM, 1);
    } else if (fire && app.m_PauseSel == c_MyApp::PAUSE_SEL_QUIT) {
        QuitRun(app);
    } else if (fire && app.m_PauseSel == c_MyApp::PAUSE_SEL_OPTIONS) {
        app.m_OptionsOpen = 1;
        PauseSound(app, c_MyApp::SOUND_CONFIRM, 1);
    } else {
        MovePauseCursor(app);
        return;
    }
    app.m_KeyLatch = 1;
}

}  // namespace

int c_MyApp::p_PauseMenu() {
    float w = vx_Game_jscrw;
    float h = vx_Game_jscrh;
    p_DoBG(BG_KEEP, BG_KEEP, BG_KEEP, BG_OPAQUE);
    p_SetCol(0, 0, 0, std::fabs(static_cast<float>(m_PauseSlide)) / (0.8f * h));
    p_Rect(0, 0, w, h);
    SlidePause(*this);
    DrawToy(*this);
    p_ResetDraw();
    p_SetSize(4);
    p_Text(w / 2 + TOY_OFFSET_X, h / 2, "PAUSED", 1, 1, 0);
    DrawPauseButtons(*this);
    PauseActions(*this);
    return 0;
}
