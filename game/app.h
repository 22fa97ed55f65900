// c_MyApp: the game's one application object. All game state lives in its fields and in the
// game module's globals below; each feature file under game/ implements its own methods.
// Fields are grouped by the feature that owns them ([SECTION] markers); add a feature's fields
// and methods to its own section only.
#pragma once

#include "runtime/runtime.h"
#include "host/app.h"

class c_Image;
class c_Sound;

// [SECTION] Game module globals
extern float vx_Game_jscrw;
extern float vx_Game_jscrh;
extern float vx_Game_rawscrw;
extern float vx_Game_rawscrh;
extern int vx_Game_UseHDImages;
extern int vx_Game_DebugMode;
extern float vx_Game_overscan;
extern Array<String> vx_Game_MenuSet;
extern Array<String> vx_Game_CreditText;

void vx_game_Init();          // initial values of the game's globals (part of vxInit)
c_App* vx_game_CreateApp();   // constructs and registers the one c_MyApp

// Game modes (m_Mode).
constexpr int MODE_MENU = 1;
constexpr int MODE_RETURN_TO_MENU = 2;
constexpr int MODE_PLAY = 10;
constexpr int MODE_LOAD_GAME = 11;

class c_MyApp : public c_App {
public:
    c_MyApp();
    c_MyApp* m_new();
    void mark() override;

    // [SECTION] Shell (app object, modes, update dispatch)
    int m_ControlStyle = 0;
    int m_MenuSel = 0;
    float m_WheelTarget = 0;
    int m_Mode = 0;
    int m_LoadStep = 0;
    int m_Difficulty = 0;
    int m_MenuIntro = 0;
    int m_Paused = 0;
    int m_PauseState = 0;
    int m_PauseSlide = 0;
    int m_Loop = 0;
    Array<int> m_Pad;        // 20: buttons 0-18, element 19 = back-key hits this update
    Array<int> m_Settings;   // 25
    Array<int> m_Scores;     // 150
    int m_HideHud = 0;
    int m_MusicOn = 0;
    int m_UpdateLastMs = 0;
    int m_UpdateFps = 0;
    int m_UpdateFpsAverage = 0;
    int m_PointerX = 0;
    int m_PointerY = 0;
    int m_PointerDown = 0;
    int m_PointerLatch = 0;
    int m_KeyLatch = 0;
    int m_OptionsOpen = 0;
    int m_CreditsOpen = 0;
    float m_PanelSlide = 0;
    Array<float> m_Vars;       // 512 play variables (names in play_vars.h)
    int m_RunOver = 0;
    int m_OptionsSlide = 0;
    Array<bool> m_BadgeFlags;  // 256
    Array<float> m_Grid;       // 5,000,000
    Array<float> m_Objects;    // 5,100
    Array<float> m_Particles;  // 5,100 (510 records of 10)
    Array<float> m_PauseVars;  // 512

    int p_OnCreate() override;
    int p_OnUpdate() override;
    int p_OnSuspend() override;
    int p_OnResume() override;
    int p_OnRender() override;
    void p_InGame();
    void p_ResetObj();
    void p_ResetGrid();
    void p_ResetParticles(int count);
    void p_ResetPlayers();
    void p_FlushGame();

    // [SECTION] Draw list

    // [SECTION] Bitmap text

    // [SECTION] Asset bank and loading screen

    // [SECTION] Controls

    // [SECTION] Sound effects and music

    // [SECTION] Particles and backgrounds

    // [SECTION] Level generation

    // [SECTION] Play: beam, mirrors and player

    // [SECTION] Play: bugs and targets

    // [SECTION] Play: scoring, timer and progression

    // [SECTION] Title menu and credits

    // [SECTION] Options and pause

    // [SECTION] Game over, score display and high scores

    // [SECTION] Saved settings, high scores and badges
};
