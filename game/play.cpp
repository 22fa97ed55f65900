// One play update (p_Game): the backdrop, the lit bookkeeping, the beam trace through the
// mirrors with its rainbow band and pulse dots, and the player walking, bumping into mirrors and
// turning the mirror within reach. Objects live in bugs.cpp, the clock in scoring.cpp.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/app.h"
#include "game/play_vars.h"

namespace {

// The beam.
constexpr float BEAM_STEP = 6;   // pixels per step
constexpr int BEAM_STOP = 1000;  // m_BeamSteps value that ends the trace
constexpr int BEAM_MAX_STEPS = 1001;
constexpr float BEAM_OFF_SCREEN = 128;  // the beam ends this far beyond an edge
constexpr float OBJECT_HIT = 8;         // objects and the player meet the beam within this
constexpr float MIRROR_HIT = 16;        // mirrors meet the beam within this
constexpr float FRONT_LIMIT = 90;       // turns within this strike a mirror's front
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

// Each beam step searches the sorted objects this far either side of its x (one unit of slack).
constexpr float OBJECT_WINDOW = OBJECT_HIT + 1;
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

// [SECTION] The update

int c_MyApp::p_Game() {
    p_Play_Backdrop();
    p_AnalogueControl();
    p_SetSize(2);
    p_Play_LitBookkeeping();
    BeamCursor beam = p_BeamSetup();
    p_Play_Counts();
    p_ObjectPass();
    p_TraceBeam(beam);
    p_PlayerAndMirrors();
    p_DoParticles(1);
    p_Play_EndOfUpdate();
    return 0;
}

void c_MyApp::p_Play_Backdrop() {
    p_DoBG(static_cast<int>(m_Vars[pv::BACKGROUND_RED]),
           static_cast<int>(m_Vars[pv::BACKGROUND_GREEN]),
           static_cast<int>(m_Vars[pv::BACKGROUND_BLUE]), BG_OPAQUE);
    p_SetCol(255, 255, 255, 0.05f);
    p_SetSize(4);
    p_SetRot(m_Vars[pv::BACKDROP_ANGLE]);
    p_DrawImg(SLOT_BACKDROP, vx_Game_jscrw / 2, vx_Game_jscrh / 2, m_Vars[pv::BACKDROP_FRAME]);
    p_ResetDraw();
}

// allLit becomes 1 when every mirror was lit by the previous update's beam; the lit flags are
// then cleared for this update's trace.
void c_MyApp::p_Play_LitBookkeeping() {
    m_Vars[pv::PULSE_PHASE] =
        std::fmod(m_Vars[pv::PULSE_PHASE] + 1, static_cast<float>(PULSE_EVERY));
    m_Vars[pv::ALL_LIT_BEFORE] = m_Vars[pv::ALL_LIT];
    m_Vars[pv::ALL_LIT] = 1;
    const int count = static_cast<int>(m_Vars[pv::MIRROR_COUNT]);
    for (int k = 1; k <= count; ++k) {
        const MirrorView m{p_MirrorRec(k)};
        if (m.lit() == 0) m_Vars[pv::ALL_LIT] = 0;
        m.lit() = 0;
    }
}

void c_MyApp::p_Play_Counts() {
    m_Vars[pv::BUGS_LAST] = m_Vars[pv::BUGS_NOW];
    m_Vars[pv::BUGS_NOW] = 0;
    m_Vars[pv::TARGETS_LAST] = m_Vars[pv::TARGETS_NOW];
    m_Vars[pv::TARGETS_NOW] = 0;
    m_LitCountBefore = m_LitCount;
    m_LitCount = 0;
    p_ResetDraw();
}

// [SECTION] The beam

BeamCursor c_MyApp::p_BeamSetup() {
    const MirrorView source{p_MirrorRec(0)};
    BeamCursor b;
    b.x = source.x();
    b.y = source.y();
    b.startX = b.x;
    b.startY = b.y;
    b.dir = source.exitDir();
    p_BeamAim(b);
    m_LastStruck = STRUCK_SOURCE;
    const int* rgb = m_Vars[pv::ALL_LIT] == 1 ? BEAM_HOT : BEAM_COOL;
    for (int c = 0; c < 3; ++c) m_BeamRGB[c] = rgb[c];
    return b;
}

void c_MyApp::p_BeamAim(BeamCursor& b) {
    b.stepX = static_cast<float>(BEAM_STEP * vx_math_SinDeg(b.dir));
    b.stepY = static_cast<float>(BEAM_STEP * vx_math_CosDeg(b.dir));
}

int c_MyApp::p_TraceBeam(BeamCursor& b) {
    p_SetRot(0);
    p_SetSize(1);
    p_Alpha(BEAM_ALPHA);
    drawBlend = 1;
    m_BeamSteps = 0;
    IndexBeamObjects(*this);
    while (m_BeamSteps < BEAM_MAX_STEPS) {
        b.x += b.stepX;
        b.y -= b.stepY;
        p_BeamPulse(b);
        p_BeamObjects(b);
        p_BeamPlayer(b);
        p_BeamScreenEdge(b);
        p_BeamMirrors(b);
        m_BeamSteps += 1;
    }
    return 0;
}

// Every tenth step of the hot beam gets a green dot; the dots run along it update by update.
void c_MyApp::p_BeamPulse(const BeamCursor& b) {
    if (m_Vars[pv::ALL_LIT] != 1 || m_Vars[pv::PULSE_PHASE] != m_BeamSteps % PULSE_EVERY) return;
    p_SetCol(100, 255, 100, BEAM_ALPHA);
    p_Rect(b.x - PULSE_DOT_HALF, b.y - PULSE_DOT_HALF, PULSE_DOT_SIZE, PULSE_DOT_SIZE);
}

// The records within reach of this step are found first, then met in record order.
void c_MyApp::p_BeamObjects(BeamCursor& b) {
    const float* begin = m_BeamObjects.x;
    const float* end = begin + m_BeamObjects.count;
    uint64_t met = 0;
    for (const float* x = std::lower_bound(begin, end, b.x - OBJECT_WINDOW);
         x != end && *x <= b.x + OBJECT_WINDOW; ++x) {
        const int i = m_BeamObjects.record[x - begin];
        const ObjectView o{p_ObjRec(i)};
        if (std::fabs(b.x - o.x()) < OBJECT_HIT && std::fabs(b.y - o.y()) < OBJECT_HIT)
            met |= uint64_t{1} << i;
    }
    for (int i = 0; met != 0; ++i, met >>= 1) {
        if ((met & 1) == 0) continue;
        const ObjectView o{p_ObjRec(i)};
        if (o.kind() == obj::KIND_BUG) {
            p_ZapBug(o);
        } else if (o.kind() == obj::KIND_TARGET) {
            m_BeamSteps = BEAM_STOP;
            if (m_Vars[pv::ALL_LIT] == 1) p_HeatTarget(o);
            p_BeamBand(b, b.x, b.y, b.dir);
            m_LastStruck = i;
            b.dir = 0;
        }
    }
}

void c_MyApp::p_BeamPlayer(BeamCursor& b) {
    if (std::fabs(b.x - m_Vars[pv::PLAYER_X]) >= OBJECT_HIT ||
        std::fabs(b.y - m_Vars[pv::PLAYER_Y]) >= OBJECT_HIT)
        return;
    m_BeamSteps = BEAM_STOP;
    p_BeamBand(b, b.x, b.y, b.dir);
    m_LastStruck = STRUCK_PLAYER;
    b.dir = 0;
}

void c_MyApp::p_BeamScreenEdge(BeamCursor& b) {
    if (b.x < -BEAM_OFF_SCREEN || b.y < -BEAM_OFF_SCREEN || b.x > vx_Game_jscrw + BEAM_OFF_SCREEN ||
        b.y > vx_Game_jscrh + BEAM_OFF_SCREEN) {
        m_BeamSteps = BEAM_STOP;
        p_BeamBand(b, b.x, b.y, b.dir);
    }
}

void c_MyApp::p_BeamMirrors(BeamCursor& b) {
    const int count = static_cast<int>(m_Vars[pv::MIRROR_COUNT]);
    for (int k = 1; k <= count; ++k) {
        const MirrorView m{p_MirrorRec(k)};
        if (k == m_LastStruck || std::fabs(b.x - m.x()) >= MIRROR_HIT ||
            std::fabs(b.y - m.y()) >= MIRROR_HIT)
            continue;
        p_BeamReflect(b, k);
    }
}

// The beam meets mirror k: lights its front and reflects, or stops at its back.
void c_MyApp::p_BeamReflect(BeamCursor& b, int k) {
    const MirrorView m{p_MirrorRec(k)};
    const float arriving = b.dir;
    b.x = m.x();
    b.y = m.y();
    const float a = oppositeDegrees(b.dir);
    const float mf = oppositeDegrees(m.facing());
    const int t = m_WhichWayDoIGo(a, mf, 0, 359);
    if (t >= -FRONT_LIMIT && t <= FRONT_LIMIT) {
        if (m_BeamSteps < BEAM_STOP) {
            m.lit() = 1;
            m_LitCount += 1;
        }
    } else {
        m_BeamSteps = BEAM_STOP;
    }
    b.dir = mf - std::trunc(a - mf);
    p_BeamAim(b);
    p_BeamBand(b, b.x, b.y, arriving);
    m_LastStruck = k;
    b.startX = b.x;
    b.startY = b.y;
}

// Nine crossing lines from the segment start to (endX, endY), travelled in direction dir.
void c_MyApp::p_BeamBand(const BeamCursor& b, float endX, float endY, float dir) {
    const float px = static_cast<float>(vx_math_SinDeg(dir + 90));
    const float py = static_cast<float>(vx_math_CosDeg(dir + 90));
    for (int j = -4; j <= 4; ++j) {
        const float ox = BAND_SPACING * j * px;
        const float oy = BAND_SPACING * j * py;
        p_SetCol(static_cast<float>(m_BeamRGB[BAND_RED[j + 4]]),
                 static_cast<float>(m_BeamRGB[BAND_GREEN[j + 4]]),
                 static_cast<float>(m_BeamRGB[BAND_BLUE[j + 4]]), BEAM_ALPHA);
        p_Line(endX + ox, endY + oy, b.startX - ox, b.startY - oy);
    }
}

// [SECTION] Player and mirrors

void c_MyApp::p_PlayerAndMirrors() {
    m_Vars[pv::PLAYER_VX] = PLAYER_SPEED * m_AnalogX;
    m_Vars[pv::PLAYER_VY] = PLAYER_SPEED * m_AnalogY;
    p_ResetDraw();
    m_NearMirror = NO_NEAR_MIRROR;
    const int count = static_cast<int>(m_Vars[pv::MIRROR_COUNT]);
    for (int k = 1; k <= count; ++k) p_PlayerMeetsMirror(k);
    p_LevelClearCheck();
    p_TurnMirror();
    p_MovePlayer();
    p_DrawPlayer();
}

// Mirror k blocks the player's next move, may be within reach, and is recorded.
void c_MyApp::p_PlayerMeetsMirror(int k) {
    const MirrorView m{p_MirrorRec(k)};
    const float x = m_Vars[pv::PLAYER_X];
    const float y = m_Vars[pv::PLAYER_Y];
    float& vx = m_Vars[pv::PLAYER_VX];
    float& vy = m_Vars[pv::PLAYER_VY];
    if (std::fabs(m.x() - (x + vx)) < BLOCK_HALF_W && std::fabs(m.y() - y) < BLOCK_HALF_H) vx = 0;
    if (std::fabs(m.x() - x) < BLOCK_HALF_W && std::fabs(m.y() - (y + vy)) < BLOCK_HALF_H) vy = 0;
    if (std::fabs(m.x() - (x + vx)) < BLOCK_HALF_W && std::fabs(m.y() - (y + vy)) < BLOCK_HALF_H) {
        vx = 0;
        vy = 0;
    }
    const float dx = m.x() - x;
    const float dy = m.y() - y;
    if (std::sqrt(dx * dx + dy * dy) < REACH) {
        m_NearMirror = nearMirrorCode(k);
        m_Vars[pv::NEAR_MIRROR_X] = m.x();
        m_Vars[pv::NEAR_MIRROR_Y] = m.y();
    }
    p_SetSize(1);
    p_SetRot(m.facing());
    p_DrawImg(SLOT_SPRITES, m.x(), m.y(), sprite::MIRROR + m.lit());
}

// Fire held near a mirror turns it with the stick (right and up clockwise) and holds the player.
void c_MyApp::p_TurnMirror() {
    float& wait = m_Vars[pv::TURN_SOUND_WAIT];
    if (wait > 0) wait -= 1;
    if (m_NearMirror == NO_NEAR_MIRROR || !p_PlayKey(ACTION_BUTTON1, 1, 0)) return;
    if (std::fabs(m_AnalogX) + std::fabs(m_AnalogY) > TURN_THRESHOLD && wait < 1) {
        const float rate = vx_random_Rnd() * 0.6f + 0.75f;
        p_PlaySFX(SOUND_MIRROR_TURN, rate, 1, 0);
        wait = TURN_SOUND_GAP;
    }
    const MirrorView m{p_MirrorRec(mirrorOfNearCode(m_NearMirror))};
    m.facing() += TURN_RATE * (m_AnalogX - m_AnalogY);
    m_Vars[pv::PLAYER_VX] = 0;
    m_Vars[pv::PLAYER_VY] = 0;
}

void c_MyApp::p_MovePlayer() {
    const float x = m_Vars[pv::PLAYER_X];
    const float y = m_Vars[pv::PLAYER_Y];
    float& vx = m_Vars[pv::PLAYER_VX];
    float& vy = m_Vars[pv::PLAYER_VY];
    if ((x < EDGE && vx < 0) || (x > vx_Game_jscrw - EDGE && vx > 0)) vx = 0;
    if ((y < EDGE && vy < 0) || (y > vx_Game_jscrh - EDGE && vy > 0)) vy = 0;
    if (m_Vars[pv::CLEAR_TIMER] > 0) {
        vx = 0;
        vy = 0;
        m_AnalogX = 0;
        m_AnalogY = 0;
    }
    m_Vars[pv::PLAYER_X] += vx;
    m_Vars[pv::PLAYER_Y] += vy;
}

void c_MyApp::p_DrawPlayer() {
    const float a = std::fabs(m_AnalogX) < WALK_DEAD_ZONE ? 0.0f : std::fabs(m_AnalogX);
    const float b = std::fabs(m_AnalogY) < WALK_DEAD_ZONE ? 0.0f : std::fabs(m_AnalogY);
    float& phase = m_Vars[pv::WALK_PHASE];
    phase = std::fmod(WALK_RATE * (a + b) + phase, 4.0f);
    if (phase < 0) phase += 4;
    if (a == 0 && b == 0) phase = 0;
    float frame = std::trunc(phase + sprite::PLAYER_WALK);
    float rotation = 0;
    if (m_NearMirror != NO_NEAR_MIRROR) {
        const float dx = m_Vars[pv::NEAR_MIRROR_X] - m_Vars[pv::PLAYER_X];
        const float dy = m_Vars[pv::NEAR_MIRROR_Y] - m_Vars[pv::PLAYER_Y];
        rotation = static_cast<float>(std::atan2(-static_cast<double>(dx), dy)) * R2D + 180;
        if (p_PlayKey(ACTION_BUTTON1, 1, 0)) frame += sprite::PLAYER_TURN - sprite::PLAYER_WALK;
    }
    if (m_Vars[pv::CLEAR_TIMER] > 0) {
        frame =
            static_cast<float>(sprite::PLAYER_CELEBRATE + (vx_app_Millisecs() / CELEBRATE_MS) % 4);
        rotation = 0;
    }
    p_SetRot(rotation);
    p_DrawImg(SLOT_SPRITES, m_Vars[pv::PLAYER_X], m_Vars[pv::PLAYER_Y], frame);
}
