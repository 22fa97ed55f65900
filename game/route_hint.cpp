// The route hint: with the route-hint assist on, the mirror that can end a chain lighting every
// mirror and then burn the most of the remaining targets, and the arrow that marks it. The search
// runs on a plain copy of the board (m_RouteHint) with the beam's own steps and hit boxes, a few
// traces per update: first every leg (the source's fixed beam, and each mirror aimed at each
// other mirror's centre), then the chains over all mirrors (a walk over subsets), then each chain
// end aimed at each target's centre. The player and bugs, which move, are left out. It draws no
// random numbers; with the assist off it does nothing and draws nothing.
#include <algorithm>
#include <cmath>

#include "game/app.h"
#include "game/play_vars.h"

namespace {

using Hint = c_MyApp::RouteHint;

constexpr int TRACES_PER_UPDATE = 12;  // an update's share of the search
constexpr int NOTHING = -1;            // no target met

// The mark: a downward arrow bobbing above the mirror, a bright fill in a dark outline, in
// virtual units.
constexpr float MARK_GAP = 30;  // the arrow's tip above the mirror's centre, clear of the ring
constexpr float MARK_HEAD_HALF_W = 9;
constexpr float MARK_HEAD_H = 11;
constexpr float MARK_STEM_HALF_W = 3.5f;
constexpr float MARK_STEM_H = 9;
constexpr float MARK_OUTLINE = 2;            // width of the dark outline
constexpr float MARK_CORNER_OUTLINE = 3.2f;  // and past the head's sharp corners
constexpr float MARK_BOB = 4;                // the arrow rises and falls this far
constexpr float MARK_BOB_DEGREES = 6;        // bob phase per update: one bob a second
constexpr float MARK_TOP_CLEAR = 40;         // an arrow above reaching higher points up from below
constexpr float MARK_FILL[3] = {110, 255, 235};  // bright aqua
constexpr float MARK_EDGE[3] = {20, 24, 40};     // near black

// What a traced beam met first, and after how many steps.
struct Meeting {
    int mirror = 0;        // 1..mirrors, or 0
    int target = NOTHING;  // index into the copied targets, or NOTHING
    int steps = 0;
};

// The play trace without its drawing: from (x, y) along dir, step by step, a target stops the
// beam, the edge ends it, and any mirror but `leaving` (the one it leaves) is met.
Meeting Trace(const Hint& h, float x, float y, float dir, int leaving) {
    BeamCursor b;
    b.x = x;
    b.y = y;
    b.dir = dir;
    aimBeam(b);
    Meeting met;
    for (met.steps = 1; met.steps <= beam::MAX_STEPS; ++met.steps) {
        b.x += b.stepX;
        b.y -= b.stepY;
        for (int t = 0; t < h.targets; ++t) {
            if (!beamMeets(b, h.targetX[t], h.targetY[t], beam::OBJECT_HIT)) continue;
            met.target = t;
            return met;
        }
        if (beamOffScreen(b, vx_Game_jscrw, vx_Game_jscrh)) break;
        for (int k = 1; k <= h.mirrors; ++k) {
            if (k == leaving || !beamMeets(b, h.mirrorX[k], h.mirrorY[k], beam::MIRROR_HIT))
                continue;
            met.mirror = k;
            return met;
        }
    }
    return Meeting{};
}

// The direction (degrees clockwise from up) from one point to another.
float DirectionTo(float fromX, float fromY, float toX, float toY) {
    return static_cast<float>(std::atan2(toX - fromX, fromY - toY) * R2D);
}

void CopyBoard(c_MyApp& app, Hint& h) {
    h = Hint{};
    h.stage = c_MyApp::HINT_LEGS;
    h.mirrors = static_cast<int>(app.m_Vars[pv::MIRROR_COUNT]);
    for (int k = 0; k <= h.mirrors; ++k) {
        const MirrorView m{app.p_MirrorRec(k)};
        h.mirrorX[k] = m.x();
        h.mirrorY[k] = m.y();
    }
    h.sourceDir = MirrorView{app.p_MirrorRec(0)}.exitDir();
    for (int i = 0; i <= obj::LAST_RECORD; ++i) {
        const ObjectView o{app.p_ObjRec(i)};
        if (o.kind() != obj::KIND_TARGET) continue;
        h.targetX[h.targets] = o.x();
        h.targetY[h.targets] = o.y();
        h.targets += 1;
    }
}

// [SECTION] Legs and chains

// Item 0 is the source's beam; item 1 + (i - 1) * mirrors + (j - 1) is mirror i aimed at j.
int LegItems(const Hint& h) {
    return 1 + h.mirrors * h.mirrors;
}

// Traces one leg item; returns the traces made (0 or 1).
int RunLeg(Hint& h, int item) {
    if (item == 0) {
        std::fill_n(h.legSteps[0], pv::MAX_MIRRORS + 1, c_MyApp::HINT_NO_LEG);
        const Meeting met = Trace(h, h.mirrorX[0], h.mirrorY[0], h.sourceDir, 0);
        if (met.mirror != 0) h.legSteps[0][met.mirror] = met.steps;
        return 1;
    }
    const int i = (item - 1) / h.mirrors + 1;
    const int j = (item - 1) % h.mirrors + 1;
    h.legSteps[i][j] = c_MyApp::HINT_NO_LEG;
    if (i == j) return 0;
    const float dir = DirectionTo(h.mirrorX[i], h.mirrorY[i], h.mirrorX[j], h.mirrorY[j]);
    const Meeting met = Trace(h, h.mirrorX[i], h.mirrorY[i], dir, i);
    if (met.mirror == j) h.legSteps[i][j] = met.steps;
    return 1;
}

// chainSteps from legSteps: fewest steps[set][m] of a beam from the source that lights the
// mirrors of the set, each once, ending at m; a chain lights its last mirror only within
// beam::STOP steps.
void FindChains(Hint& h) {
    constexpr int NO_LEG = c_MyApp::HINT_NO_LEG;
    static_assert(pv::MAX_MIRRORS < 31, "a set of mirrors is held in an int");
    int steps[1 << pv::MAX_MIRRORS][pv::MAX_MIRRORS + 1];
    const int sets = 1 << h.mirrors;
    for (int set = 0; set < sets; ++set) std::fill_n(steps[set], h.mirrors + 1, NO_LEG);
    for (int m = 1; m <= h.mirrors; ++m) {
        if (h.legSteps[0][m] != NO_LEG) steps[1 << (m - 1)][m] = h.legSteps[0][m];
    }
    for (int set = 1; set < sets; ++set) {
        for (int i = 1; i <= h.mirrors; ++i) {
            if (steps[set][i] == NO_LEG) continue;
            for (int j = 1; j <= h.mirrors; ++j) {
                const int bit = 1 << (j - 1);
                if ((set & bit) != 0 || h.legSteps[i][j] == NO_LEG) continue;
                const int total = steps[set][i] + h.legSteps[i][j];
                int& best = steps[set | bit][j];
                if (total <= beam::STOP && (best == NO_LEG || total < best)) best = total;
            }
        }
    }
    h.chainSteps[0] = NO_LEG;
    for (int m = 1; m <= h.mirrors; ++m) h.chainSteps[m] = steps[sets - 1][m];
}

// [SECTION] Shots at the targets

// Item (m - 1) * targets + t is chain end m aimed at target t.
int ShotItems(const Hint& h) {
    return h.mirrors * h.targets;
}

// Traces one shot item, counting the target as burnable when the hot beam meets it first and
// within the trace's steps; returns the traces made (0 or 1).
int RunShot(Hint& h, int item) {
    const int m = item / h.targets + 1;
    const int t = item % h.targets;
    if (h.chainSteps[m] == c_MyApp::HINT_NO_LEG) return 0;
    const float dir = DirectionTo(h.mirrorX[m], h.mirrorY[m], h.targetX[t], h.targetY[t]);
    const Meeting met = Trace(h, h.mirrorX[m], h.mirrorY[m], dir, m);
    if (met.target == t && h.chainSteps[m] + met.steps <= beam::MAX_STEPS) h.burnable[m] += 1;
    return 1;
}

// The mirror burning the most targets, the lowest numbered of equals; 0 when none burns any.
int BestMirror(const Hint& h) {
    int best = 0;
    for (int m = 1; m <= h.mirrors; ++m) {
        if (h.burnable[m] > h.burnable[best]) best = m;
    }
    return best;
}

// Moves the job on once the items of its stage are done (a stage may have none).
void FinishStages(Hint& h) {
    if (h.stage == c_MyApp::HINT_LEGS && h.next == LegItems(h)) {
        FindChains(h);
        h.stage = c_MyApp::HINT_TARGETS;
        h.next = 0;
    }
    if (h.stage == c_MyApp::HINT_TARGETS && h.next == ShotItems(h)) {
        h.marked = BestMirror(h);
        h.stage = c_MyApp::HINT_DONE;
    }
}

// Works through the items of the job until `traces` traces have been made or it is done.
void Work(Hint& h, int traces) {
    FinishStages(h);
    while (traces > 0 && h.stage != c_MyApp::HINT_DONE) {
        const int item = h.next++;
        traces -= h.stage == c_MyApp::HINT_LEGS ? RunLeg(h, item) : RunShot(h, item);
        FinishStages(h);
    }
}

// [SECTION] The mark

// The arrow, its tip at (x, tipY), pointing down for `dir` 1 and up for -1, grown by `grow` units
// on every side; the head's sharp corners grow by `cornerGrow`.
void DrawArrow(c_MyApp& app, float x, float tipY, float dir, float grow, float cornerGrow) {
    const float headBase = tipY - dir * (MARK_HEAD_H + grow);
    const float headHalfW = MARK_HEAD_HALF_W + cornerGrow;
    app.p_Tri(x - headHalfW, headBase, x, tipY + dir * cornerGrow, x + headHalfW, headBase);
    const float stemHalfW = MARK_STEM_HALF_W + grow;
    const float stemNear = tipY - dir * MARK_HEAD_H;
    const float stemFar = tipY - dir * (MARK_HEAD_H + MARK_STEM_H + grow);
    app.p_Rect(x - stemHalfW, std::min(stemNear, stemFar), 2 * stemHalfW, MARK_STEM_H + grow);
}

}  // namespace

void c_MyApp::p_RouteHintStart() {
    m_RouteHint.stage = HINT_NO_JOB;
    m_RouteHint.marked = 0;
}

void c_MyApp::p_RouteHintStep() {
    if (m_Assists[ASSIST_ROUTE_HINT] == 0) return;
    if (m_RouteHint.stage == HINT_NO_JOB) CopyBoard(*this, m_RouteHint);
    if (m_RouteHint.stage == HINT_DONE) {
        m_RouteHint.shownUpdates += 1;
        return;
    }
    Work(m_RouteHint, TRACES_PER_UPDATE);
}

void c_MyApp::p_DrawRouteHint() {
    const RouteHint& h = m_RouteHint;
    if (m_Assists[ASSIST_ROUTE_HINT] == 0 || h.stage != HINT_DONE || h.marked == 0) return;
    if (m_RunOver != 0 || m_Vars[pv::CLEAR_TIMER] > 0) return;
    const float phase = std::fmod(MARK_BOB_DEGREES * h.shownUpdates, 360.0f);
    const float bob = MARK_BOB * static_cast<float>(1 - vx_math_CosDeg(phase)) / 2;
    const float x = h.mirrorX[h.marked];
    const float y = h.mirrorY[h.marked];
    // Above the mirror, unless it would reach into the score and clock read-outs.
    const float reach = MARK_GAP + MARK_BOB + MARK_HEAD_H + MARK_STEM_H + MARK_OUTLINE;
    const float dir = y - reach < MARK_TOP_CLEAR ? -1.0f : 1.0f;
    const float tipY = y - dir * (MARK_GAP + bob);
    p_ResetDraw();
    p_SetCol(MARK_EDGE[0], MARK_EDGE[1], MARK_EDGE[2], 1);
    DrawArrow(*this, x, tipY, dir, MARK_OUTLINE, MARK_CORNER_OUTLINE);
    p_SetCol(MARK_FILL[0], MARK_FILL[1], MARK_FILL[2], 1);
    DrawArrow(*this, x, tipY, dir, 0, 0);
    p_ResetDraw();
}
