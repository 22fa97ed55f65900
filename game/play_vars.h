// The play board model: names for every element of c_MyApp::m_Vars, the offsets inside the
// beam-source/mirror records held in m_Vars, the object records of m_Objects and the particle
// records of m_Particles. Angles are degrees clockwise from straight up; positions are virtual
// screen units; times count updates (60 per second).
#pragma once

#include <cmath>

#include "runtime/random.h"

// m_Vars elements (512 floats; no other element is used by play).
namespace pv {
constexpr int playerX = 1;  // player position
constexpr int playerY = 2;
constexpr int playerVX = 3;  // player movement for the current update
constexpr int playerVY = 4;
constexpr int nearMirrorX = 8;  // centre of the mirror within the player's reach
constexpr int nearMirrorY = 9;
constexpr int bugsLast = 12;  // bugs counted in the previous update
constexpr int bugsNow = 13;   // bugs counted in the current update
constexpr int targetsLast = 14;
constexpr int targetsNow = 15;
constexpr int clearTimer = 16;  // updates since the level was cleared; 0 while playing
constexpr int walkPhase = 25;   // player walk animation phase, 0 up to 4
constexpr int allLit = 40;      // 1 when every mirror was lit in the previous update
constexpr int pulsePhase = 41;  // update counter modulo 10
constexpr int allLitBefore = 42;
constexpr int turnSoundWait = 46;   // updates before the turning sound may play again
constexpr int nextBeep = 47;        // time left at which the next countdown beep sounds
constexpr int timeLeft = 55;        // level clock, in updates
constexpr int level = 56;           // level number; 0 before the first level of a game
constexpr int placingMirror = 57;   // number of the mirror being placed
constexpr int building = 58;        // 1 while mirrors are being placed, 0 when playable
constexpr int captionT = 59;        // caption slide parameter, 0 or negative
constexpr int captionAngle = 64;    // 0, 90, 180 or 270
constexpr int captionFrame = 66;    // 0 to 3
constexpr int gridClearedFor = 67;  // mirror number the grid was last cleared for
constexpr int backdropFrame = 68;   // 0 to 3
constexpr int backdropAngle = 69;   // multiple of 45 from 0 to 360
constexpr int captionRed = 71;      // caption panel colour, 50 to 100 per channel
constexpr int captionGreen = 72;
constexpr int captionBlue = 73;
constexpr int backgroundRed = 74;  // play background colour
constexpr int backgroundGreen = 75;
constexpr int backgroundBlue = 76;
constexpr int tuneCue = 85;       // 1 while the caption is on screen
constexpr int mirrorCount = 100;  // number of mirrors, 4 to 8

constexpr int lastCleared = 499;  // elements 0..499 are cleared when a game is loaded

// Record k (k = 0 the beam source, 1..mirrorCount the mirrors) starts at recordBase + 10k.
constexpr int recordBase = 101;
constexpr int recordStride = 10;
constexpr int maxMirrors = 8;
}  // namespace pv

// Offsets inside a source/mirror record.
namespace rec {
constexpr int x = 0;  // centre
constexpr int y = 1;
constexpr int exitDir = 4;  // direction the (solved) beam leaves this record
constexpr int facing = 5;   // mirror facing, turned by the player; the source repeats its direction
constexpr int lit = 6;      // 1 when the beam struck the front in the previous update
}  // namespace rec

// The m_Vars index of field `offset` of record k.
constexpr int recIndex(int k, int offset) {
    return pv::recordBase + pv::recordStride * k + offset;
}

// Object records of m_Objects: ten floats each, records 0..lastRecord in use.
namespace obj {
constexpr int stride = 10;
constexpr int lastRecord = 50;
constexpr int kind = 0;
constexpr int x = 1;
constexpr int y = 2;
constexpr int goalX = 3;  // bug walk goal; a goal x of 30 or less means none
constexpr int goalY = 4;
constexpr int heat = 5;        // target: heat from 0 upwards
constexpr int facing = 5;      // bug and dead bug: -1 left, 1 right
constexpr int animOffset = 6;  // bug: animation offset 0..5
constexpr int look = 8;        // target: look 0..6

constexpr int kindFree = 0;
constexpr int kindTarget = 1;
constexpr int kindBug = 2;
constexpr int kindDeadBug = 5;
}  // namespace obj

// Particle records of m_Particles: ten floats each.
namespace part {
constexpr int stride = 10;
constexpr int kind = 0;  // 0 free, 1 sprite particle
constexpr int x = 1;
constexpr int y = 2;
constexpr int vx = 3;  // units per update
constexpr int vy = 4;
constexpr int rotation = 5;  // degrees, 0 up, clockwise
constexpr int spin = 6;      // degrees per update
constexpr int life = 7;      // 0.7..1.3 when thrown, falls by 0.01 per update
constexpr int colour = 8;    // p_Ink palette number
constexpr int frame = 9;     // frame of the particle sheet, 0..255

constexpr int defaultCount = 250;  // highest slot in use after create and game load
}  // namespace part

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
