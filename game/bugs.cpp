// The live objects of a level in m_Objects: targets that heat in the hot beam and burst, bugs
// that crawl in, wander to points or mirrors, nudge mirrors and are squashed or zapped, and the
// dead bugs they leave. One object pass per play update, then perhaps a new bug.
#include <algorithm>
#include <cmath>

#include "game/app.h"
#include "game/play_vars.h"

namespace {

constexpr float OBJECT_SCALE = 0.5f;  // bugs and targets are drawn at half size
constexpr int SPARK_COLOURS = 5;      // sparks take ink 5 or 6 (debris any of 0..9)

constexpr float DEAD_BUG_RISE = 1.5f;  // pixels per update
constexpr float DEAD_BUG_ALPHA = 0.4f;
constexpr float DEAD_BUG_GONE = -64;  // a dead bug above this releases its record

constexpr float CLEAR_FALL = 6;     // bugs drop this much per update while a level is cleared
constexpr float GOAL_WALKING = 30;  // a bug walks while its goal x is above this
constexpr float GOAL_PICKING = 32;  // and picks a goal while its goal x is below this
constexpr float GOAL_NEAR = 8;
constexpr float GOAL_NONE = -1;
constexpr float NUDGE_RANGE_SQ = 256;   // a bug within 16 pixels nudges a mirror
constexpr float SQUASH_RANGE_SQ = 576;  // and within 24 pixels of the player is squashed
constexpr int SQUASH_DEBRIS = 13;
constexpr int ZAP_DEBRIS = 9;

constexpr int BURST_HEAT = 80;  // truncated heat above this bursts a target
constexpr int BURST_SPARKS = 16;
constexpr float BURST_SPARK_ANGLE = 22.5f;

constexpr int SCORE_BUG = 1;
constexpr int SCORE_TARGET = 10;

constexpr int BUG_LIMIT = 2;
constexpr int BUG_LIMIT_HARD = 4;
constexpr int EASY_FIRST_BUG_LEVEL = 3;
constexpr float SPAWN_CHANCE = 2;  // in 100 updates
constexpr float SLOW_PACE = 0.5f;  // slow bugs walk and nudge at half the pace
constexpr int FEW_BUG_LIMIT = 1;   // few bugs come one at a time, half as often
constexpr int SPAWN_RANGE = 64;    // a bug starts 33..64 pixels outside an edge
constexpr int SPAWN_OUTSIDE = 32;

int RandomSparkColour() {
    return static_cast<int>(std::floor(1.99f * vx_random_Rnd() + SPARK_COLOURS));
}

}  // namespace

// [SECTION] Bugs

namespace {

// Squashed by the player or zapped by the beam: a dead bug, a sound, a point and debris.
void KillBug(c_MyApp& app, ObjectView o, int debris) {
    o.kind() = obj::KIND_DEAD_BUG;
    const float rate = 0.59999996f * vx_random_Rnd() + 0.7f;
    app.p_PlaySFX(c_MyApp::SOUND_BUG, rate, 1, 0);
    app.p_AddPoints(SCORE_BUG);
    for (int i = 0; i < debris; ++i) {
        const float speed = vx_random_Rnd() + 0.5f;
        const float angle = 360 * vx_random_Rnd();
        const int colour = static_cast<int>(std::floor(9.99f * vx_random_Rnd()));
        app.p_ThrowParticle(o.x(), o.y(), part::KIND_SPRITE, colour, angle, speed);
    }
}

// A dead bug floats up as a faint ghost and releases its record once it has left the screen.
void DeadBugStep(c_MyApp& app, ObjectView o) {
    o.y() -= DEAD_BUG_RISE;
    app.p_SetCol(255, 255, 255, DEAD_BUG_ALPHA);
    app.p_SetSize(OBJECT_SCALE * o.facing(), OBJECT_SCALE);
    app.p_DrawImg(c_MyApp::SLOT_SPRITES, o.x(), o.y(), std::trunc(sprite::BUG + o.animOffset()));
    app.p_Alpha(1);
    if (o.y() < DEAD_BUG_GONE) o.kind() = obj::KIND_FREE;
}

// Share of the usual pace bugs move and nudge at: 1, or half with the slow-bugs assist.
float BugPace(const c_MyApp& app) {
    return app.m_Assists[c_MyApp::ASSIST_BUGS] == c_MyApp::BUGS_SLOW ? SLOW_PACE : 1.0f;
}

// 0.3 to 0.6 pixels per axis towards the goal, times the pace; a draw is taken only for a move
// that is made.
void BugWalk(ObjectView o, float pace) {
    if (o.x() > o.goalX() + GOAL_NEAR) {
        o.facing() = obj::FACING_LEFT;
        o.x() -= 0.3f * (vx_random_Rnd() + 1) * pace;
    } else if (o.x() < o.goalX() - GOAL_NEAR) {
        o.facing() = obj::FACING_RIGHT;
        o.x() += 0.3f * (vx_random_Rnd() + 1) * pace;
    }
    if (o.y() > o.goalY() + GOAL_NEAR) {
        o.y() -= 0.3f * (vx_random_Rnd() + 1) * pace;
    } else if (o.y() < o.goalY() - GOAL_NEAR) {
        o.y() += 0.3f * (vx_random_Rnd() + 1) * pace;
    }
    if (std::fabs(o.x() - o.goalX()) < GOAL_NEAR && std::fabs(o.y() - o.goalY()) < GOAL_NEAR)
        o.goalX() = GOAL_NONE;
}

void BugNudgeMirrors(c_MyApp& app, ObjectView o) {
    const int count = static_cast<int>(app.m_Vars[pv::MIRROR_COUNT]);
    for (int k = 1; k <= count; ++k) {
        const MirrorView m{app.p_MirrorRec(k)};
        const float dx = m.x() - o.x();
        const float dy = m.y() - o.y();
        if (dx * dx + dy * dy < NUDGE_RANGE_SQ)
            m.facing() += (12 * vx_random_Rnd() - 6) * BugPace(app);
    }
}

void BugMeetsPlayer(c_MyApp& app, ObjectView o) {
    const float dx = o.x() - app.m_Vars[pv::PLAYER_X];
    const float dy = o.y() - app.m_Vars[pv::PLAYER_Y];
    if (dx * dx + dy * dy < SQUASH_RANGE_SQ) KillBug(app, o, SQUASH_DEBRIS);
}

// About once a second a new goal: a random point, or seven times in ten a mirror's centre.
void BugPickGoal(c_MyApp& app, ObjectView o) {
    if (vx_random_Rnd() * 60 >= 1) return;
    o.goalX() = vx_random_Rnd() * (vx_Game_jscrw - 128) + 64;
    o.goalY() = vx_random_Rnd() * (vx_Game_jscrh - 128) + 64;
    if (vx_random_Rnd() * 10 < 7) {
        const MirrorView m{
            app.p_MirrorRec(app.p_Rand(1, static_cast<int>(app.m_Vars[pv::MIRROR_COUNT])))};
        o.goalX() = m.x();
        o.goalY() = m.y();
    }
}

void BugStep(c_MyApp& app, ObjectView o) {
    app.m_Vars[pv::BUGS_NOW] += 1;
    if (app.m_Vars[pv::CLEAR_TIMER] > 0) o.y() += CLEAR_FALL;
    if (o.goalX() > GOAL_WALKING) BugWalk(o, BugPace(app));
    if (vx_random_Rnd() * 10 < 2)
        o.animOffset() = static_cast<float>(app.p_Rand(0, sprite::BUG_LAST_OFFSET));
    if (app.m_Vars[pv::CLEAR_TIMER] < 1) {
        BugNudgeMirrors(app, o);
        BugMeetsPlayer(app, o);
    }
    if (o.goalX() < GOAL_PICKING) BugPickGoal(app, o);
    app.p_SetCol(255, 255, 255, 1);
    app.p_SetSize(OBJECT_SCALE * o.facing(), OBJECT_SCALE);
    app.p_DrawImg(c_MyApp::SLOT_SPRITES, o.x(), o.y(), std::trunc(sprite::BUG + o.animOffset()));
}

}  // namespace

void c_MyApp::p_ZapBug(ObjectView o) {
    KillBug(*this, o, ZAP_DEBRIS);
}

// [SECTION] Targets

namespace {

void BurstTarget(c_MyApp& app, ObjectView o) {
    o.kind() = obj::KIND_FREE;
    app.p_AddPoints(SCORE_TARGET);
    for (int j = 0; j < BURST_SPARKS; ++j) {
        const float speed = 2 * vx_random_Rnd() + 2;
        const int colour = RandomSparkColour();
        app.p_ThrowParticle(o.x(), o.y(), part::KIND_SPRITE, colour, BURST_SPARK_ANGLE * j, speed);
    }
    const float rate = 0.6f * vx_random_Rnd() + 0.75f;
    app.p_PlaySFX(c_MyApp::SOUND_TARGET_BURST, rate, 1, 0);
    app.p_RouteHintStart();
}

void TargetStep(c_MyApp& app, ObjectView o) {
    app.m_Vars[pv::TARGETS_NOW] += 1;
    app.p_SetSize(OBJECT_SCALE);
    app.p_SetRot(0);
    app.p_SetCol(255, 255, 255);
    int e = static_cast<int>(o.heat());
    if (e > BURST_HEAT) {
        BurstTarget(app, o);
        e = BURST_HEAT;
    }
    app.p_SetCol(static_cast<float>(255 - 2 * e), static_cast<float>(255 - e), 255);
    app.p_DrawImg(c_MyApp::SLOT_SPRITES, o.x(), o.y(), std::trunc(sprite::TARGET + o.look()));
    app.p_DrawImg(c_MyApp::SLOT_SPRITES, o.x(), o.y(),
                  static_cast<float>(std::min(sprite::HEAT_LAST, sprite::HEAT + e / 10)));
}

}  // namespace

// The hot beam heats a target by 2 to 4.5 and sometimes sizzles and throws a spark.
void c_MyApp::p_HeatTarget(ObjectView o) {
    o.heat() += 2.5f * vx_random_Rnd() + 2;
    if (vx_random_Rnd() * 10 >= 3) return;
    const float rate = 0.59999996f * vx_random_Rnd() + 0.7f;
    p_PlaySFX(SOUND_TARGET_HEAT, rate, 1, 0);
    const float speed = 2 * vx_random_Rnd() + 2;
    const float angle = 360 * vx_random_Rnd();
    const int colour = RandomSparkColour();
    p_ThrowParticle(o.x(), o.y(), part::KIND_SPRITE, colour, angle, speed);
}

// [SECTION] Spawning

int c_MyApp::p_BugLimit() const {
    if (m_Difficulty == DIFFICULTY_EASY && m_Vars[pv::LEVEL] < EASY_FIRST_BUG_LEVEL) return 0;
    if (m_Assists[ASSIST_BUGS] == BUGS_OFF) return 0;
    if (m_Assists[ASSIST_BUGS] == BUGS_FEW) return FEW_BUG_LIMIT;
    if (m_Difficulty == DIFFICULTY_HARD) return BUG_LIMIT_HARD;
    return BUG_LIMIT;
}

namespace {

void SpawnBug(c_MyApp& app, int freeRecord) {
    if (freeRecord < 0 || app.m_Vars[pv::BUGS_LAST] >= app.p_BugLimit()) return;
    const bool few = app.m_Assists[c_MyApp::ASSIST_BUGS] == c_MyApp::BUGS_FEW;
    if (vx_random_Rnd() * 100 >= (few ? SPAWN_CHANCE / 2 : SPAWN_CHANCE)) return;
    const ObjectView o{app.p_ObjRec(freeRecord)};
    o.kind() = obj::KIND_BUG;
    o.facing() = obj::FACING_RIGHT;
    const int w = static_cast<int>(vx_Game_jscrw);
    const int h = static_cast<int>(vx_Game_jscrh);
    int x = 0;
    int y = 0;
    do {
        x = app.p_Rand(-SPAWN_RANGE, w + SPAWN_RANGE);
        y = app.p_Rand(-SPAWN_RANGE, h + SPAWN_RANGE);
    } while (!(x < -SPAWN_OUTSIDE || x > w + SPAWN_OUTSIDE || y < -SPAWN_OUTSIDE ||
               y > h + SPAWN_OUTSIDE));
    o.x() = static_cast<float>(x);
    o.y() = static_cast<float>(y);
}

}  // namespace

// [SECTION] Object pass

void c_MyApp::p_ObjectPass() {
    int freeRecord = -1;
    for (int i = 0; i <= obj::LAST_RECORD; ++i) {
        const ObjectView o{p_ObjRec(i)};
        const int kind = static_cast<int>(o.kind());
        if (kind == obj::KIND_FREE) {
            freeRecord = i;
        } else if (kind == obj::KIND_DEAD_BUG) {
            DeadBugStep(*this, o);
        } else if (kind == obj::KIND_BUG) {
            BugStep(*this, o);
        } else if (kind == obj::KIND_TARGET) {
            TargetStep(*this, o);
        }
    }
    SpawnBug(*this, freeRecord);
}
