// The play board model: names for every element of c_MyApp::m_Vars, the offsets inside the
// beam-source/mirror records held in m_Vars, the object records of m_Objects and the particle
// records of m_Particles, typed views over one such record, the codes kept in the play fields,
// the play sprite frames, the beam's geometry and its own state. Angles are degrees clockwise
// from straight up; positions are virtual screen units; times count updates (60 per second).
#pragma once

#include <cmath>

#include "runtime/random.h"

// m_Vars elements (512 floats; no other element is used by play).
namespace pv {
constexpr int PLAYER_X = 1;  // player position
constexpr int PLAYER_Y = 2;
constexpr int PLAYER_VX = 3;  // player movement for the current update
constexpr int PLAYER_VY = 4;
constexpr int NEAR_MIRROR_X = 8;  // centre of the mirror within the player's reach
constexpr int NEAR_MIRROR_Y = 9;
constexpr int BUGS_LAST = 12;  // bugs counted in the previous update
constexpr int BUGS_NOW = 13;   // bugs counted in the current update
constexpr int TARGETS_LAST = 14;
constexpr int TARGETS_NOW = 15;
constexpr int CLEAR_TIMER = 16;  // updates since the level was cleared; 0 while playing
constexpr int WALK_PHASE = 25;   // player walk animation phase, 0 up to 4
constexpr int ALL_LIT = 40;      // 1 when every mirror was lit in the previous update
constexpr int PULSE_PHASE = 41;  // update counter modulo 10
constexpr int ALL_LIT_BEFORE = 42;
constexpr int TURN_SOUND_WAIT = 46;   // updates before the turning sound may play again
constexpr int NEXT_BEEP = 47;         // time left at which the next countdown beep sounds
constexpr int TIME_LEFT = 55;         // level clock, in updates
constexpr int LEVEL = 56;             // level number; 0 before the first level of a game
constexpr int PLACING_MIRROR = 57;    // number of the mirror being placed
constexpr int BUILDING = 58;          // 1 while mirrors are being placed, 0 when playable
constexpr int CAPTION_T = 59;         // caption slide parameter, 0 or negative
constexpr int CAPTION_ANGLE = 64;     // 0, 90, 180 or 270
constexpr int CAPTION_FRAME = 66;     // 0 to 3
constexpr int GRID_CLEARED_FOR = 67;  // mirror number the grid was last cleared for
constexpr int BACKDROP_FRAME = 68;    // 0 to 3
constexpr int BACKDROP_ANGLE = 69;    // multiple of 45 from 0 to 360
constexpr int CAPTION_RED = 71;       // caption panel colour, 50 to 100 per channel
constexpr int CAPTION_GREEN = 72;
constexpr int CAPTION_BLUE = 73;
constexpr int BACKGROUND_RED = 74;  // play background colour
constexpr int BACKGROUND_GREEN = 75;
constexpr int BACKGROUND_BLUE = 76;
constexpr int TUNE_CUE = 85;       // 1 while the caption is on screen
constexpr int MIRROR_COUNT = 100;  // number of mirrors, 4 to 8

constexpr int LAST_CLEARED = 499;  // elements 0..499 are cleared when a game is loaded

// Record k (k = 0 the beam source, 1..mirrorCount the mirrors) starts at recordBase + 10k.
constexpr int RECORD_BASE = 101;
constexpr int RECORD_STRIDE = 10;
constexpr int MAX_MIRRORS = 8;
}  // namespace pv

// A level's two colours come from its hue, a whole number of degrees drawn as
// floor(r * hue::DRAW), so 0 to hue::LAST: channel k (red, green, blue) of the caption panel is
// 75 + 25 sin(hue + 120 k), 50 to 100, and the play background is the caption colour of the hue
// turned half round.
namespace hue {
constexpr float DRAW = 360.99f;
constexpr int LAST = 360;
constexpr float BACKGROUND_TURN = 180;
static_assert(static_cast<int>(DRAW) == LAST, "the largest hue drawn");
}  // namespace hue

struct LevelColour {
    float channel[3];  // red, green, blue, 0..255
};

// The caption colour of `hue`; the play background of a level of hue h is
// levelColour(h + hue::BACKGROUND_TURN).
LevelColour levelColour(float hue);

// Offsets inside a source/mirror record.
namespace rec {
constexpr int X = 0;  // centre
constexpr int Y = 1;
constexpr int EXIT_DIR = 4;  // direction the (solved) beam leaves this record
constexpr int FACING = 5;  // mirror facing, turned by the player; the source repeats its direction
constexpr int LIT = 6;     // 1 when the beam struck the front in the previous update
}  // namespace rec

// Directions brought onto 0..360 degrees, as is or turned round; for directions above -3600.
inline float wrapDegrees(float dir) {
    return std::fmod(dir + 3600, 360.0f);
}
inline float oppositeDegrees(float dir) {
    return std::fmod(dir + 3780, 360.0f);
}

// The m_Vars index of field `offset` of record k.
constexpr int recIndex(int k, int offset) {
    return pv::RECORD_BASE + pv::RECORD_STRIDE * k + offset;
}

// m_NearMirror holds mirror k as 10k + 100 (the m_Vars index just before its record), or
// NO_NEAR_MIRROR when no mirror is within the player's reach.
constexpr int NO_NEAR_MIRROR = -1;
constexpr int nearMirrorCode(int k) {
    return recIndex(k, 0) - 1;
}
constexpr int mirrorOfNearCode(int code) {
    return (code + 1 - pv::RECORD_BASE) / pv::RECORD_STRIDE;
}
static_assert(mirrorOfNearCode(nearMirrorCode(1)) == 1 &&
                  mirrorOfNearCode(nearMirrorCode(pv::MAX_MIRRORS)) == pv::MAX_MIRRORS,
              "the near-mirror code gives back its mirror");

// Object records of m_Objects: ten floats each, records 0..lastRecord in use.
namespace obj {
constexpr int STRIDE = 10;
constexpr int LAST_RECORD = 50;
constexpr int KIND = 0;
constexpr int X = 1;
constexpr int Y = 2;
constexpr int GOAL_X = 3;  // bug walk goal; a goal x of 30 or less means none
constexpr int GOAL_Y = 4;
constexpr int HEAT = 5;         // target: heat from 0 upwards
constexpr int FACING = 5;       // bug and dead bug: FACING_LEFT or FACING_RIGHT
constexpr int ANIM_OFFSET = 6;  // bug: animation offset 0..5
constexpr int LOOK = 8;         // target: look 0..6

constexpr int KIND_FREE = 0;
constexpr int KIND_TARGET = 1;
constexpr int KIND_BUG = 2;
constexpr int KIND_DEAD_BUG = 5;

constexpr float FACING_LEFT = -1;  // also the bug sprite's x scale sign
constexpr float FACING_RIGHT = 1;
}  // namespace obj

// m_LastStruck: what the beam met last in this update. A mirror number or an object record
// number, or one of these two.
constexpr int STRUCK_SOURCE = 0;   // nothing yet: the beam has just left the source
constexpr int STRUCK_PLAYER = 51;  // the player blocked the beam (one past the last record)
static_assert(STRUCK_PLAYER == obj::LAST_RECORD + 1, "the player's mark is no object record");

// Particle records of m_Particles: ten floats each.
namespace part {
constexpr int STRIDE = 10;
constexpr int KIND = 0;  // KIND_FREE, or the kind p_ThrowParticle was given
constexpr int X = 1;
constexpr int Y = 2;
constexpr int VX = 3;  // units per update
constexpr int VY = 4;
constexpr int ROTATION = 5;  // degrees, 0 up, clockwise
constexpr int SPIN = 6;      // degrees per update
constexpr int LIFE = 7;      // 0.7..1.3 when thrown, falls by 0.01 per update
constexpr int COLOUR = 8;    // p_Ink palette number
constexpr int FRAME = 9;     // frame of the particle sheet, 0..255

constexpr int KIND_FREE = 0;
constexpr int KIND_SPRITE = 1;  // a frame of the particle sheet

constexpr int DEFAULT_COUNT = 250;  // highest slot in use after create and game load
}  // namespace part

// [SECTION] Record views
// A view names the fields of one record where it lies. It holds only the record's address: it
// owns nothing, copies like a pointer and compiles to the same loads and stores as indexing.

// A beam-source or mirror record in m_Vars (offsets in rec).
struct MirrorView {
    float* f;
    float& x() const { return f[rec::X]; }
    float& y() const { return f[rec::Y]; }
    float& exitDir() const { return f[rec::EXIT_DIR]; }
    float& facing() const { return f[rec::FACING]; }
    float& lit() const { return f[rec::LIT]; }
};

// An object record in m_Objects (offsets in obj).
struct ObjectView {
    float* f;
    float& kind() const { return f[obj::KIND]; }
    float& x() const { return f[obj::X]; }
    float& y() const { return f[obj::Y]; }
    float& goalX() const { return f[obj::GOAL_X]; }
    float& goalY() const { return f[obj::GOAL_Y]; }
    float& heat() const { return f[obj::HEAT]; }
    float& facing() const { return f[obj::FACING]; }
    float& animOffset() const { return f[obj::ANIM_OFFSET]; }
    float& look() const { return f[obj::LOOK]; }
};

// A particle record in m_Particles (offsets in part).
struct ParticleView {
    float* f;
    float& kind() const { return f[part::KIND]; }
    float& x() const { return f[part::X]; }
    float& y() const { return f[part::Y]; }
    float& vx() const { return f[part::VX]; }
    float& vy() const { return f[part::VY]; }
    float& rotation() const { return f[part::ROTATION]; }
    float& spin() const { return f[part::SPIN]; }
    float& life() const { return f[part::LIFE]; }
    float& colour() const { return f[part::COLOUR]; }
    float& frame() const { return f[part::FRAME]; }
};

// Frames of the play sprite sheet (bank slot SLOT_SPRITES).
namespace sprite {
constexpr int MIRROR = 0;        // + the lit flag: 0 unlit, 1 lit
constexpr int REACH_MARKER = 2;  // ring round the mirror within reach, white, tinted by the game
constexpr int BUG = 7;           // + animation offset 0..BUG_LAST_OFFSET
constexpr int BUG_LAST_OFFSET = 5;
constexpr int PLAYER_WALK = 14;       // + walk phase 0..3
constexpr int PLAYER_TURN = 21;       // + walk phase: turning a mirror
constexpr int PLAYER_CELEBRATE = 28;  // + 0..3
constexpr int TARGET = 35;            // + look 0..6
constexpr int HEAT = 42;              // heat overlays, weakest to strongest
constexpr int HEAT_LAST = 48;
}  // namespace sprite

// The beam as it is traced through one update: its point, direction, step and the start of the
// segment being travelled.
struct BeamCursor {
    float x = 0;
    float y = 0;
    float dir = 0;    // degrees
    float stepX = 0;  // 6 sin(dir): x grows by stepX per step
    float stepY = 0;  // 6 cos(dir): y shrinks by stepY per step
    float startX = 0;
    float startY = 0;
};

// The beam's geometry, shared by the play trace and the route hint: a trace advances the beam
// one step at a time from its start and meets what lies within a hit box of the step point.
namespace beam {
constexpr float STEP = 6;          // units per step
constexpr int STOP = 1000;         // steps after which the trace ends and no mirror lights
constexpr int MAX_STEPS = 1001;    // steps a trace takes at most
constexpr float OFF_SCREEN = 128;  // the beam ends this far beyond an edge
constexpr float OBJECT_HIT = 8;    // objects and the player meet the beam within this on both axes
constexpr float MIRROR_HIT = 16;   // mirrors meet the beam within this on both axes
constexpr float FRONT_LIMIT = 90;  // turns within this strike a mirror's front
}  // namespace beam

// Points the cursor's step along its direction (stepX, stepY from dir).
void aimBeam(BeamCursor& b);

// The beam's step point lies within `hit` of (x, y) on both axes.
inline bool beamMeets(const BeamCursor& b, float x, float y, float hit) {
    return std::fabs(b.x - x) < hit && std::fabs(b.y - y) < hit;
}

// The beam's step point lies beyond beam::OFF_SCREEN outside a screen of width w, height h.
inline bool beamOffScreen(const BeamCursor& b, float w, float h) {
    return b.x < -beam::OFF_SCREEN || b.y < -beam::OFF_SCREEN || b.x > w + beam::OFF_SCREEN ||
           b.y > h + beam::OFF_SCREEN;
}

// The beam arriving along `dir` at a mirror facing `facing`: the direction it leaves in, and
// whether it struck the front (which lights the mirror; the back stops the beam).
struct Reflection {
    float dir;
    bool front;
};
Reflection reflectOffMirror(float dir, float facing);

// The bugs and targets of one beam trace sorted by x. Objects do not move while the beam is
// traced, so each beam step examines only the records within reach of its x.
struct BeamObjects {
    int count = 0;                     // entries in use
    float x[obj::LAST_RECORD + 1];     // object x, ascending
    int record[obj::LAST_RECORD + 1];  // the object record at each x
};
