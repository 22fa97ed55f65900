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
constexpr int MENU_INTRO_FRAMES = 32;  // the title menu slides in over this many updates
constexpr int START_ITEM = 1;          // the wheel starts on Normal, difficulty 2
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

void c_MyApp::p_MeasureRate(int now, int& lastMs, int& rate, int& average) {
    if (now > lastMs) rate = static_cast<int>(1000.0 / (now - lastMs));
    average = static_cast<int>((rate + 9.0 * average) / 10.0);
    lastMs = now;
}

// [SECTION] Creation
int c_MyApp::p_OnCreate() {
    m_MenuSel = START_ITEM;
    m_WheelTarget = -WHEEL_STEP_ANGLE * START_ITEM;
    m_Mode = MODE_MENU;
    vx_app_SetUpdateRate(UPDATE_RATE);
    lastDevWidth = vx_app_DeviceWidth();
    lastDevHeight = vx_app_DeviceHeight();
    p_Reload();
    m_Difficulty = START_ITEM + 1;
    m_MenuIntro = -MENU_INTRO_FRAMES;
    m_Paused = 0;
    m_PauseState = PAUSE_STATE_LEAVING;
    m_PauseSlide = PAUSE_SLIDE_HIDDEN;
    std::fill_n(m_BadgeFlags.Data(), BADGES_CLEARED, false);
    std::fill_n(m_Pad.Data(), PAD_BUTTONS, 0);
    std::fill_n(m_Settings.Data(), SETTINGS_LEN, 0);
    m_Settings[SETTING_AUDIO] = AUDIO_SWITCH_ON;
    std::fill_n(m_Scores.Data(), SCORES_CLEARED, 0);
    p_Load();
    // The game opens as it was last left: the host's first window is the 640 x 480 one.
    if (m_Settings[SETTING_DISPLAY_MODE] == DISPLAY_FULLSCREEN) p_FullscreenFlip();
    return 0;
}

// [SECTION] One update
namespace {

void HotKeys(c_MyApp& app) {
    if (vx_input_KeyHit(KEY_F1)) vx_Game_DebugMode = 1 - vx_Game_DebugMode;
    if (vx_input_KeyHit(KEY_F2)) app.m_HideHud = 1 - app.m_HideHud;
    if (vx_input_KeyHit(KEY_F11)) app.p_FullscreenFlip();
    if (vx_input_KeyHit(KEY_F4) || vx_input_KeyHit(VX_KEY_CLOSE)) vx_app_EndApp();
}

// Maps the mouse into virtual units by the inverse of the replay's mapping, then clears the
// pointer press and latch: screens that run later in the update always see both at 0. Before
// the first replay has measured the screen (scale 0) the position is left as it was.
void PointerStep(c_MyApp& app) {
    if (app.screenScaleX > 0 && app.screenScaleY > 0) {
        app.m_PointerX =
            static_cast<int>((vx_input_MouseX() - app.screenOriginX) / app.screenScaleX);
        app.m_PointerY =
            static_cast<int>((vx_input_MouseY() - app.screenOriginY) / app.screenScaleY);
    }
    app.m_PointerDown = 0;
    app.m_PointerLatch = 0;
}

void KeyLatchStep(c_MyApp& app) {
    bool held = false;
    for (int action : LATCH_ACTIONS) held = held || app.p_AnyPlayerKey(action);
    if (!held) {
        app.m_KeyLatch = 0;
    } else if (app.m_KeyLatch == 0 && app.p_AnyPlayerKey(c_MyApp::ACTION_BACK) &&
               app.m_Mode == MODE_MENU && (app.m_OptionsOpen == 1 || app.m_CreditsOpen == 1)) {
        app.m_CreditsOpen = 0;
        app.p_HoldLatches();
    }
    if (app.m_OptionsOpen == 1) app.p_HoldLatches();
}

// The frame a play update leaves: its draw records, then the clear colour.
constexpr int FRAME_COLOUR_FLOATS = 4;

void KeepPlayFrame(c_MyApp& app) {
    std::vector<float>& frame = app.m_PlayFrame;
    const float* records = app.drawList.Data();
    frame.assign(records, records + app.drawCount);
    frame.insert(frame.end(), {app.bgRed, app.bgGreen, app.bgBlue, app.bgAlpha});
}

void ShowPlayFrame(c_MyApp& app) {
    const std::vector<float>& frame = app.m_PlayFrame;
    const int records = static_cast<int>(frame.size()) - FRAME_COLOUR_FLOATS;
    std::copy(frame.begin(), frame.begin() + records, app.drawList.Data());
    app.drawCount = records;
    app.bgRed = frame[records];
    app.bgGreen = frame[records + 1];
    app.bgBlue = frame[records + 2];
    app.bgAlpha = frame[records + 3];
}

// Below full game speed an update plays only when a whole play update is owed; one that owes
// none shows the last play frame again. At full speed every update plays and nothing is kept.
void PlayUpdate(c_MyApp& app) {
    if (app.m_Paused) return;
    const float speed = app.p_GameSpeed();
    if (speed < 1) {
        app.m_SpeedCredit += speed;
        if (app.m_SpeedCredit < 1 && !app.m_PlayFrame.empty()) {
            ShowPlayFrame(app);
            return;
        }
        app.m_SpeedCredit = std::max(app.m_SpeedCredit - 1, 0.0f);
    }
    if (app.m_Vars[pv::BUILDING] == 1.0f) app.p_Lev_Mirrors();
    if (app.m_Vars[pv::BUILDING] == 0.0f) app.p_Game();
    if (speed < 1) KeepPlayFrame(app);
}

// Runs the current mode's step, then the game-over step when the mode (read again) asks for it.
void ModeStep(c_MyApp& app) {
    switch (app.m_Mode) {
        case MODE_MENU:
            app.p_Menu();
            break;
        case MODE_RETURN_TO_MENU:
            app.p_GuideRunFiled();
            app.p_LoadMenu();
            app.p_PlaySFX(c_MyApp::SOUND_MENU_ENTER, 1.0f, 1.0f, 0);
            app.m_Mode = MODE_MENU;
            app.p_Menu();
            break;
        case MODE_PLAY:
            PlayUpdate(app);
            app.p_InGame();
            break;
        case MODE_LOAD_GAME:
            app.p_LoadGame();
            break;
        default:
            break;
    }
    if (app.m_Mode == MODE_MENU || app.m_Mode == MODE_RETURN_TO_MENU ||
        (app.m_Mode == MODE_PLAY && app.m_RunOver > 0)) {
        app.p_GameOver();
    }
}

void OptionsStep(c_MyApp& app) {
    if (app.m_OptionsOpen != 1 && app.m_OptionsSlide <= 0) return;
    app.p_OptionBox();
    if (app.m_OptionsOpen == 1) {
        app.m_OptionsSlide = std::min(app.m_OptionsSlide + 1, c_MyApp::OPTIONS_SLIDE_MAX);
    } else {
        app.m_OptionsSlide = std::max(app.m_OptionsSlide - 1, 0);
    }
}

// The credits side panel grows towards the screen width less the margin and shrinks back to 0,
// one eighth of the way per update, snapping when it comes within 8 units.
void PanelStep(c_MyApp& app) {
    float& slide = app.m_PanelSlide;
    if (app.m_CreditsOpen == 1) {
        float wide = vx_Game_jscrw - PANEL_MARGIN;
        if (wide > slide) {
            slide += (wide - slide) / 8;
            if (wide - slide < PANEL_SNAP) slide = wide;
        }
    } else if (slide > 0) {
        slide -= slide / 8;
        if (slide < PANEL_SNAP) slide = 0;
    }
}

// A pad value of 1 lasts one update after the update that set it; other values stay.
void ClearPadHits(c_MyApp& app) {
    for (int i = 0; i < c_MyApp::PAD_BUTTONS; ++i) {
        if (app.m_Pad[i] == 1) app.m_Pad[i] = 0;
    }
}

void DebugOverlay(c_MyApp& app) {
    app.p_ResetDraw();
    String line = String(app.renderFpsAverage) + String(":") + String(app.screenScaleX) +
                  String(",") + String(app.screenScaleY) + String(" - ") +
                  String(app.drawCount / c_MyApp::DR_SIZE);
    app.p_Text(16, vx_Game_jscrh - 16, line, 0, 0, 0);
}

}  // namespace

int c_MyApp::p_OnUpdate() {
    m_Pad[PAD_BACK_HITS] = vx_input_KeyHit(VX_KEY_BACK);
    HotKeys(*this);
    if (m_MusicOn == 1) {
        if (m_Paused) {
            vx_audio_PauseMusic();
        } else {
            vx_audio_ResumeMusic();
        }
    }
    p_MeasureRate(vx_app_Millisecs(), m_UpdateLastMs, m_UpdateFps, m_UpdateFpsAverage);
    PointerStep(*this);
    KeyLatchStep(*this);
    if (m_LoadStep == 0) {
        ModeStep(*this);
        OptionsStep(*this);
        PanelStep(*this);
    }
    if (m_LoadStep > 0) p_Loader();
    ClearPadHits(*this);
    if (vx_Game_DebugMode == 1) DebugOverlay(*this);
    return 0;
}

// [SECTION] Play shell
void c_MyApp::p_InGame() {
    p_ResetDraw();
    m_MenuIntro = -MENU_INTRO_FRAMES;
    if (p_AnyPlayerKey(ACTION_BACK) && m_Paused == 0 && m_KeyLatch == 0 && !p_BackLetsGo()) {
        m_KeyLatch = 1;
        m_Paused = 1;
        m_PauseState = PAUSE_STATE_SHOWING;
        m_PauseSel = PAUSE_SEL_RESUME;
        p_PlaySFX(SOUND_CONFIRM, 1.0f, 0.5f, 0);
    }
    if (m_HideHud == 0) {
        p_Alpha(0.2f);
        p_DrawImg(SLOT_ICONS, 16, 16, ICON_PAUSE);
        p_Alpha(1);
    }
    if (m_Paused == 1) p_PauseMenu();
}

// [SECTION] Suspension and resumption
namespace {

// A game in progress (play, or a game loading) is paused with the pause menu shown; other modes
// unpause.
void FocusPauseRule(c_MyApp& app) {
    if (app.m_Mode >= MODE_PLAY) {
        app.m_Paused = 1;
        app.m_PauseState = c_MyApp::PAUSE_STATE_SHOWING;
        app.m_PauseSlide = static_cast<int>(vx_Game_jscrh * 0.5f);
    } else {
        app.m_Paused = 0;
        app.m_PauseState = c_MyApp::PAUSE_STATE_NONE;
        app.m_PauseSlide = 0;
    }
}

void ClearPad(c_MyApp& app) {
    std::fill_n(app.m_Pad.Data(), c_MyApp::PAD_BUTTONS, 0);
}

}  // namespace

int c_MyApp::p_OnSuspend() {
    vx_input_DisableKeyboard();
    ClearPad(*this);
    FocusPauseRule(*this);
    vx_app_SetUpdateRate(SUSPENDED_UPDATE_RATE);
    p_Save();
    return 0;
}

int c_MyApp::p_OnResume() {
    FocusPauseRule(*this);
    vx_app_SetUpdateRate(UPDATE_RATE);
    vx_input_DisableKeyboard();
    ClearPad(*this);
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
