// Level generation: a new game, the level start, one mirror per update along a random chain
// kept apart on the 12-pixel occupancy grid, the scramble, targets and player placement, the
// level titles and the level caption. Every random draw is taken in the order written here.
#include <algorithm>
#include <cmath>

#include "game/app.h"
#include "game/play_vars.h"

namespace {

// Chain generation.
constexpr float LEG_MIN = 64;  // legs after the first: 64..400 pixels
constexpr float LEG_SPREAD = 336;
constexpr float MARGIN = 64;           // mirrors stay this far inside every screen edge
constexpr float ENTRY_CELL = 64;       // cell size of the entry-distance test
constexpr int ENTRY_MIN_DISTANCE = 4;  // a mirror's entry cell distance must exceed this
constexpr float MIRROR_APART = 48;     // mirrors differ by this much in x or in y
constexpr float LEG_CLEARANCE = 20;    // legs pass no mirror closer in both x and y
constexpr int LEG_PROBE_FROM = 24;     // leg probe starts here and moves in LEG_PROBE_STEP
constexpr int LEG_PROBE_STEP = 4;
constexpr int MAX_ATTEMPTS = 250;   // more failed attempts restart the chain
constexpr float REAIM_CHANCE = 50;  // a 1 in 50 chance per attempt of re-aiming

// Occupancy grid: 12-pixel cells, element gx + GRID_ROW * gy.
constexpr float CELL = 12;
constexpr int GRID_ROW = 640;
constexpr int GRID_LAST = 639;
constexpr int GRID_B_LAST_COLUMN = 640;  // p_ResetGridB clears columns 0..640 of rows 0..64
constexpr int GRID_B_LAST_ROW = 64;

// Targets and player.
constexpr int MAX_TARGET_INDEX = 25;
constexpr int TARGET_CLEAR_RADIUS = 2;    // cells around a target that must be free
constexpr int TARGET_MAX_DRAWS = 100000;  // cells drawn for one target before giving in
constexpr float PLAYER_BOTTOM = 32;       // the player starts this far above the bottom edge
constexpr float PLAYER_MIRROR_GAP = 32;
constexpr float PLAYER_STEP_LEFT = 8;

constexpr float FIRST_BEEP = 300;    // a level's countdown beeps start with 5 seconds left
constexpr int RESEED_ON_LEVEL = -1;  // p_ResetStars reseeds from the clock whatever it is given

// Clock per difficulty, in updates.
constexpr float TIME_EASY = 9000;
constexpr float TIME_NORMAL = 7200;
constexpr float TIME_HARD = 5400;

constexpr int TITLE_COUNT = 40;
const char* const TITLES[TITLE_COUNT] = {
    "Polishing the Surface",
    "Solid Rotation",
    "Zapping Bugs",
    "Mushroom Chaos",
    "Reflecting on Things",
    "Spectrum of Destruction",
    "Shiny is Better",
    "Reflectology",
    "Directionless",
    "Strategically Rotated",
    "Battle of Light",
    "Between the Panes",
    "See For Yourself",
    "Twice the Number",
    "Happy Beaming",
    "Shine a Light",
    "Mirror Mirror",
    "Backwards",
    "Seeing Yourself",
    "Shiny Happy Peephole",
    "In Vision",
    "Chirpy Chirpy Cheap Mirror",
    "Dancing in the Beam's Light",
    "Colourful Ray",
    "Rotating the Square",
    "Disco Lights",
    "The Lit Passage",
    "Little Yellow Friends",
    "Blasted Mushrooms",
    "Mushroom Mushroom",
    "Mushroom Soup",
    "Light Intensity",
    "Light Speed",
    "Bendolux",
    "Light Zapper",
    "Your Turn",
    "The Reflects",
    "Powerful Beam",
    "Your Own Reflection",
    "Warped Reflection",
};

int gridIndex(int gx, int gy) {
    return gx + GRID_ROW * gy;
}

// While alive, the global random sequence runs on a private state: the global state is saved
// and the private one installed; on exit the advanced private state is written back to its
// owner and the global state restored.
class PrivateSequence {
public:
    explicit PrivateSequence(int& state) : state_(state), global_(vx_random_Seed) {
        vx_random_Seed = state;
    }
    ~PrivateSequence() {
        state_ = vx_random_Seed;
        vx_random_Seed = global_;
    }
    PrivateSequence(const PrivateSequence&) = delete;
    PrivateSequence& operator=(const PrivateSequence&) = delete;

private:
    int& state_;
    const int global_;
};

}  // namespace

// [SECTION] New game and level start

LevelColour levelColour(float hue) {
    LevelColour c;
    for (int k = 0; k < 3; ++k)
        c.channel[k] = static_cast<float>(75 + 25 * vx_math_SinDeg(hue + 120.0f * k));
    return c;
}

namespace {

// Caption and backdrop patterns and the two level colours (five draws).
void PickLook(c_MyApp& app) {
    app.m_Vars[pv::CAPTION_FRAME] = std::floor(vx_random_Rnd() * 3.99f);
    app.m_Vars[pv::CAPTION_ANGLE] = 90 * std::floor(vx_random_Rnd() * 3.99f);
    app.m_Vars[pv::BACKDROP_FRAME] = std::floor(vx_random_Rnd() * 3.99f);
    app.m_Vars[pv::BACKDROP_ANGLE] = 45 * std::floor(vx_random_Rnd() * 8.99f);
    const float h = std::floor(vx_random_Rnd() * hue::DRAW);
    const LevelColour caption = levelColour(h);
    const LevelColour background = levelColour(h + hue::BACKGROUND_TURN);
    const int channels[3][2] = {{pv::CAPTION_RED, pv::BACKGROUND_RED},
                                {pv::CAPTION_GREEN, pv::BACKGROUND_GREEN},
                                {pv::CAPTION_BLUE, pv::BACKGROUND_BLUE}};
    for (int c = 0; c < 3; ++c) {
        app.m_Vars[channels[c][0]] = caption.channel[c];
        app.m_Vars[channels[c][1]] = background.channel[c];
    }
}

void CursorToSource(c_MyApp& app) {
    const MirrorView source{app.p_MirrorRec(0)};
    app.m_GenX = source.x();
    app.m_GenY = source.y();
    app.m_GenDir = source.exitDir();
    app.m_GenCellX = static_cast<int>(app.m_GenX / ENTRY_CELL);
    app.m_GenCellY = static_cast<int>(app.m_GenY / ENTRY_CELL);
}

// The beam source outside edge `side` (0 left, 1 top, 2 right, 3 bottom); the generator's
// cursor starts there.
void PlaceSource(c_MyApp& app, int side) {
    const float w = vx_Game_jscrw;
    const float h = vx_Game_jscrh;
    const float xs[4] = {-128, w / 2, w + 128, w / 2};
    const float ys[4] = {h / 2, -128, h / 2, h + 128};
    const float dirs[4] = {90, 180, -90, 0};
    const MirrorView source{app.p_MirrorRec(0)};
    source.x() = xs[side];
    source.y() = ys[side];
    source.exitDir() = dirs[side];
    source.facing() = dirs[side];
    CursorToSource(app);
}

}  // namespace

int c_MyApp::p_LoadGame() {
    m_Mode = MODE_PLAY;
    p_PlayTune("fish", TUNE_LOOP);
    // The flush clears the beam's lit counts too: a lit count left by the last game would sound
    // (and draw a random rate) in the first update, and the game would not replay the same.
    p_FlushGame();
    m_GameOverTimer = 0;
    m_GameOverReason = 0;
    m_SpeedCredit = 0;
    m_PlayFrame.clear();                      // the last run's frame is never shown in this one
    const String assists = p_AssistStatus();  // a run with assists on says which
    if (!assists.IsEmpty()) vxPrint(assists);
    p_GuideStartRun();
    p_Lev_Start();
    return 0;
}

int c_MyApp::p_Lev_Start() {
    p_FitNewLevel();
    m_GrabbedMirror = 0;  // the new level's mirrors are new
    m_TapDir = 0;
    m_TapUpdates = 0;
    m_LevelTitle = p_GetTit();
    m_Vars[pv::NEXT_BEEP] = FIRST_BEEP;
    PickLook(*this);
    p_ResetStars(RESEED_ON_LEVEL);
    m_Vars[pv::LEVEL] += 1;
    const float e = m_Vars[pv::LEVEL] + 3;
    float spread = -3.01f;
    if (e >= 9) {
        spread = 4.99f;
    } else if (e >= 0) {
        spread = e - 3.01f;
    }
    m_Vars[pv::MIRROR_COUNT] = std::floor(vx_random_Rnd() * spread + 4);
    PlaceSource(*this, static_cast<int>(std::floor(vx_random_Rnd() * 3.99f)));
    m_Vars[pv::PLACING_MIRROR] = 1;
    m_Vars[pv::BUILDING] = 1;
    // The new chain starts on a clear grid: the last level's legs and targets are gone. (Left
    // in place they pile up level after level until no cell can take a target.)
    p_ResetGridB();
    m_Vars[pv::GRID_CLEARED_FOR] = 1;
    return 0;
}

// [SECTION] Mirror placement

namespace {

// The point `t` units from the generator's cursor in its direction, truncated to whole units.
float LegX(const c_MyApp& app, float t) {
    return static_cast<float>(std::trunc(app.m_GenX + vx_math_SinDeg(app.m_GenDir) * t));
}
float LegY(const c_MyApp& app, float t) {
    return static_cast<float>(std::trunc(app.m_GenY - vx_math_CosDeg(app.m_GenDir) * t));
}

// One draw from the generator's private copy of the sequence state (m_GenSeed); the copy is
// written back to the global sequence when a mirror is stored.
float GenRnd(c_MyApp& app) {
    const PrivateSequence scope(app.m_GenSeed);
    return vx_random_Rnd();
}

// Leg length for one attempt at mirror n; the first mirror also starts a fresh chain, later
// mirrors may re-aim the cursor.
float LegLength(c_MyApp& app, int n) {
    float length = GenRnd(app) * LEG_SPREAD + LEG_MIN;
    if (n == 1) {
        length = GenRnd(app) * (vx_Game_jscrw + vx_Game_jscrh);
        if (app.m_Vars[pv::GRID_CLEARED_FOR] != 1) app.p_ResetGridB();
        app.m_Vars[pv::GRID_CLEARED_FOR] = 1;
        return length;
    }
    app.m_Vars[pv::GRID_CLEARED_FOR] = static_cast<float>(n);
    if (GenRnd(app) * REAIM_CHANCE < 1) {
        const float c = std::floor(GenRnd(app) * 6.99f - 3);
        app.m_GenDir = 10 * c + MirrorView{app.p_MirrorRec(n)}.facing();
        MirrorView{app.p_MirrorRec(n - 1)}.exitDir() = app.m_GenDir;
    }
    return length;
}

// True when (x, y) is closer than `gap` in both x and y to any mirror placed before mirror n.
bool NearEarlierMirror(c_MyApp& app, int n, float x, float y, float gap) {
    for (int j = 1; j < n; ++j) {
        const MirrorView m{app.p_MirrorRec(j)};
        if (std::fabs(x - m.x()) < gap && std::fabs(y - m.y()) < gap) return true;
    }
    return false;
}

// True when the 12-pixel cell of (x, y) lies inside the grid and it or a neighbour is taken.
bool CellsTaken(c_MyApp& app, float x, float y) {
    const int gx = static_cast<int>(x / CELL);
    const int gy = static_cast<int>(y / CELL);
    if (gx < 1 || gx > GRID_LAST || gy < 1 || gy > GRID_LAST) return false;
    for (int cy = gy - 1; cy <= gy + 1; ++cy) {
        for (int cx = gx - 1; cx <= gx + 1; ++cx) {
            if (app.m_Grid[gridIndex(cx, cy)] != 0) return true;
        }
    }
    return false;
}

bool SpotAcceptable(c_MyApp& app, int n, float px, float py, float length) {
    const float w = vx_Game_jscrw;
    const float h = vx_Game_jscrh;
    if (px < MARGIN || px > w - MARGIN || py < MARGIN || py > h - MARGIN) return false;
    const int cellX = static_cast<int>(px / ENTRY_CELL);
    const int cellY = static_cast<int>(py / ENTRY_CELL);
    if (std::abs(cellX - app.m_GenCellX) + std::abs(cellY - app.m_GenCellY) <= ENTRY_MIN_DISTANCE)
        return false;
    if (NearEarlierMirror(app, n, px, py, MIRROR_APART)) return false;
    if (CellsTaken(app, px, py)) return false;
    for (int t = LEG_PROBE_FROM; t <= length; t += LEG_PROBE_STEP) {
        const float lx = LegX(app, t);
        const float ly = LegY(app, t);
        if (NearEarlierMirror(app, n, lx, ly, LEG_CLEARANCE)) return false;
    }
    return true;
}

void MarkLeg(c_MyApp& app, float length) {
    for (int t = 0; t <= length; ++t) {
        const float lx = LegX(app, t);
        const float ly = LegY(app, t);
        const int gx = static_cast<int>(lx / CELL);
        const int gy = static_cast<int>(ly / CELL);
        if (gx >= 0 && gx <= GRID_LAST && gy >= 0 && gy <= GRID_LAST)
            app.m_Grid[gridIndex(gx, gy)] = 1;
    }
}

// Mirror n goes to P; the beam leaves it turned by 180 + 10c degrees, |c| from 3 to 8.
void StoreMirror(c_MyApp& app, int n, float px, float py) {
    const MirrorView m{app.p_MirrorRec(n)};
    m.x() = px;
    m.y() = py;
    float c = 0;
    do {
        c = std::floor(GenRnd(app) * 16.99f - 8);
    } while (std::fabs(c) < 3);
    const float dir = app.m_GenDir + 180 + 10 * c;
    m.exitDir() = dir;
    m.facing() = dir;
    app.m_GenDir = dir;
    app.m_GenX = px;
    app.m_GenY = py;
}

}  // namespace

int c_MyApp::p_Lev_Mirrors() {
    p_CLS2D(OPT_ARG, 0, 0, 0);
    m_Vars[pv::CAPTION_T] = 0;
    p_Caption();

    const int n = static_cast<int>(m_Vars[pv::PLACING_MIRROR]);
    m_GenSeed = vx_random_Seed;
    int attempts = 0;
    bool gaveUp = false;
    float px = 0;
    float py = 0;
    for (;;) {
        const float length = LegLength(*this, n);
        px = LegX(*this, length);
        py = LegY(*this, length);
        const bool ok = SpotAcceptable(*this, n, px, py, length);
        attempts += 1;
        if (attempts > MAX_ATTEMPTS) {
            gaveUp = true;
            break;
        }
        if (ok) {
            MarkLeg(*this, length);
            break;
        }
    }
    StoreMirror(*this, n, px, py);
    vx_random_Seed = m_GenSeed;

    if (gaveUp) {
        CursorToSource(*this);
        m_Vars[pv::PLACING_MIRROR] = 1;
    } else {
        m_Vars[pv::PLACING_MIRROR] = static_cast<float>(n + 1);
    }
    if (m_Vars[pv::PLACING_MIRROR] > m_Vars[pv::MIRROR_COUNT]) p_Lev_Final();
    return 0;
}

int c_MyApp::p_ResetGridB() {
    for (int gy = 0; gy <= GRID_B_LAST_ROW; ++gy) {
        for (int gx = 0; gx <= GRID_B_LAST_COLUMN; ++gx) m_Grid[gridIndex(gx, gy)] = 0;
    }
    return 0;
}

// [SECTION] Finishing: scramble, targets, player

namespace {

// True when any of the 5 x 5 cells centred on (gx, gy) is taken.
bool AreaTaken(c_MyApp& app, int gx, int gy) {
    for (int cy = gy - TARGET_CLEAR_RADIUS; cy <= gy + TARGET_CLEAR_RADIUS; ++cy) {
        for (int cx = gx - TARGET_CLEAR_RADIUS; cx <= gx + TARGET_CLEAR_RADIUS; ++cx) {
            if (app.m_Grid[gridIndex(cx, cy)] != 0) return true;
        }
    }
    return false;
}

// Draws cells until one is clear all around and outside mirror 1's corner, marks it and puts
// the target there. A board too crowded to hold another target would draw forever, so after
// TARGET_MAX_DRAWS cells the target takes the last cell drawn.
void PlaceTarget(c_MyApp& app, ObjectView o) {
    const float w = vx_Game_jscrw;
    const float h = vx_Game_jscrh;
    const MirrorView first{app.p_MirrorRec(1)};
    const float x1 = first.x();
    const float y1 = first.y();
    int gx = 0;
    int gy = 0;
    for (int draws = 0; draws < TARGET_MAX_DRAWS; ++draws) {
        gx = static_cast<int>(std::floor(vx_random_Rnd() * (w / 12 - 5.01f) + 3));
        gy = static_cast<int>(std::floor(vx_random_Rnd() * (h / 12 - 5.01f) + 3));
        const bool nearMirror1 = x1 - CELL * gx < MARGIN && y1 - CELL * gy < MARGIN;
        if (!nearMirror1 && !AreaTaken(app, gx, gy)) break;
    }
    app.m_Grid[gridIndex(gx, gy)] = 1;
    o.x() = CELL * gx;
    o.y() = CELL * gy;
}

void PlaceTargets(c_MyApp& app) {
    const int last =
        std::min(static_cast<int>(app.m_Difficulty * app.m_Vars[pv::LEVEL] + 5), MAX_TARGET_INDEX);
    for (int i = 0; i <= last; ++i) {
        const ObjectView o{app.p_ObjRec(i)};
        o.kind() = obj::KIND_TARGET;
        o.heat() = 0;
        o.look() = std::floor(vx_random_Rnd() * 6.99f);
        PlaceTarget(app, o);
    }
}

// The player starts at the bottom centre, stepped left until no mirror is close.
void PlacePlayer(c_MyApp& app) {
    const float h = vx_Game_jscrh;
    app.m_Vars[pv::PLAYER_X] = vx_Game_jscrw / 2;
    app.m_Vars[pv::PLAYER_Y] = h - PLAYER_BOTTOM;
    const int count = static_cast<int>(app.m_Vars[pv::MIRROR_COUNT]);
    bool moved = true;
    while (moved) {
        moved = false;
        for (int k = 1; k <= count; ++k) {
            const MirrorView m{app.p_MirrorRec(k)};
            if (std::fabs(app.m_Vars[pv::PLAYER_X] - m.x()) < PLAYER_MIRROR_GAP &&
                std::fabs((h - PLAYER_BOTTOM) - m.y()) < PLAYER_MIRROR_GAP) {
                app.m_Vars[pv::PLAYER_X] -= PLAYER_STEP_LEFT;
                moved = true;
            }
        }
    }
}

}  // namespace

int c_MyApp::p_Lev_Final() {
    m_Vars[pv::BUILDING] = 0;
    const int count = static_cast<int>(m_Vars[pv::MIRROR_COUNT]);
    for (int k = 1; k <= count; ++k) {
        const float q = std::floor(vx_random_Rnd() * 90.990005f - 45);
        MirrorView{p_MirrorRec(k)}.facing() = p_SolvedFacing(k) + 5 * q;
    }
    PlaceTargets(*this);
    PlacePlayer(*this);
    m_Vars[pv::TARGETS_NOW] = 1;
    m_Vars[pv::TARGETS_LAST] = 1;
    m_Vars[pv::CLEAR_TIMER] = 0;
    p_RouteHintStart();
    return 0;
}

// The facing that turns the beam arriving along record k - 1's exit direction into record k's.
float c_MyApp::p_SolvedFacing(int k) {
    const float out = MirrorView{p_MirrorRec(k)}.exitDir();
    const float in = MirrorView{p_MirrorRec(k - 1)}.exitDir();
    const float x = oppositeDegrees(out);
    const float y = wrapDegrees(in);
    const int t = m_WhichWayDoIGo(x, y, 0, 359);
    return std::floor(x + t / 2.0f);  // half a degree of an odd turn is floored away
}

// [SECTION] Angles, titles and the caption

namespace {

float LevelTime(const c_MyApp& app) {
    if (app.m_Difficulty == c_MyApp::DIFFICULTY_EASY) return TIME_EASY;
    if (app.m_Difficulty == c_MyApp::DIFFICULTY_HARD) return TIME_HARD;
    return TIME_NORMAL;
}

void DrawCaption(c_MyApp& app, float offset) {
    const float w = vx_Game_jscrw;
    const float h = vx_Game_jscrh;
    const float cx = w / 2 - offset;
    app.p_SetCol(app.m_Vars[pv::CAPTION_RED], app.m_Vars[pv::CAPTION_GREEN],
                 app.m_Vars[pv::CAPTION_BLUE]);
    app.p_Rect(-offset - 32, -32, w + 64, h + 64);
    app.p_SetCol(255, 255, 255, 0.05f);
    app.p_SetSize(2.8f);
    app.p_SetRot(app.m_Vars[pv::CAPTION_ANGLE]);
    app.p_DrawImg(c_MyApp::SLOT_BACKDROP, cx, h / 2, app.m_Vars[pv::CAPTION_FRAME]);
    app.p_SetRot(0);
    app.p_Alpha(1);
    app.drawBlend = c_MyApp::BLEND_ALPHA;
    app.p_SetSize(4);
    app.p_Text(cx, h / 2 - 36, "LEVEL", 1, 1, 0);
    app.p_Text(cx, h / 2, String(static_cast<int>(app.m_Vars[pv::LEVEL])), 1, 1, 0);
    app.p_SetSize(2);
    app.p_Text(cx, h / 2 + 36, app.m_LevelTitle, 1, 1, 0);
}

}  // namespace

int c_MyApp::m_WhichWayDoIGo(float from, float to, int low, int high) {
    const int span = high - low;
    const float n = static_cast<float>(span + 1);
    float a = std::fmod(from, n);
    if (a < 0) a += n;
    float b = std::fmod(to, n);
    if (b < 0) b += n;
    float d = std::fmod(b - a, n);
    if (d < 0) d += n;
    const float v = low + d;
    if (v <= low + span / 2) return static_cast<int>(v);
    return static_cast<int>(v - span);
}

String c_MyApp::p_GetTit() {
    const int index = static_cast<int>(
        std::fmod(3 * m_Vars[pv::LEVEL] + 7 * m_Difficulty, static_cast<float>(TITLE_COUNT)));
    if (index < 0 || index >= TITLE_COUNT) return String(TITLES[TITLE_COUNT - 1]);
    return String(TITLES[index]);
}

int c_MyApp::p_Caption() {
    const float w = vx_Game_jscrw;
    const float t = m_Vars[pv::CAPTION_T];
    const float offset = std::max(t * t - 120, 0.0f);
    if (offset > 2 * w) {
        if (m_Vars[pv::TUNE_CUE] == 1) p_PlayTune("Breaded", TUNE_LOOP);
        m_Vars[pv::TUNE_CUE] = 0;
        return 0;
    }
    m_Vars[pv::TUNE_CUE] = 1;
    if (m_RunOver == 0)
        m_Vars[pv::TIME_LEFT] = LevelTime(*this);  // a finished run's clock stays out
    DrawCaption(*this, offset);
    m_Vars[pv::CAPTION_T] -= 0.25f;
    return 0;
}
