// c_MyApp: the game's one application object. All game state lives in its fields and in the
// game module's globals below; each feature file under game/ implements its own methods.
// Fields are grouped by the feature that owns them ([SECTION] markers); add a feature's fields
// and methods to its own section only.
#pragma once

#include <array>
#include <vector>

#include "game/play_vars.h"
#include "host/app.h"
#include "runtime/runtime.h"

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

void vx_game_Init();         // initial values of the game's globals (part of vxInit)
c_App* vx_game_CreateApp();  // constructs and registers the one c_MyApp

// Game modes (m_Mode).
constexpr int MODE_MENU = 1;
constexpr int MODE_RETURN_TO_MENU = 2;
constexpr int MODE_PLAY = 10;
constexpr int MODE_LOAD_GAME = 11;  // modes from MODE_PLAY up are a game in progress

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
    Array<int> m_Pad;       // 20: buttons 0-18, element 19 = back-key hits this update
    Array<int> m_Settings;  // 25
    Array<int> m_Scores;    // 150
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
    Array<float> m_Vars;  // 512 play variables (names in play_vars.h)
    int m_RunOver = 0;
    int m_OptionsSlide = 0;
    // Below full game speed: play updates owed (0..1, a share of one more each update), and the
    // last play update's frame (its draw records and clear colour), which updates that owe none
    // show again. Empty when no frame is kept, so the next update plays.
    float m_SpeedCredit = 0;
    std::vector<float> m_PlayFrame;

    // Array lengths, fixed when the object is constructed.
    static constexpr int PAD_LEN = 20;
    static constexpr int PAD_BUTTONS = 19;    // elements 0-18 are buttons
    static constexpr int PAD_BACK_HITS = 19;  // back-key hits in this update
    static constexpr int SETTINGS_LEN = 25;
    static constexpr int SCORES_LEN = 150;
    static constexpr int VARS_LEN = 512;
    // Defaults cleared or set by p_OnCreate.
    static constexpr int SCORES_CLEARED = 31;
    static constexpr int SETTING_AUDIO = 5;         // the audio switch, always AUDIO_SWITCH_ON
    static constexpr int AUDIO_SWITCH_ON = 1;       // effects and music
    static constexpr int AUDIO_SWITCH_EFFECTS = 2;  // effects only
    static constexpr int AUDIO_SWITCH_MUSIC = 3;    // music only
    static constexpr int OPTIONS_SLIDE_MAX = 30;
    static constexpr int PLAYERS = 4;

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
    // A rate meter (the shell's update meter, the draw list's render meter): calls per second
    // since the call at lastMs, and its 1:9 running average, truncated.
    static void p_MeasureRate(int now, int& lastMs, int& rate, int& average);
    // The key and pointer latches: a press that acted holds both until every key is released
    // (shell, title menu, options and pause, game over).
    void p_HoldLatches() {
        m_KeyLatch = 1;
        m_PointerLatch = 1;
    }

    // [SECTION] Draw list
    // Every drawing operation appends one 15-float record to drawList; p_OnRender replays the
    // list, fitting the virtual screen (vx_Game_jscrw x vx_Game_jscrh units) to the device.
    static constexpr float OPT_ARG = -3717.0f;  // optional argument not given
    static constexpr float KIND_RECT = -3717.0f;
    static constexpr float KIND_OVAL = -3716.0f;
    static constexpr float KIND_LINE = -3715.0f;
    static constexpr float KIND_TRI = -3714.0f;
    static constexpr int DRAW_LIST_FLOATS = 37500;
    static constexpr int DRAW_LAST_START =
        37484;                          // a record is appended only while drawCount <= this
    static constexpr int DR_SIZE = 15;  // floats per record
    static constexpr int DR_KIND = 0;   // image slot >= 0, or one of the KIND_ markers
    static constexpr int DR_X = 1;
    static constexpr int DR_Y = 2;
    static constexpr int DR_ROT = 3;  // image rotation; triangle x2
    static constexpr int DR_SX = 4;   // image scale x; rect width; oval radius x; line x2; tri y2
    static constexpr int DR_SY = 5;   // image scale y; rect height; oval radius y; line y2; tri x3
    static constexpr int DR_FRAME = 6;  // image frame; triangle y3
    static constexpr int DR_ALPHA = 7;
    static constexpr int DR_RED = 10;
    static constexpr int DR_GREEN = 11;
    static constexpr int DR_BLUE = 12;
    static constexpr int DR_BLEND = 13;
    static constexpr int BLEND_ALPHA = 1;     // slot 13 value replayed as alpha blending
    static constexpr int BLEND_ADDITIVE = 3;  // slot 13 value replayed as additive blending

    Array<float> drawList;  // 37,500 floats: 2,499 usable records
    int drawCount = 0;      // floats in use, a multiple of 15
    float drawScaleX = 0;
    float drawScaleY = 0;
    float drawRotation = 0;  // degrees, as handed to the graphics API (negated game angle)
    float drawRed = 0;       // 0..255
    float drawGreen = 0;
    float drawBlue = 0;
    float drawAlpha = 0;  // 0..1
    int drawBlend = 0;
    float bgRed = 0;  // clear colour of every rendered frame, 0..255
    float bgGreen = 0;
    float bgBlue = 0;
    float bgAlpha = 0;       // below 1 leaves fading trails
    float screenScaleX = 0;  // device pixels per virtual unit
    float screenScaleY = 0;
    float screenOriginX = 0;  // device pixel of virtual (0, 0), written by every fit
    float screenOriginY = 0;
    int landscape = 0;
    // Layout size (virtual units) of the level in play, fixed when the level starts: through any
    // window change the level is shown on it whole, centred.
    float levelLayoutW = 0;
    float levelLayoutH = 0;
    int lastDevWidth = 0;  // device size seen by the previous replay
    int lastDevHeight = 0;
    int renderLastMs = 0;
    int renderFps = 0;
    int renderFpsAverage = 0;

    int p_ResetDraw();
    int p_SetSize(float sx, float sy = OPT_ARG);
    int p_SetRot(float angle);
    int p_SetCol(float r, float g, float b, float a = OPT_ARG);
    int p_Alpha(float a);
    int p_Ink(int colourNumber, float brightness);
    int p_CLS2D(float r = OPT_ARG, float g = 0, float b = 0, float a = 1);
    int p_DrawImg(float image, float x, float y, float frame);
    int p_Rect(float x, float y, float w, float h);
    int p_Oval(float cx, float cy, float rx, float ry);
    int p_Line(float x1, float y1, float x2, float y2);
    int p_Tri(float x1, float y1, float x2, float y2, float x3, float y3);
    void p_FitNewLevel();  // a level starts: the covering fit's layout is the level's from here

    // [SECTION] Bitmap text
    static constexpr Char TEXT_ESCAPE = 0xAC;  // "¬" followed by a letter draws a prompt glyph

    int p_Text(float x, float y, String text, float alignX, float alignY, int imageOffset);
    int p_TextWidth(String text);  // the width p_Text centres `text` by, at the draw scale now
    String p_rstr(int value, int width, String pad);

    // [SECTION] Asset bank and loading screen
    static constexpr int IMAGE_SLOTS = 100;
    // Bank slots (the art each holds is listed in the loader's bank table).
    static constexpr int SLOT_SPRITES = 1;  // mirror, player, bug and target sprites
    static constexpr int SLOT_BADGES = 80;
    static constexpr int SLOT_CIRCLE = 85;  // 1 hub disc, 3 dial ring
    static constexpr int SLOT_LIGHT = 86;
    static constexpr int SLOT_FONT = 90;
    static constexpr int SLOT_STUDIO_LOGO = 93;
    static constexpr int SLOT_DPAD = 94;
    static constexpr int SLOT_BUTTONS = 95;      // 0-2 difficulty, 8-10 gear layers, 12 tool badge
    static constexpr int BUTTON_GEAR_FIRST = 8;  // the gear's three layers, frames 8, 9 and 10
    static constexpr int SLOT_PARTICLES = 96;    // the 8 x 8 particle sheet
    static constexpr int SLOT_ICONS = 97;        // the icon sheet, frames ICON_*
    static constexpr int ICON_PAUSE = 0;
    static constexpr int ICON_QUIT = 1;
    static constexpr int ICON_PLAY = 3;       // also resume
    static constexpr int ICON_SELECTION = 6;  // the selection ring, tinted
    static constexpr int SLOT_TITLE_LOGO = 98;
    static constexpr int SLOT_BACKDROP = 99;  // 4 backdrop patterns, drawn huge and faint
    // fontMetrics holds FONT_METRIC_STRIDE ints per slot: advance or cell width, height, frames.
    static constexpr int FONT_METRIC_STRIDE = 3;
    static constexpr int FONT_METRIC_WIDTH = 0;
    static constexpr int FONT_METRIC_HEIGHT = 1;
    static constexpr int FONT_METRIC_FRAMES = 2;
    static constexpr int FONT_METRICS_LEN = FONT_METRIC_STRIDE * IMAGE_SLOTS;
    static constexpr int LOADER_LAST_STEP = 18;

    float imageScale = 0;    // 1 / m_HdLevel
    int m_HdLevel = 0;       // tier 1, 2 or 4: image pixels per virtual unit
    Array<c_Image*> images;  // the image bank; an empty slot is null
    Array<int> fontMetrics;  // per slot k: [3k] cell width or advance, [3k+1] height, [3k+2] frames
    int currentFont = 0;
    int m_SpinnerAngle = 0;  // degrees

    String p_ImageFile(String name);
    int p_LoadFont(int slot, String name, int advance, int lineHeight);
    int p_Reload();
    int p_Loader();
    int p_WaitStart(int withSpinner);
    int& p_FontMetric(int slot, int field) {
        return fontMetrics[FONT_METRIC_STRIDE * slot + field];
    }

    // [SECTION] Controls
    // Play actions read through p_PlayKey; any other action number is never active.
    static constexpr int ACTION_UP = 0;
    static constexpr int ACTION_LEFT = 3;
    static constexpr int ACTION_RIGHT = 5;
    static constexpr int ACTION_DOWN = 8;
    static constexpr int ACTION_BUTTON1 = 10;  // buttons 1..6 are 10..15; 10 confirms and fires
    static constexpr int ACTION_SKIP = ACTION_BUTTON1 + 3;  // button 4 skips a level
    static constexpr int ACTION_PAUSE = 98;                 // back for players 0..3 only
    static constexpr int ACTION_BACK = 99;                  // back (pause, leave a screen)
    // m_ControlStyle: which prompt glyphs the text shows.
    static constexpr int CONTROL_STYLE_KEYS = 0;  // keyboard key caps
    static constexpr int CONTROL_STYLE_PAD = 1;   // game pad buttons

    float m_AnalogX = 0;   // analogue control, -1..1, recomputed every play update
    float m_AnalogY = 0;   // down is positive
    float m_KeyRampX = 0;  // key-driven ramps feeding the analogue control, -1..1
    float m_KeyRampY = 0;

    // 1 while the action is held. An action whose binding has a key answers to that key instead
    // of its own (Back keeps Escape too), and one with a pad button to that button instead of
    // its joystick buttons; the pause action follows Back's binding.
    int p_PlayKey(int action, int allowStick, int player);
    int p_AnyPlayerKey(int action);         // 1 while any of the four players holds the action
    float p_StickY(int stick, int player);  // vertical stick value, down positive by default
    void p_AnalogueControl();
    int p_MouseIn(float x, float y, float w, float h);
    int p_MouseIn_Centered(float cx, float cy, float w, float h);
    int p_Touch(float x, float y, float w, float h);
    int p_Touch(float y, float w);  // the options box's rows: x 84, height 24
    int p_Button(float image, float x, float y, float frame);
    int p_Button(float x, float y, float frame);  // the pause icon (image 97)
    int p_Button0(float image, float x, float y, float frame);
    // Whether binding `binding`'s action answers now to `code`: a key code, or KEY_JOY0 + b for
    // pad button b of the first pad.
    bool p_BindingUses(int binding, int code) const;
    int p_BindingKey(int binding) const;     // its bound key, else the first of its own keys
    int p_BindingButton(int binding) const;  // KEY_JOY0 + its pad button, else its first own one
    static String p_KeyName(int key);        // "Z", "Space", "Keypad 4", "F1", "Pad 3", "Key 300"
    // The first key, or button of the first pad (KEY_JOY0 + b), pressed since the last update;
    // 0 none.
    static int p_FirstHit();

    // [SECTION] Sound effects and music
    static constexpr int SOUND_SLOTS = 100;    // effect numbers 0..99
    static constexpr int SFX_ROTATION = 24;    // effects rotate over this many channels
    static constexpr int SOUND_LEVELS = 4;     // effects and music levels: Loud, Normal, Quiet, OFF
    static constexpr int SOUND_LEVEL_OFF = 3;  // effects and music level "OFF"
    // Effect numbers (file sfx/NNN.wav).
    static constexpr int SOUND_MORE_LIT = 1;
    static constexpr int SOUND_FEWER_LIT = 2;
    static constexpr int SOUND_MIRROR_TURN = 3;
    static constexpr int SOUND_TARGET_BURST = 4;
    static constexpr int SOUND_TARGET_HEAT = 5;
    static constexpr int SOUND_CLOCK_BEEP = 6;
    static constexpr int SOUND_CHAIN_LIT = 7;
    static constexpr int SOUND_BUG = 8;
    static constexpr int SOUND_TIME_OUT = 9;
    static constexpr int SOUND_LEVEL_CLEARED = 10;
    static constexpr int SOUND_SPARE = 95;
    static constexpr int SOUND_MENU_ENTER = 96;
    static constexpr int SOUND_CONFIRM = 98;
    static constexpr int SOUND_TICK = 99;

    Array<c_Sound*> sounds;   // loaded effects by number; null where nothing was loaded
    int m_SfxChannel = 0;     // slot of m_ChannelMap used last
    Array<int> m_ChannelMap;  // audio channel per slot, 0..32
    String m_TuneName;        // tune started last; empty at start

    void p_SoundCreate();  // the sound bank and channel map of a new game object
    void p_SoundMark();    // marks the sound bank
    int p_LoadSFX(int n);
    int p_PlaySFX(int n, float rate, float volume, float pan);
    static constexpr int TUNE_LOOP = 1;  // p_PlayTune flag: the tune repeats
    int p_PlayTune(String name, int flags);
    int p_StopTune();
    void p_PlayTick() { p_PlaySFX(SOUND_TICK, 1, 1, 0); }  // the menus' tick at full volume
    static float p_MusicVolume(int level);                 // music volume of a level 0..3

    // [SECTION] Particles and backgrounds
    static constexpr int PARTICLES_LEN = 5100;
    Array<float> m_Particles;  // 5,100 (510 records of 10)

    static constexpr float BG_OPAQUE = -123;  // p_DoBG alpha: clear fully, leave no trails
    static constexpr int BG_KEEP = -123;      // p_DoBG channel at or below: keep the current target
    int m_ParticleCount = 250;  // highest particle slot in use (slots 0..m_ParticleCount)
    float bgTargetRed = 0;      // colour p_DoBG eases towards, 0..255
    float bgTargetGreen = 0;
    float bgTargetBlue = 0;
    float bgEasedRed = 0;  // the eased clear colour, advanced once per p_DoBG call
    float bgEasedGreen = 0;
    float bgEasedBlue = 0;

    int p_ThrowParticle(float x, float y, int kind, int colour, float angle, float speed);
    int p_DoParticles(float scale);
    int p_DoBG(int red, int green, int blue, float alpha);  // see BG_OPAQUE, BG_KEEP
    // Seeds the sequence from the clock at load and as each level starts; a test hand may
    // override it to build fixed boards.
    virtual int p_ResetStars(int n);
    int p_SeedRnd(int seed);
    int p_Rand(int low, int high);

    // [SECTION] Level generation
    static constexpr int GRID_LEN = 5000000;
    Array<float> m_Grid;  // 5,000,000

    String m_LevelTitle;  // title shown in the level caption
    float m_GenX = 0;     // the generator's cursor between p_Lev_Mirrors calls
    float m_GenY = 0;
    float m_GenDir = 0;  // cursor direction, degrees
    int m_GenCellX = 0;  // 64-pixel cell of the chain's entry point
    int m_GenCellY = 0;
    int m_GenSeed = 0;  // private copy of the sequence state while one mirror is placed
    // m_Difficulty values.
    static constexpr int DIFFICULTY_EASY = 1;
    static constexpr int DIFFICULTY_NORMAL = 2;
    static constexpr int DIFFICULTY_HARD = 3;

    int p_LoadGame();
    int p_Lev_Start();
    int p_Lev_Mirrors();
    int p_Lev_Final();
    static int m_WhichWayDoIGo(float from, float to, int low, int high);
    String p_GetTit();
    int p_Caption();
    int p_ResetGridB();
    float p_SolvedFacing(int k);  // the facing that passes the solved beam on at mirror k
    float* p_MirrorRec(int k) { return &m_Vars[recIndex(k, 0)]; }  // k = 0 the source
    float* p_ObjRec(int i) { return &m_Objects[i * obj::STRIDE]; }
    float* p_PartRec(int i) { return &m_Particles[i * part::STRIDE]; }

    // [SECTION] Play: beam, mirrors and player
    int m_BeamRGB[3] = {255, 120, 50};  // beam channel values c0, c1, c2 for this update
    int m_LastStruck = STRUCK_SOURCE;   // STRUCK_SOURCE, a mirror or object record, STRUCK_PLAYER
    int m_LitCount = 0;                 // mirrors lit in this update
    int m_LitCountBefore = 0;           // mirrors lit in the previous update
    int m_NearMirror = NO_NEAR_MIRROR;  // or nearMirrorCode(k): mirror k is in reach
    int m_BeamSteps = 0;                // beam steps taken this update; 1000 stops the beam
    int m_TurningMirror = 0;            // mirror the player turns in this update, 0 none
    int m_GrabbedMirror = 0;            // with the grab assist, the mirror held, 0 none
    int m_FireWasHeld = 0;              // Fire held in the previous play update (grab presses)
    int m_TapDir = 0;                   // with a tap-turn assist: turn direction held, -1, 0 or 1
    int m_TapUpdates = 0;               // and the play updates it has been held
    float m_TurnedBy = 0;               // degrees the player turned a mirror in this update
    // Built from m_Objects at the start of every trace and read only inside that trace.
    BeamObjects m_BeamObjects;

    int p_Game();
    int p_BackLetsGo();              // Back lets go of a grabbed mirror (1) instead of pausing (0)
    BeamCursor p_BeamSetup();        // the beam at its source; sets m_LastStruck and m_BeamRGB
    int p_TraceBeam(BeamCursor& b);  // traces, lights and records the beam for this update

    // [SECTION] Play: bugs and targets
    static constexpr int OBJECTS_LEN = 5100;
    Array<float> m_Objects;  // 5,100

    void p_ObjectPass();  // updates and records targets, bugs and dead bugs, then may spawn a bug
    int p_BugLimit() const;
    void p_ZapBug(ObjectView o);      // the beam meets a bug
    void p_HeatTarget(ObjectView o);  // the hot beam meets a target

    // [SECTION] Play: scoring, timer and progression
    // Built-level updates the skip key has been held since it was pressed or last skipped; 0
    // while it is up. A press skips once; a key held on skips again only once this passes
    // SKIP_REPEAT_UPDATES, like a key's repeat.
    static constexpr int SKIP_REPEAT_UPDATES = 30;
    int m_SkipHeld = 0;
    // The clock read-out's pulse, the seen twin of the clock's beep: CLOCK_PULSE_UPDATES in the
    // play update a clock cue comes (whatever the sound level, and with the read-out hidden), then
    // one less each play update down to 0, the read-out at rest.
    static constexpr int CLOCK_PULSE_UPDATES = 20;  // a third of a second
    int m_ClockPulse = 0;

    void p_LevelClearCheck();
    void p_Play_EndOfUpdate();     // the clock and its cues, the score, the lit sounds, the skip
    String p_ClockText();          // the read-out text, "M:SS"
    void p_AddPoints(int points);  // raises m_Score while the run goes on; a finished run keeps it

    // [SECTION] Title menu and credits
    float m_WheelAngle = 0;    // degrees the wheel is drawn at, eases toward m_WheelTarget
    float m_GearAngle = 0;     // options gear turn, degrees 0..360
    int m_MenuFocus = 1;       // 0 options hub, 1 difficulty wheel, 2 side panel
    float m_PanelWidth = 140;  // side panel width, m_PanelSlide + 140 (virtual units)
    float m_CreditScroll = 0;  // sub-line scroll of the credits roll, -16..0 units
    int m_CreditLine = 0;      // credit row at the roll's centre (modulo the row count)
    static constexpr float WHEEL_STEP_ANGLE = 32;  // degrees between difficulty wheel items

    // m_Vars elements the menu keeps (the play variables are named in play_vars.h).
    static constexpr int VAR_KEY_REPEAT_TIMER = 21;  // frames until a held Up/Down repeats
    static constexpr int VAR_KEY_REPEAT_DELAY = 22;  // delay the next repeat will use
    static constexpr int MENU_ITEMS = 3;             // Easy, Normal, Hard
    static constexpr int CREDIT_ROWS = 57;

    int p_Menu();
    // The options gear: the three gear layers of the button sheet at x, y, each turned to its
    // own angle (degrees), drawn by the title menu's hub and the options and pause screens.
    void p_DrawGear(float x, float y, float angle1, float angle2, float angle3);

    // [SECTION] Options and pause
    static constexpr int PAUSE_VARS_LEN = 512;
    Array<float> m_PauseVars;  // 512: the pause toy's trail

    int m_OptKeyLatch = 0;      // the options box's own key latch
    int m_OptPointerLatch = 0;  // its second latch, cleared at the end of every call
    int m_OptCursor = 0;        // 0 the back gear, 1..5 the option rows, 6 the Assists row
    int m_Fullscreen = 0;       // 0 windowed, 1 fullscreen
    int m_PauseSel = 0;         // pause cursor: PAUSE_SEL_QUIT, _RESUME or _OPTIONS
    float m_SpiroAngle1 = 0;    // pause toy angles and hue, degrees 0..360
    float m_SpiroAngle2 = 0;
    float m_SpiroHue = 0;
    float m_SpiroSpeed = 0;  // degrees per frame added to m_SpiroAngle2, 0..128
    float m_SpiroArm = 0;    // length of the toy's outer arm, 0..R units
    static constexpr int PAUSE_SEL_QUIT = -1;
    static constexpr int PAUSE_SEL_RESUME = 0;
    static constexpr int PAUSE_SEL_OPTIONS = 1;
    // m_PauseState: the pause screen sliding in (or shown), sliding out, or neither.
    static constexpr int PAUSE_STATE_SHOWING = 1;
    static constexpr int PAUSE_STATE_NONE = 0;
    static constexpr int PAUSE_STATE_LEAVING = -1;
    static constexpr int PAUSE_SLIDE_HIDDEN = -64;  // m_PauseSlide of a pause screen out of sight

    int p_OptionBox();
    int p_FullscreenFlip();
    // Pieces the box shares with the assist screen drawn inside it; slide is m_OptionsSlide.
    void p_DrawOptionsPanel(int slide, bool gearChosen);             // the panel and its back gear
    void p_DrawOptionRow(float y, bool chosen, const String& text);  // a row's bar and text
    static float p_OptionRowY(int row, int slide);  // row 1 at 130 at rest, 40 units apart
    bool p_BoxLatchesFree() const;                  // both of the box's latches are free
    void p_SetBoxLatches();                         // a press acted: hold them until released
    bool p_BoxConfirmHeld();  // any of play buttons 1..6, which activate the box's rows
    int p_PauseMenu();

    // [SECTION] Game over, score display and high scores
    int m_Score = 0;           // score of the current run (raised by play)
    int m_ShownScore = 0;      // score as drawn, easing toward m_Score
    int m_GameOverReason = 0;  // GAME_OVER_OUT_OF_TIME, GAME_OVER_QUIT, else plain game over
    int m_GameOverTimer = 0;   // frames of the game-over sequence
    static constexpr int GAME_OVER_OUT_OF_TIME = 2;
    static constexpr int GAME_OVER_QUIT = -1;  // quit from the pause menu

    int p_ScoreDisplay();
    int p_GameOver();
    String p_Nth(int n);
    String p_MyNth();
    int p_LoadMenu();

    // [SECTION] Saved settings, high scores and badges
    static constexpr int BADGE_FLAGS_LEN = 256;
    static constexpr int BADGES_CLEARED = 128;  // flags p_OnCreate clears before loading
    Array<bool> m_BadgeFlags;                   // 256
    // m_Settings elements (SETTING_AUDIO, element 5, is in the shell section).
    static constexpr int SETTING_SFX_LEVEL = 6;    // 0 Loud, 1 Normal, 2 Quiet, 3 OFF
    static constexpr int SETTING_MUSIC_LEVEL = 7;  // 0 Loud, 1 Normal, 2 Quiet, 3 OFF
    static constexpr int SETTING_PAD_X = 10;       // on-screen pad x, at least 64
    static constexpr int SETTING_PAD_Y = 11;       // on-screen pad y, at least 64
    static constexpr int SETTING_PAD_SIZE = 12;    // on-screen pad size, at least 8
    static constexpr int SETTING_OVERSCAN = 14;    // always 1 after a load
    static constexpr int SETTING_STICK_Y = 15;     // + stick (0 left, 1 right): 1 = Y not flipped
    // Elements the described settings leave unused, kept for settings the game adds. A file
    // that predates them, or a reset block, holds 0 in each: the window, the guide on its own.
    static constexpr int SETTING_DISPLAY_MODE = 17;  // DISPLAY_WINDOWED or DISPLAY_FULLSCREEN
    static constexpr int SETTING_GUIDE = 18;         // GUIDE_* below
    static constexpr int DISPLAY_WINDOWED = 0;
    static constexpr int DISPLAY_FULLSCREEN = 1;
    static constexpr int GUIDE_FIRST_RUN = 0;  // shown while no run has been filed
    static constexpr int GUIDE_ON = 1;         // shown: the player turned it on
    static constexpr int GUIDE_OFF = 2;        // it has run, or the player turned it off
    // m_Scores layout: best list of difficulty d at 10(d-1)..+9, last list at 30 + 10(d-1)..+9.
    static constexpr int SCORE_LIST_LEN = 10;
    static constexpr int SCORE_LAST_BASE = 30;
    static constexpr int SCORE_DIFFICULTIES = 3;

    int p_Save();
    int p_Load();
    String p_SaveString();                   // the whole saved-state string
    void p_LoadString(const String& state);  // fills settings, badges and scores from it
    int p_BestIndex(int place);              // m_Scores index of best[place] of m_Difficulty
    int p_LastIndex(int place);              // m_Scores index of last[place] of m_Difficulty

    // [SECTION] Assists and key bindings
    // Every assist's value 0 is the game as it always played; the assist screen changes them and
    // the saved state keeps them, with the bindings, in a block of their own after the scores.
    static constexpr int ASSIST_SPEED = 0;       // SPEED_* below
    static constexpr int ASSIST_TURNING = 1;     // TURNING_HOLD_FIRE or TURNING_GRAB
    static constexpr int ASSIST_TAP_TURN = 2;    // TAP_SMOOTH, TAP_ONE_DEGREE, TAP_QUARTER_DEGREE
    static constexpr int ASSIST_BUGS = 3;        // BUGS_*
    static constexpr int ASSIST_ROUTE_HINT = 4;  // 0 off, 1 on
    static constexpr int ASSIST_WALKING = 5;     // WALKING_STOP or WALKING_SLIDE
    static constexpr int ASSISTS = 6;
    static constexpr int SPEED_FULL = 0;  // 100 %, then 80 %, 60 % and 40 %
    static constexpr int TURNING_HOLD_FIRE = 0;
    static constexpr int TURNING_GRAB = 1;
    static constexpr int TAP_SMOOTH = 0;
    static constexpr int TAP_ONE_DEGREE = 1;
    static constexpr int TAP_QUARTER_DEGREE = 2;
    static constexpr int BUGS_NORMAL = 0;
    static constexpr int BUGS_SLOW = 1;
    static constexpr int BUGS_FEW = 2;
    static constexpr int BUGS_OFF = 3;
    static constexpr int WALKING_STOP = 0;
    static constexpr int WALKING_SLIDE = 1;
    // The actions a player can bind to a key and a pad button of their own.
    static constexpr int BIND_UP = 0;
    static constexpr int BIND_DOWN = 1;
    static constexpr int BIND_LEFT = 2;
    static constexpr int BIND_RIGHT = 3;
    static constexpr int BIND_FIRE = 4;
    static constexpr int BIND_BACK = 5;
    static constexpr int BIND_SKIP = 6;
    static constexpr int BINDINGS = 7;
    static constexpr int UNBOUND = 0;  // the action keeps the keys and buttons it always had

    std::array<int, ASSISTS> m_Assists{};       // each 0 .. p_AssistChoices(assist) - 1
    std::array<int, BINDINGS> m_BoundKey{};     // a key code, or UNBOUND
    std::array<int, BINDINGS> m_BoundButton{};  // pad button + 1, or UNBOUND

    static int p_AssistChoices(int assist);                  // the values an assist takes
    static String p_AssistName(int assist);                  // "Game Speed"
    static String p_AssistValueText(int assist, int value);  // "60 %"
    static String p_AssistHelp(int assist);                  // one line on what the assist does
    static int p_BindingAction(int binding);                 // the play action a binding drives
    bool p_AnyAssistOn() const;     // any assist off its value 0, or any action bound
    String p_AssistStatus() const;  // "Assists: game speed 60 %, ..."; empty when none is on
    float p_GameSpeed() const;      // share of full speed the play runs at, 0.4 .. 1
    void p_ClearAssists();          // every assist off, every binding back to its default

    // [SECTION] Assist screen
    // Drawn inside the options box in place of its rows, opened from its Assists row. Page
    // ASSIST_PAGE_ASSISTS: the six assists, the guide, then Controls; page ASSIST_PAGE_CONTROLS:
    // the bindable actions, then Reset Keys. Row 0 of both pages is the back gear.
    static constexpr int ASSIST_PAGE_NONE = 0;  // the box shows its own rows
    static constexpr int ASSIST_PAGE_ASSISTS = 1;
    static constexpr int ASSIST_PAGE_CONTROLS = 2;
    static constexpr int BIND_KEPT = -1;  // m_BindRefusedBy: a function key the game keeps

    int m_AssistPage = ASSIST_PAGE_NONE;
    int m_AssistCursor = 0;    // 0 the back gear, 1..6 the assists, 7 the guide, 8 Controls
    int m_ControlsCursor = 0;  // 0 the back gear, 1..7 the bindings, 8 Reset Keys
    int m_BindWaiting = 0;     // 1 while the chosen action waits for its new key or pad button
    int m_BindRefused = 0;     // the key (or KEY_JOY0 + button) last refused, 0 none
    int m_BindRefusedBy = 0;   // the binding that holds it, or BIND_KEPT

    void p_OpenAssistScreen();       // from the box's Assists row, the first assist chosen
    void p_AssistScreen(int slide);  // one update: draws the page and reads its keys

    // [SECTION] Guide
    // Short prompts on level 1 of an Easy or Normal run, one at a time, each until the player has
    // done what it asks; the clock waits while the first two do. It runs while no run has been
    // filed, or when the player turns it on, and turns itself off once it has run.
    static constexpr int GUIDE_NONE = 0;   // no prompt in this run (or no more)
    static constexpr int GUIDE_WALK = 1;   // until a mirror is in reach
    static constexpr int GUIDE_TURN = 2;   // until the player has turned a mirror
    static constexpr int GUIDE_LIGHT = 3;  // until the whole chain is lit
    static constexpr int GUIDE_BURN = 4;   // until a target bursts
    static constexpr int GUIDE_WATCH = 5;  // no prompt: waits for the clock to fall below 30 s
    static constexpr int GUIDE_SKIP = 6;   // the skip key, until the level ends

    int m_GuideStep = GUIDE_NONE;
    int m_GuidedRun = 0;          // 1 when this run began with the guide
    int m_GuideTargets = 0;       // live targets when the burn prompt began
    float m_GuidePanelY = 0;      // top of the prompt's panel, kept while none hides less
    int m_AssistNoteUpdates = 0;  // updates the title menu still says where the assists are

    bool p_GuideWanted() const;  // the Guide row's value: the next Easy or Normal run has it
    void p_SetGuideWanted(bool on);
    void p_GuideStartRun();          // a run starts: the first prompt, if the guide runs
    void p_GuideUpdate();            // one play update: the next prompt when its task is done
    bool p_GuideHoldsClock() const;  // the prompt on screen waits with the clock stopped
    void p_GuideRunFiled();          // the run is over and filed
    std::array<String, 2> p_GuidePrompt() const;  // the prompt's two lines for the keys bound now
    void p_DrawAssistNote();                      // the title menu's line, while it lasts

    // [SECTION] Route hint
    // With the route-hint assist on, a mark on the mirror that can end a lit chain and burn the
    // most of the remaining targets. Worked out again when a level is built and when a target
    // bursts, a share per update; draws no random numbers.
    void p_RouteHintStart();  // the board changed: forget the mark and start working it out
    void p_RouteHintStep();   // one update's share of the work
    void p_DrawRouteHint();   // the mark, once it is known

    // The search's plain copy of the board, taken when its job starts (mirrors and targets do
    // not move while a level is played), and its progress. Index 0 of the mirror arrays is the
    // beam source; mirrors are 1..mirrors.
    static constexpr int HINT_NO_JOB = 0;   // nothing worked out for this board yet
    static constexpr int HINT_LEGS = 1;     // tracing the source and every mirror-to-mirror leg
    static constexpr int HINT_TARGETS = 2;  // tracing every chain end's shot at every target
    static constexpr int HINT_DONE = 3;     // the mark is known (or known to be none)
    static constexpr int HINT_NO_LEG = -1;  // a leg or chain that the beam cannot run
    struct RouteHint {
        int stage = HINT_NO_JOB;
        int next = 0;  // the stage's next work item
        int mirrors = 0;
        float mirrorX[pv::MAX_MIRRORS + 1] = {};
        float mirrorY[pv::MAX_MIRRORS + 1] = {};
        float sourceDir = 0;
        int targets = 0;  // live targets copied
        float targetX[obj::LAST_RECORD + 1] = {};
        float targetY[obj::LAST_RECORD + 1] = {};
        // legSteps[i][j]: steps the beam aimed from mirror i's centre at mirror j's takes to
        // meet j first, or HINT_NO_LEG; row 0 holds the source's fixed beam at the mirror it
        // meets first.
        int legSteps[pv::MAX_MIRRORS + 1][pv::MAX_MIRRORS + 1] = {};
        // chainSteps[m]: fewest steps of a beam lighting every mirror and ending at m, or
        // HINT_NO_LEG.
        int chainSteps[pv::MAX_MIRRORS + 1] = {};
        int burnable[pv::MAX_MIRRORS + 1] = {};  // targets the hot beam from m meets first
        int marked = 0;                          // the mirror marked, 0 none
        int shownUpdates = 0;                    // updates since the job finished (the bob)
    };
    RouteHint m_RouteHint;
};

// [SECTION] Title menu and credits: module text
void vx_game_InitMenuText();  // fills vx_Game_MenuSet (6) and vx_Game_CreditText (57)
