// One play update (p_Game): the backdrop, the lit bookkeeping, the beam trace through the
// mirrors with its rainbow band and pulse dots, and the player walking, bumping into mirrors and
// turning the mirror within reach, which a ring marks. Objects live in bugs.cpp, the clock in
// scoring.cpp.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/app.h"
#include "game/play_vars.h"

namespace {

// The beam (its geometry is in play_vars.h).
constexpr int PULSE_EVERY = 10;
constexpr float PULSE_DOT_SIZE = 7;  // a pulse dot is 7 x 7, its corner 3 up and left of the beam
constexpr float PULSE_DOT_HALF = 3;
constexpr float BAND_SPACING = 0.75f;
constexpr float BEAM_ALPHA = 0.75f;
constexpr int BEAM_COOL[3] = {255, 120, 50};
constexpr int BEAM_HOT[3] = {255, 180, 100};
// Beam channel (0, 1, 2) that colours each of the nine band lines, j = -4..4.
constexpr int BAND_RED[9] = {0, 0, 0, 1, 2, 2, 2, 2, 2};
constexpr int BAND_GREEN[9] = {2, 1, 0, 0, 0, 0, 0, 1, 2};
constexpr int BAND_BLUE[9] = {2, 2, 2, 2, 2, 1, 0, 0, 0};

// The player.
constexpr float PLAYER_SPEED = 4;   // pixels per update at full stick
constexpr float BLOCK_HALF_W = 24;  // a mirror blocks a 48 x 40 box
constexpr float BLOCK_HALF_H = 20;
constexpr float REACH = 36;        // a mirror closer than this is within reach
constexpr float EDGE = 24;         // the player keeps this far from the screen edges
constexpr float TURN_RATE = 1.5f;  // degrees per update at full ramp
constexpr float TURN_THRESHOLD = 0.3f;
constexpr float TURN_SOUND_GAP = 3;  // updates between turning sounds
constexpr float WALK_DEAD_ZONE = 0.25f;
constexpr float WALK_RATE = 0.15f;
constexpr int CELEBRATE_MS = 250;
// Tap-turn assist: the exact turn of a press for each of its values (0 is smooth turning), and
// the play updates at full game speed (a quarter second) a press is held before it turns
// smoothly; below full speed as many fewer as keep it a quarter second of real time.
constexpr float TAP_STEPS[] = {0, 1, 0.25f};
constexpr int TAP_UPDATES = 15;
// The reach marker: its 36-unit cell drawn 1.5 times, so the ring runs 23 units from the
// mirror's centre, tinted a pale gold.
constexpr float REACH_MARKER_SCALE = 1.5f;
constexpr float REACH_MARKER_RED = 255;
constexpr float REACH_MARKER_GREEN = 235;
constexpr float REACH_MARKER_BLUE = 150;
constexpr float GRAB_MARKER_SCALE = 2;  // the held mirror's outer ring, 31 units from its centre

// Each beam step searches the sorted objects this far either side of its x (one unit of slack).
constexpr float OBJECT_WINDOW = beam::OBJECT_HIT + 1;
static_assert(obj::LAST_RECORD < 64, "a beam step keeps the records it meets in 64 bits");

// Fills app.m_BeamObjects with the live bugs and targets sorted by x (insertion sort: the
// order among equal x is record order).
void IndexBeamObjects(c_MyApp& app) {
    BeamObjects& index = app.m_BeamObjects;
    index.count = 0;
    for (int i = 0; i <= obj::LAST_RECORD; ++i) {
        const ObjectView o{app.p_ObjRec(i)};
        if (o.kind() != obj::KIND_BUG && o.kind() != obj::KIND_TARGET) continue;
        int at = index.count++;
        for (; at > 0 && index.x[at - 1] > o.x(); --at) {
            index.x[at] = index.x[at - 1];
            index.record[at] = index.record[at - 1];
        }
        index.x[at] = o.x();
        index.record[at] = i;
    }
}

}  // namespace

// [SECTION] The beam

void aimBeam(BeamCursor& b) {
    b.stepX = static_cast<float>(beam::STEP * vx_math_SinDeg(b.dir));
    b.stepY = static_cast<float>(beam::STEP * vx_math_CosDeg(b.dir));
}

Reflection reflectOffMirror(float dir, float facing) {
    const float a = oppositeDegrees(dir);
    const float mf = oppositeDegrees(facing);
    const int t = c_MyApp::m_WhichWayDoIGo(a, mf, 0, 359);
    return {mf - std::trunc(a - mf), t >= -beam::FRONT_LIMIT && t <= beam::FRONT_LIMIT};
}

namespace {

// Nine crossing lines from the segment start to (endX, endY), travelled in direction dir.
void DrawBeamBand(c_MyApp& app, const BeamCursor& b, float endX, float endY, float dir) {
    const float px = static_cast<float>(vx_math_SinDeg(dir + 90));
    const float py = static_cast<float>(vx_math_CosDeg(dir + 90));
    for (int j = -4; j <= 4; ++j) {
        const float ox = BAND_SPACING * j * px;
        const float oy = BAND_SPACING * j * py;
        app.p_SetCol(static_cast<float>(app.m_BeamRGB[BAND_RED[j + 4]]),
                     static_cast<float>(app.m_BeamRGB[BAND_GREEN[j + 4]]),
                     static_cast<float>(app.m_BeamRGB[BAND_BLUE[j + 4]]), BEAM_ALPHA);
        app.p_Line(endX + ox, endY + oy, b.startX - ox, b.startY - oy);
    }
}

// Every tenth step of the hot beam gets a green dot; the dots run along it update by update.
void BeamPulse(c_MyApp& app, const BeamCursor& b) {
    if (app.m_Vars[pv::ALL_LIT] != 1 ||
        app.m_Vars[pv::PULSE_PHASE] != app.m_BeamSteps % PULSE_EVERY)
        return;
    app.p_SetCol(100, 255, 100, BEAM_ALPHA);
    app.p_Rect(b.x - PULSE_DOT_HALF, b.y - PULSE_DOT_HALF, PULSE_DOT_SIZE, PULSE_DOT_SIZE);
}

// The records within reach of this step are found first, then met in record order.
void BeamMeetsObjects(c_MyApp& app, BeamCursor& b) {
    const float* begin = app.m_BeamObjects.x;
    const float* end = begin + app.m_BeamObjects.count;
    uint64_t met = 0;
    for (const float* x = std::lower_bound(begin, end, b.x - OBJECT_WINDOW);
         x != end && *x <= b.x + OBJECT_WINDOW; ++x) {
        const int i = app.m_BeamObjects.record[x - begin];
        const ObjectView o{app.p_ObjRec(i)};
        if (beamMeets(b, o.x(), o.y(), beam::OBJECT_HIT)) met |= uint64_t{1} << i;
    }
    for (int i = 0; met != 0; ++i, met >>= 1) {
        if ((met & 1) == 0) continue;
        const ObjectView o{app.p_ObjRec(i)};
        if (o.kind() == obj::KIND_BUG) {
            app.p_ZapBug(o);
        } else if (o.kind() == obj::KIND_TARGET) {
            app.m_BeamSteps = beam::STOP;
            if (app.m_Vars[pv::ALL_LIT] == 1) app.p_HeatTarget(o);
            DrawBeamBand(app, b, b.x, b.y, b.dir);
            app.m_LastStruck = i;
            b.dir = 0;
        }
    }
}

void BeamMeetsPlayer(c_MyApp& app, BeamCursor& b) {
    if (!beamMeets(b, app.m_Vars[pv::PLAYER_X], app.m_Vars[pv::PLAYER_Y], beam::OBJECT_HIT)) return;
    app.m_BeamSteps = beam::STOP;
    DrawBeamBand(app, b, b.x, b.y, b.dir);
    app.m_LastStruck = STRUCK_PLAYER;
    b.dir = 0;
}

void BeamMeetsScreenEdge(c_MyApp& app, BeamCursor& b) {
    if (beamOffScreen(b, vx_Game_jscrw, vx_Game_jscrh)) {
        app.m_BeamSteps = beam::STOP;
        DrawBeamBand(app, b, b.x, b.y, b.dir);
    }
}

// The beam meets mirror k: lights its front and reflects, or stops at its back.
void ReflectBeam(c_MyApp& app, BeamCursor& b, int k) {
    const MirrorView m{app.p_MirrorRec(k)};
    const float arriving = b.dir;
    b.x = m.x();
    b.y = m.y();
    const Reflection r = reflectOffMirror(b.dir, m.facing());
    if (r.front) {
        if (app.m_BeamSteps < beam::STOP) {
            m.lit() = 1;
            app.m_LitCount += 1;
        }
    } else {
        app.m_BeamSteps = beam::STOP;
    }
    b.dir = r.dir;
    aimBeam(b);
    DrawBeamBand(app, b, b.x, b.y, arriving);
    app.m_LastStruck = k;
    b.startX = b.x;
    b.startY = b.y;
}

void BeamMeetsMirrors(c_MyApp& app, BeamCursor& b) {
    const int count = static_cast<int>(app.m_Vars[pv::MIRROR_COUNT]);
    for (int k = 1; k <= count; ++k) {
        const MirrorView m{app.p_MirrorRec(k)};
        if (k == app.m_LastStruck || !beamMeets(b, m.x(), m.y(), beam::MIRROR_HIT)) continue;
        ReflectBeam(app, b, k);
    }
}

}  // namespace

BeamCursor c_MyApp::p_BeamSetup() {
    const MirrorView source{p_MirrorRec(0)};
    BeamCursor b;
    b.x = source.x();
    b.y = source.y();
    b.startX = b.x;
    b.startY = b.y;
    b.dir = source.exitDir();
    aimBeam(b);
    m_LastStruck = STRUCK_SOURCE;
    const int* rgb = m_Vars[pv::ALL_LIT] == 1 ? BEAM_HOT : BEAM_COOL;
    for (int c = 0; c < 3; ++c) m_BeamRGB[c] = rgb[c];
    return b;
}

int c_MyApp::p_TraceBeam(BeamCursor& b) {
    p_SetRot(0);
    p_SetSize(1);
    p_Alpha(BEAM_ALPHA);
    drawBlend = BLEND_ALPHA;
    m_BeamSteps = 0;
    IndexBeamObjects(*this);
    while (m_BeamSteps < beam::MAX_STEPS) {
        b.x += b.stepX;
        b.y -= b.stepY;
        BeamPulse(*this, b);
        BeamMeetsObjects(*this, b);
        BeamMeetsPlayer(*this, b);
        BeamMeetsScreenEdge(*this, b);
        BeamMeetsMirrors(*this, b);
        m_BeamSteps += 1;
    }
    return 0;
}

// [SECTION] Player and mirrors

namespace {

// Mirror k stops the parts of the player's next move that would take it into the mirror.
void BlockAtMirror(c_MyApp& app, int k) {
    const MirrorView m{app.p_MirrorRec(k)};
    const float x = app.m_Vars[pv::PLAYER_X];
    const float y = app.m_Vars[pv::PLAYER_Y];
    float& vx = app.m_Vars[pv::PLAYER_VX];
    float& vy = app.m_Vars[pv::PLAYER_VY];
    if (std::fabs(m.x() - (x + vx)) < BLOCK_HALF_W && std::fabs(m.y() - y) < BLOCK_HALF_H) vx = 0;
    if (std::fabs(m.x() - x) < BLOCK_HALF_W && std::fabs(m.y() - (y + vy)) < BLOCK_HALF_H) vy = 0;
    if (std::fabs(m.x() - (x + vx)) < BLOCK_HALF_W && std::fabs(m.y() - (y + vy)) < BLOCK_HALF_H) {
        vx = 0;
        vy = 0;
    }
}

// Mirror k blocks the player's next move and is recorded.
void PlayerMeetsMirror(c_MyApp& app, int k) {
    BlockAtMirror(app, k);
    const MirrorView m{app.p_MirrorRec(k)};
    app.p_SetSize(1);
    app.p_SetRot(m.facing());
    app.p_DrawImg(c_MyApp::SLOT_SPRITES, m.x(), m.y(), sprite::MIRROR + m.lit());
}

// The mirror whose box holds the point (x, y), or 0.
int MirrorBoxAt(c_MyApp& app, float x, float y) {
    const int count = static_cast<int>(app.m_Vars[pv::MIRROR_COUNT]);
    for (int k = 1; k <= count; ++k) {
        const MirrorView m{app.p_MirrorRec(k)};
        if (std::fabs(m.x() - x) < BLOCK_HALF_W && std::fabs(m.y() - y) < BLOCK_HALF_H) return k;
    }
    return 0;
}

float SideOf(float from, float centre) {
    return from < centre ? -1.0f : 1.0f;
}

// With the slide assist, a walk mostly along one axis that a mirror stopped turns along the
// mirror's edge instead, at the same speed, away from its centre; the turned move stops at
// mirrors as any move does.
void SlideRoundMirrors(c_MyApp& app, float wantX, float wantY) {
    if (app.m_Assists[c_MyApp::ASSIST_WALKING] != c_MyApp::WALKING_SLIDE) return;
    const float x = app.m_Vars[pv::PLAYER_X];
    const float y = app.m_Vars[pv::PLAYER_Y];
    float& vx = app.m_Vars[pv::PLAYER_VX];
    float& vy = app.m_Vars[pv::PLAYER_VY];
    int k = 0;
    if (vx == 0 && std::fabs(wantX) > std::fabs(wantY) && (k = MirrorBoxAt(app, x + wantX, y))) {
        vy = std::fabs(wantX) * SideOf(y, MirrorView{app.p_MirrorRec(k)}.y());
    } else if (vy == 0 && std::fabs(wantY) > std::fabs(wantX) &&
               (k = MirrorBoxAt(app, x, y + wantY))) {
        vx = std::fabs(wantY) * SideOf(x, MirrorView{app.p_MirrorRec(k)}.x());
    } else {
        return;
    }
    const int count = static_cast<int>(app.m_Vars[pv::MIRROR_COUNT]);
    for (int m = 1; m <= count; ++m) BlockAtMirror(app, m);
}

// Mirror k's centre is closer than REACH to the player's.
bool InReach(c_MyApp& app, int k) {
    const MirrorView m{app.p_MirrorRec(k)};
    const float dx = m.x() - app.m_Vars[pv::PLAYER_X];
    const float dy = m.y() - app.m_Vars[pv::PLAYER_Y];
    return std::sqrt(dx * dx + dy * dy) < REACH;
}

// The mirror Fire turns with the player where it stands: the last mirror whose centre is closer
// than REACH, as its near-mirror code, or NO_NEAR_MIRROR.
int MirrorInReach(c_MyApp& app) {
    int code = NO_NEAR_MIRROR;
    const int count = static_cast<int>(app.m_Vars[pv::MIRROR_COUNT]);
    for (int k = 1; k <= count; ++k)
        if (InReach(app, k)) code = nearMirrorCode(k);
    return code;
}

void FindMirrorInReach(c_MyApp& app) {
    app.m_NearMirror = MirrorInReach(app);
    if (app.m_NearMirror == NO_NEAR_MIRROR) return;
    const MirrorView m{app.p_MirrorRec(mirrorOfNearCode(app.m_NearMirror))};
    app.m_Vars[pv::NEAR_MIRROR_X] = m.x();
    app.m_Vars[pv::NEAR_MIRROR_Y] = m.y();
}

// With the grab assist: a press of Fire takes hold of the mirror in reach, or lets go of the one
// held; a held mirror is let go once it is out of reach or the level is cleared (Back lets go
// too, in p_BackLetsGo). Returns the mirror held, 0 none.
int GrabbedMirror(c_MyApp& app) {
    const bool fire = app.p_PlayKey(c_MyApp::ACTION_BUTTON1, 1, 0) != 0;
    const bool pressed = fire && app.m_FireWasHeld == 0;
    app.m_FireWasHeld = fire ? 1 : 0;
    int& held = app.m_GrabbedMirror;
    if (held != 0 && (!InReach(app, held) || app.m_Vars[pv::CLEAR_TIMER] > 0)) held = 0;
    if (pressed) {
        const bool near = app.m_NearMirror != NO_NEAR_MIRROR;
        held = held == 0 && near ? mirrorOfNearCode(app.m_NearMirror) : 0;
    }
    return held;
}

// The mirror the player turns in this update: the one in reach while Fire is held or, with the
// grab assist, the one held; 0 none.
int MirrorBeingTurned(c_MyApp& app) {
    if (app.m_Assists[c_MyApp::ASSIST_TURNING] == c_MyApp::TURNING_GRAB) return GrabbedMirror(app);
    if (app.m_NearMirror == NO_NEAR_MIRROR || !app.p_PlayKey(c_MyApp::ACTION_BUTTON1, 1, 0))
        return 0;
    return mirrorOfNearCode(app.m_NearMirror);
}

// The turn the directions ask for in this update, degrees clockwise: right and up turn clockwise
// at TURN_RATE per update at full ramp. With a tap-turn assist a press turns by exactly its step
// at once and nothing more until it has been held a quarter second; a held press then turns as
// ever.
float TurnWanted(c_MyApp& app) {
    const float smooth = TURN_RATE * (app.m_AnalogX - app.m_AnalogY);
    const int tap = app.m_Assists[c_MyApp::ASSIST_TAP_TURN];
    if (tap == c_MyApp::TAP_SMOOTH) return smooth;
    const int clockwise =
        app.p_PlayKey(c_MyApp::ACTION_RIGHT, 1, 0) + app.p_PlayKey(c_MyApp::ACTION_UP, 1, 0) -
        app.p_PlayKey(c_MyApp::ACTION_LEFT, 1, 0) - app.p_PlayKey(c_MyApp::ACTION_DOWN, 1, 0);
    const int dir = (clockwise > 0) - (clockwise < 0);
    app.m_TapUpdates = dir == 0 || dir != app.m_TapDir ? 0 : app.m_TapUpdates;
    app.m_TapDir = dir;
    if (dir == 0) return 0;
    app.m_TapUpdates += 1;
    if (app.m_TapUpdates == 1) return dir * TAP_STEPS[tap];
    return app.m_TapUpdates > TAP_UPDATES * app.p_GameSpeed() ? smooth : 0;
}

// The mirror being turned turns with the stick and holds the player.
void TurnMirror(c_MyApp& app) {
    float& wait = app.m_Vars[pv::TURN_SOUND_WAIT];
    if (wait > 0) wait -= 1;
    app.m_TurnedBy = 0;
    app.m_TurningMirror = MirrorBeingTurned(app);
    if (app.m_TurningMirror == 0) return;
    if (std::fabs(app.m_AnalogX) + std::fabs(app.m_AnalogY) > TURN_THRESHOLD && wait < 1) {
        const float rate = vx_random_Rnd() * 0.6f + 0.75f;
        app.p_PlaySFX(c_MyApp::SOUND_MIRROR_TURN, rate, 1, 0);
        wait = TURN_SOUND_GAP;
    }
    const MirrorView m{app.p_MirrorRec(app.m_TurningMirror)};
    app.m_TurnedBy = TurnWanted(app);
    m.facing() += app.m_TurnedBy;
    app.m_Vars[pv::PLAYER_VX] = 0;
    app.m_Vars[pv::PLAYER_VY] = 0;
}

void MovePlayer(c_MyApp& app) {
    const float x = app.m_Vars[pv::PLAYER_X];
    const float y = app.m_Vars[pv::PLAYER_Y];
    float& vx = app.m_Vars[pv::PLAYER_VX];
    float& vy = app.m_Vars[pv::PLAYER_VY];
    if ((x < EDGE && vx < 0) || (x > vx_Game_jscrw - EDGE && vx > 0)) vx = 0;
    if ((y < EDGE && vy < 0) || (y > vx_Game_jscrh - EDGE && vy > 0)) vy = 0;
    if (app.m_Vars[pv::CLEAR_TIMER] > 0) {
        vx = 0;
        vy = 0;
        app.m_AnalogX = 0;
        app.m_AnalogY = 0;
    }
    app.m_Vars[pv::PLAYER_X] += vx;
    app.m_Vars[pv::PLAYER_Y] += vy;
}

void DrawPlayer(c_MyApp& app) {
    const float a = std::fabs(app.m_AnalogX) < WALK_DEAD_ZONE ? 0.0f : std::fabs(app.m_AnalogX);
    const float b = std::fabs(app.m_AnalogY) < WALK_DEAD_ZONE ? 0.0f : std::fabs(app.m_AnalogY);
    float& phase = app.m_Vars[pv::WALK_PHASE];
    phase = std::fmod(WALK_RATE * (a + b) + phase, 4.0f);
    if (phase < 0) phase += 4;
    if (a == 0 && b == 0) phase = 0;
    float frame = std::trunc(phase + sprite::PLAYER_WALK);
    float rotation = 0;
    if (app.m_NearMirror != NO_NEAR_MIRROR) {
        const float dx = app.m_Vars[pv::NEAR_MIRROR_X] - app.m_Vars[pv::PLAYER_X];
        const float dy = app.m_Vars[pv::NEAR_MIRROR_Y] - app.m_Vars[pv::PLAYER_Y];
        rotation = static_cast<float>(std::atan2(-static_cast<double>(dx), dy)) * R2D + 180;
        if (app.m_TurningMirror != 0) frame += sprite::PLAYER_TURN - sprite::PLAYER_WALK;
    }
    if (app.m_Vars[pv::CLEAR_TIMER] > 0) {
        frame =
            static_cast<float>(sprite::PLAYER_CELEBRATE + (vx_app_Millisecs() / CELEBRATE_MS) % 4);
        rotation = 0;
    }
    app.p_SetRot(rotation);
    app.p_DrawImg(c_MyApp::SLOT_SPRITES, app.m_Vars[pv::PLAYER_X], app.m_Vars[pv::PLAYER_Y], frame);
}

void DrawRing(c_MyApp& app, const MirrorView& m, float scale) {
    app.p_SetSize(scale);
    app.p_DrawImg(c_MyApp::SLOT_SPRITES, m.x(), m.y(), sprite::REACH_MARKER);
}

// A ring round the mirror that Fire would turn in the next update, where the player now stands;
// none once the level is cleared or the run is over. Drawn under the player, from the sprite
// sheet like the mirrors and the player, so it joins their batch. A mirror held with the grab
// assist gets two white rings instead, and no other mirror a ring.
void DrawReachMarker(c_MyApp& app) {
    if (app.m_RunOver != 0 || app.m_Vars[pv::CLEAR_TIMER] > 0) return;
    app.p_SetRot(0);
    if (app.m_GrabbedMirror != 0) {
        const MirrorView m{app.p_MirrorRec(app.m_GrabbedMirror)};
        app.p_SetCol(255, 255, 255, 1);
        DrawRing(app, m, REACH_MARKER_SCALE);
        DrawRing(app, m, GRAB_MARKER_SCALE);
        app.p_ResetDraw();
        return;
    }
    const int code = MirrorInReach(app);
    if (code == NO_NEAR_MIRROR) return;
    app.p_SetCol(REACH_MARKER_RED, REACH_MARKER_GREEN, REACH_MARKER_BLUE, 1);
    DrawRing(app, MirrorView{app.p_MirrorRec(mirrorOfNearCode(code))}, REACH_MARKER_SCALE);
    app.p_ResetDraw();
}

void PlayerAndMirrors(c_MyApp& app) {
    const float wantX = PLAYER_SPEED * app.m_AnalogX;
    const float wantY = PLAYER_SPEED * app.m_AnalogY;
    app.m_Vars[pv::PLAYER_VX] = wantX;
    app.m_Vars[pv::PLAYER_VY] = wantY;
    app.p_ResetDraw();
    const int count = static_cast<int>(app.m_Vars[pv::MIRROR_COUNT]);
    for (int k = 1; k <= count; ++k) PlayerMeetsMirror(app, k);
    SlideRoundMirrors(app, wantX, wantY);
    FindMirrorInReach(app);
    app.p_LevelClearCheck();
    TurnMirror(app);
    MovePlayer(app);
    DrawReachMarker(app);
    app.p_DrawRouteHint();
    DrawPlayer(app);
}

}  // namespace

int c_MyApp::p_BackLetsGo() {
    if (m_Assists[ASSIST_TURNING] != TURNING_GRAB || m_GrabbedMirror == 0) return 0;
    m_GrabbedMirror = 0;
    m_KeyLatch = 1;
    return 1;
}

// [SECTION] The update

namespace {

void DrawBackdrop(c_MyApp& app) {
    app.p_DoBG(static_cast<int>(app.m_Vars[pv::BACKGROUND_RED]),
               static_cast<int>(app.m_Vars[pv::BACKGROUND_GREEN]),
               static_cast<int>(app.m_Vars[pv::BACKGROUND_BLUE]), c_MyApp::BG_OPAQUE);
    app.p_SetCol(255, 255, 255, 0.05f);
    app.p_SetSize(4);
    app.p_SetRot(app.m_Vars[pv::BACKDROP_ANGLE]);
    app.p_DrawImg(c_MyApp::SLOT_BACKDROP, vx_Game_jscrw / 2, vx_Game_jscrh / 2,
                  app.m_Vars[pv::BACKDROP_FRAME]);
    app.p_ResetDraw();
}

// allLit becomes 1 when every mirror was lit by the previous update's beam; the lit flags are
// then cleared for this update's trace.
void LitBookkeeping(c_MyApp& app) {
    app.m_Vars[pv::PULSE_PHASE] =
        std::fmod(app.m_Vars[pv::PULSE_PHASE] + 1, static_cast<float>(PULSE_EVERY));
    app.m_Vars[pv::ALL_LIT_BEFORE] = app.m_Vars[pv::ALL_LIT];
    app.m_Vars[pv::ALL_LIT] = 1;
    const int count = static_cast<int>(app.m_Vars[pv::MIRROR_COUNT]);
    for (int k = 1; k <= count; ++k) {
        const MirrorView m{app.p_MirrorRec(k)};
        if (m.lit() == 0) app.m_Vars[pv::ALL_LIT] = 0;
        m.lit() = 0;
    }
}

void StartCounts(c_MyApp& app) {
    app.m_Vars[pv::BUGS_LAST] = app.m_Vars[pv::BUGS_NOW];
    app.m_Vars[pv::BUGS_NOW] = 0;
    app.m_Vars[pv::TARGETS_LAST] = app.m_Vars[pv::TARGETS_NOW];
    app.m_Vars[pv::TARGETS_NOW] = 0;
    app.m_LitCountBefore = app.m_LitCount;
    app.m_LitCount = 0;
    app.p_ResetDraw();
}

}  // namespace

int c_MyApp::p_Game() {
    DrawBackdrop(*this);
    p_AnalogueControl();
    p_SetSize(2);
    LitBookkeeping(*this);
    BeamCursor beam = p_BeamSetup();
    StartCounts(*this);
    p_ObjectPass();
    p_RouteHintStep();
    p_TraceBeam(beam);
    PlayerAndMirrors(*this);
    p_DoParticles(1);
    p_Play_EndOfUpdate();
    p_GuideUpdate();
    return 0;
}
