// The game shell: c_MyApp's construction and registration, the game module's globals, creation,
// the fixed order of one update (hot keys, meters, pointer, latches, mode dispatch, loader),
// the play shell step, suspension and resumption, and the reset helpers.
#include <algorithm>

#include "audio/audio.h"
#include "game/app.h"
#include "game/play_vars.h"
#include "graphics/graphics.h"
#include "input/input.h"

// [SECTION] Game module globals
float vx_Game_jscrw = 0;
float vx_Game_jscrh = 0;
float vx_Game_rawscrw = 0;
float vx_Game_rawscrh = 0;
int vx_Game_UseHDImages = 0;
int vx_Game_DebugMode = 0;
float vx_Game_overscan = 0;
Array<String> vx_Game_MenuSet;
Array<String> vx_Game_CreditText;

namespace {
// Play actions whose hold keeps the key latch set: directions, buttons 1 to 8, back.
using A = c_MyApp;
constexpr int LATCH_ACTIONS[] = {
    A::ACTION_UP,          A::ACTION_LEFT,        A::ACTION_RIGHT,       A::ACTION_DOWN,
    A::ACTION_BUTTON1,     A::ACTION_BUTTON1 + 1, A::ACTION_BUTTON1 + 2, A::ACTION_BUTTON1 + 3,
    A::ACTION_BUTTON1 + 4, A::ACTION_BUTTON1 + 5, A::ACTION_BUTTON1 + 6, A::ACTION_BUTTON1 + 7,
    A::ACTION_BACK};

constexpr int UPDATE_RATE = 60;
constexpr int SUSPENDED_UPDATE_RATE = 5;
constexpr float PANEL_MARGIN = 140;  // virtual units the credits panel leaves uncovered
constexpr float PANEL_SNAP = 8;
constexpr int PARTICLE_COUNT_LIMIT = 500;
constexpr int RESEED_ON_LOAD = 100;

// The 1:9 running average of the update and render meters, truncated.
int RunningAverage(int latest, int average) {
    return static_cast<int>((latest + 9.0 * average) / 10.0);
}
}  // namespace

void vx_game_Init() {
    vx_Game_jscrw = 640;
    vx_Game_jscrh = 480;
    vx_Game_rawscrw = 640;
    vx_Game_rawscrh = 480;
    vx_Game_UseHDImages = 1;
    vx_Game_DebugMode = 0;
    vx_Game_overscan = 0;
    vx_random_Seed = 1234;
    vx_game_InitMenuText();
    static bool rootsAdded = false;
    if (!rootsAdded) {
        gc_add_root(vx_Game_MenuSet);
        gc_add_root(vx_Game_CreditText);
        rootsAdded = true;
    }
}

c_App* vx_game_CreateApp() {
    c_MyApp* app = new c_MyApp();
    return app->m_new();
}

// [SECTION] Construction: every table at its fixed length, once.
c_MyApp::c_MyApp() {
    gc_assign(m_Pad, Array<int>(PAD_LEN));
    gc_assign(m_Settings, Array<int>(SETTINGS_LEN));
    gc_assign(m_Scores, Array<int>(SCORES_LEN));
    gc_assign(m_Vars, Array<float>(VARS_LEN));
    gc_assign(m_BadgeFlags, Array<bool>(BADGE_FLAGS_LEN));
    gc_assign(m_Grid, Array<float>(GRID_LEN));
    gc_assign(m_Objects, Array<float>(OBJECTS_LEN));
    gc_assign(m_Particles, Array<float>(PARTICLES_LEN));
    gc_assign(m_PauseVars, Array<float>(PAUSE_VARS_LEN));
    gc_assign(drawList, Array<float>(DRAW_LIST_FLOATS));
    gc_assign(images, Array<c_Image*>(IMAGE_SLOTS));
    gc_assign(fontMetrics, Array<int>(FONT_METRICS_LEN));
    p_SoundCreate();
}

c_MyApp* c_MyApp::m_new() {
    c_App::m_new();
    return this;
}

void c_MyApp::mark() {
    c_App::mark();
    gc_mark(m_Pad);
    gc_mark(m_Settings);
    gc_mark(m_Scores);
    gc_mark(m_Vars);
    gc_mark(m_BadgeFlags);
    gc_mark(m_Grid);
    gc_mark(m_Objects);
    gc_mark(m_Particles);
    gc_mark(m_PauseVars);
    gc_mark(drawList);
    gc_mark(images);
    gc_mark(fontMetrics);
    p_SoundMark();
}

// [SECTION] Creation
int c_MyApp::p_OnCreate() {
    m_MenuSel = 1;
    m_WheelTarget = -32.0f;
    m_Mode = MODE_MENU;
    vx_app_SetUpdateRate(UPDATE_RATE);
    lastDevWidth = vx_app_DeviceWidth();
    lastDevHeight = vx_app_DeviceHeight();
    p_Reload();
    m_Difficulty = 2;
    m_MenuIntro = -32;
    m_Paused = 0;
    m_PauseState = -1;
    m_PauseSlide = -64;
    std::fill_n(m_BadgeFlags.Data(), BADGES_CLEARED, false);
    std::fill_n(m_Pad.Data(), PAD_BUTTONS, 0);
    std::fill_n(m_Settings.Data(), SETTINGS_LEN, 0);
    m_Settings[SETTING_AUDIO] = 1;
    std::fill_n(m_Scores.Data(), SCORES_CLEARED, 0);
    p_Load();
    return 0;
}

// [SECTION] One update
int c_MyApp::p_OnUpdate() {
    m_Pad[PAD_BACK_HITS] = vx_input_KeyHit(VX_KEY_BACK);
    p_HotKeys();
    if (m_MusicOn == 1) {
        if (m_Paused) {
            vx_audio_PauseMusic();
        } else {
            vx_audio_ResumeMusic();
        }
    }
    p_MeasureUpdateRate();
    p_PointerStep();
    p_KeyLatchStep();
    if (m_LoadStep == 0) {
        p_ModeStep();
        p_OptionsStep();
        p_PanelStep();
    }
    if (m_LoadStep > 0) p_Loader();
    p_ClearPadHits();
    if (vx_Game_DebugMode == 1) p_DebugOverlay();
    return 0;
}

void c_MyApp::p_HotKeys() {
    if (vx_input_KeyHit(KEY_F1)) vx_Game_DebugMode = 1 - vx_Game_DebugMode;
    if (vx_input_KeyHit(KEY_F2)) m_HideHud = 1 - m_HideHud;
    if (vx_input_KeyHit(KEY_F11)) p_FullscreenFlip();
    if (vx_input_KeyHit(KEY_F4) || vx_input_KeyHit(VX_KEY_CLOSE)) vx_app_EndApp();
}

void c_MyApp::p_MeasureUpdateRate() {
    int now = vx_app_Millisecs();
    int elapsed = now - m_UpdateLastMs;
    if (elapsed >= 1) m_UpdateFps = static_cast<int>(1000.0 / elapsed);
    m_UpdateFpsAverage = RunningAverage(m_UpdateFps, m_UpdateFpsAverage);
    m_UpdateLastMs = vx_app_Millisecs();
}

// Maps the mouse into virtual units, then clears the pointer press and latch: screens that run
// later in the update always see both at 0. Before the first replay has measured the screen
// (scale 0) the position is left as it was.
void c_MyApp::p_PointerStep() {
    int devWidth = vx_app_DeviceWidth();
    if (screenScaleX > 0 && screenScaleY > 0 && devWidth > 0) {
        float marginY = vx_Game_overscan * vx_app_DeviceHeight() / devWidth;
        m_PointerX = static_cast<int>((vx_input_MouseX() - vx_Game_overscan) / screenScaleX);
        m_PointerY = static_cast<int>((vx_input_MouseY() - marginY) / screenScaleY);
    }
    m_PointerDown = 0;
    m_PointerLatch = 0;
}

bool c_MyApp::p_AnyPlayerHolds(int action) {
    for (int player = 0; player < PLAYERS; ++player) {
        if (p_PlayKey(action, 1, player)) return true;
    }
    return false;
}

void c_MyApp::p_KeyLatchStep() {
    bool held = false;
    for (int action : LATCH_ACTIONS) held = held || p_AnyPlayerHolds(action);
    if (!held) {
        m_KeyLatch = 0;
    } else if (m_KeyLatch == 0 && p_AnyPlayerHolds(ACTION_BACK) && m_Mode == MODE_MENU &&
               (m_OptionsOpen == 1 || m_CreditsOpen == 1)) {
        m_CreditsOpen = 0;
        m_KeyLatch = 1;
        m_PointerLatch = 1;
    }
    if (m_OptionsOpen == 1) {
        m_KeyLatch = 1;
        m_PointerLatch = 1;
    }
}

// Runs the current mode's step, then the game-over step when the mode (read again) asks for it.
void c_MyApp::p_ModeStep() {
    switch (m_Mode) {
        case MODE_MENU:
            p_Menu();
            break;
        case MODE_RETURN_TO_MENU:
            p_LoadMenu();
            p_PlaySFX(SOUND_MENU_ENTER, 1.0f, 1.0f, 0);
            m_Mode = MODE_MENU;
            p_Menu();
            break;
        case MODE_PLAY:
            if (!m_Paused) {
                p_HoldLevelLayout();
                if (m_Vars[pv::BUILDING] == 1.0f) p_Lev_Mirrors();
                if (m_Vars[pv::BUILDING] == 0.0f) p_Game();
            }
            p_InGame();
            break;
        case MODE_LOAD_GAME:
            p_LoadGame();
            break;
        default:
            break;
    }
    if (m_Mode == MODE_MENU || m_Mode == MODE_RETURN_TO_MENU ||
        (m_Mode == MODE_PLAY && m_RunOver > 0)) {
        p_GameOver();
    }
}

void c_MyApp::p_OptionsStep() {
    if (m_OptionsOpen != 1 && m_OptionsSlide <= 0) return;
    p_OptionBox();
    if (m_OptionsOpen == 1) {
        m_OptionsSlide = std::min(m_OptionsSlide + 1, OPTIONS_SLIDE_MAX);
    } else {
        m_OptionsSlide = std::max(m_OptionsSlide - 1, 0);
    }
}

// The credits side panel grows towards the screen width less the margin and shrinks back to 0,
// one eighth of the way per update, snapping when it comes within 8 units.
void c_MyApp::p_PanelStep() {
    if (m_CreditsOpen == 1) {
        float wide = vx_Game_jscrw - PANEL_MARGIN;
        if (wide > m_PanelSlide) {
            m_PanelSlide += (wide - m_PanelSlide) / 8;
            if (wide - m_PanelSlide < PANEL_SNAP) m_PanelSlide = wide;
        }
    } else if (m_PanelSlide > 0) {
        m_PanelSlide -= m_PanelSlide / 8;
        if (m_PanelSlide < PANEL_SNAP) m_PanelSlide = 0;
    }
}

// A pad value of 1 lasts one update after the update that set it; other values stay.
void c_MyApp::p_ClearPadHits() {
    for (int i = 0; i < PAD_BUTTONS; ++i) {
        if (m_Pad[i] == 1) m_Pad[i] = 0;
    }
}

void c_MyApp::p_DebugOverlay() {
    p_ResetDraw();
    String line = String(renderFpsAverage) + String(":") + String(screenScaleX) + String(",") +
                  String(screenScaleY) + String(" - ") + String(drawCount / DR_SIZE);
    p_Text(16, vx_Game_jscrh - 16, line, 0, 0, 0);
}

// [SECTION] Play shell
void c_MyApp::p_InGame() {
    p_ResetDraw();
    m_MenuIntro = -32;
    if (p_AnyPlayerHolds(ACTION_BACK) && m_Paused == 0 && m_KeyLatch == 0) {
        m_KeyLatch = 1;
        m_Paused = 1;
        m_PauseState = 1;
        m_PauseSel = 0;
        p_PlaySFX(SOUND_CONFIRM, 1.0f, 0.5f, 0);
    }
    if (m_HideHud == 0) {
        p_Alpha(0.2f);
        p_DrawImg(SLOT_ICONS, 16, 16, 0);
        p_Alpha(1);
    }
    if (m_Paused == 1) p_PauseMenu();
}

// [SECTION] Suspension and resumption
// A game in progress (play, or a game loading) is paused with the pause menu shown; other modes
// unpause.
void c_MyApp::p_FocusPauseRule() {
    if (m_Mode >= MODE_PLAY) {
        m_Paused = 1;
        m_PauseState = 1;
        m_PauseSlide = static_cast<int>(vx_Game_jscrh * 0.5f);
    } else {
        m_Paused = 0;
        m_PauseState = 0;
        m_PauseSlide = 0;
    }
}

void c_MyApp::p_ClearPad() {
    std::fill_n(m_Pad.Data(), PAD_BUTTONS, 0);
}

int c_MyApp::p_OnSuspend() {
    vx_input_DisableKeyboard();
    p_ClearPad();
    p_FocusPauseRule();
    vx_app_SetUpdateRate(SUSPENDED_UPDATE_RATE);
    p_Save();
    return 0;
}

int c_MyApp::p_OnResume() {
    p_FocusPauseRule();
    vx_app_SetUpdateRate(UPDATE_RATE);
    vx_input_DisableKeyboard();
    p_ClearPad();
    return 0;
}

// [SECTION] Reset helpers
void c_MyApp::p_ResetObj() {
    std::fill_n(m_Objects.Data(), m_Objects.Length(), 0.0f);
}

// Level generation touches a small corner of the grid; zeroing by page release keeps the rest
// out of memory (writing or even reading 20 MB of zeros would bring it all in).
void c_MyApp::p_ResetGrid() {
    vx_zero_array(m_Grid);
}

// Frees particle records 0..count (count + 1 records); a count outside 1..499 keeps the current.
void c_MyApp::p_ResetParticles(int count) {
    if (count > 0 && count < PARTICLE_COUNT_LIMIT) m_ParticleCount = count;
    for (int k = 0; k <= m_ParticleCount; ++k) p_PartRec(k)[part::KIND] = part::KIND_FREE;
}

void c_MyApp::p_ResetPlayers() {
    std::fill_n(m_Vars.Data(), pv::LAST_CLEARED + 1, 0.0f);
}

void c_MyApp::p_FlushGame() {
    p_ResetObj();
    p_ResetGrid();
    p_ResetStars(RESEED_ON_LOAD);
    p_ResetParticles(part::DEFAULT_COUNT);
    p_ResetPlayers();
    m_Paused = 0;
    m_RunOver = 0;
    m_Score = 0;
    m_LitCount = 0;
    m_LitCountBefore = 0;
}
