// The route hint: on generated boards the marked mirror agrees with a search over every chain
// made with the game's own trace, and a chain ending there, replayed with real play updates,
// burns a target; hand-built boards count and tie the chain ends, and mark none where no chain
// lights every mirror or no end can burn a target; the mark's drawing; the work spread over
// updates and started when the assist is turned on mid-level; and with the assist off (or on) the
// random sequence untouched, the draw list changed only by the mark.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game_fixture.h"

namespace {

using Hint = c_MyApp::RouteHint;

constexpr int HALF_A_SECOND = 30;  // updates the search may take

// The direction (degrees clockwise from up) from one point to another.
float Direction(float fromX, float fromY, float toX, float toY) {
    return static_cast<float>(std::atan2(toX - fromX, fromY - toY) * R2D);
}

// A facing that turns a beam arriving along `in` out as near to `out` as the game's reflection
// allows, struck on the front: searched in 1/64 degree steps round both halves of the bisector.
float FacingFor(float in, float out) {
    const float bisector = (in + out - 180) / 2;
    float best = 0;
    float bestError = 360;
    for (int half = 0; half < 2; ++half) {
        for (int step = -64; step <= 64; ++step) {
            const float facing = bisector + 180.0f * half + step / 64.0f;
            const Reflection r = reflectOffMirror(in, facing);
            const float error = std::fabs(std::remainder(r.dir - out, 360.0f));
            if (r.front && error < bestError) {
                best = facing;
                bestError = error;
            }
        }
    }
    return best;
}

class RouteHintTest : public GameFixture {
protected:
    RouteHintTest() : GameFixture(PlayOptions()) {}

    void SetAssist(int value) { app->m_Assists[c_MyApp::ASSIST_ROUTE_HINT] = value; }
    const Hint& Job() const { return app->m_RouteHint; }

    // Steps the search until it is done; returns the updates it took.
    int FinishHint() {
        int updates = 0;
        while (Job().stage != c_MyApp::HINT_DONE && updates < 1000) {
            app->p_RouteHintStep();
            ++updates;
        }
        return updates;
    }

    // Level 1 of an Easy game (no bugs before level 3) on the board the host clock `ms` seeds,
    // then `levels` more; the player is moved off the board, out of the beam's way.
    void GeneratedBoard(double ms, int levels) {
        host.SetTimeMs(ms);
        app->m_Difficulty = c_MyApp::DIFFICULTY_EASY;
        app->p_LoadGame();
        BuildLevel();
        for (int i = 0; i < levels; ++i) {
            app->p_Lev_Start();
            BuildLevel();
        }
        Var(pv::PLAYER_Y) = 900;
    }

    int Mirrors() { return static_cast<int>(Var(pv::MIRROR_COUNT)); }
    std::vector<int> TargetRecords() {
        std::vector<int> records;
        for (int i = 0; i <= obj::LAST_RECORD; ++i) {
            if (Object(i)[obj::KIND] == obj::KIND_TARGET) records.push_back(i);
        }
        return records;
    }

    // The records the mark draws on an emptied draw list.
    std::vector<DrawRecord> DrawnMark() {
        app->drawCount = 0;
        app->p_DrawRouteHint();
        return ReadRecords(app);
    }

    // What the game's trace meets first from (x, y) along dir, leaving mirror `leaving` (0 for
    // none): the source is put there, the mirror left counts as just struck, and every mirror
    // turns its back to the beam, so the trace stops at the first mirror met, on its centre, or
    // at a target. The source comes back afterwards.
    struct Met {
        int mirror = 0;   // the mirror met, or 0
        int target = -1;  // target record, or -1
    };
    Met GameTrace(float x, float y, float dir, int leaving) {
        float* source = Mirror(0);
        const std::vector<float> kept(source, source + pv::RECORD_STRIDE);
        source[rec::X] = x;
        source[rec::Y] = y;
        source[rec::EXIT_DIR] = dir;
        for (int k = 1; k <= Mirrors(); ++k) Mirror(k)[rec::FACING] = dir + 180;
        app->drawCount = 0;
        BeamCursor end = app->p_BeamSetup();
        app->m_LastStruck = leaving;
        app->p_TraceBeam(end);
        std::copy(kept.begin(), kept.end(), source);
        Met met;
        for (int k = 1; k <= Mirrors(); ++k) {
            if (k != leaving && end.x == Mirror(k)[rec::X] && end.y == Mirror(k)[rec::Y])
                met.mirror = k;
        }
        for (int i : TargetRecords()) {
            if (std::fabs(end.x - Object(i)[obj::X]) < beam::OBJECT_HIT &&
                std::fabs(end.y - Object(i)[obj::Y]) < beam::OBJECT_HIT)
                met.target = i;
        }
        return met;
    }
    Met GameTraceAt(int from, float x, float y) {
        const float* m = Mirror(from);
        return GameTrace(m[rec::X], m[rec::Y], Direction(m[rec::X], m[rec::Y], x, y), from);
    }

    // Targets each mirror can burn, by brute force over every order of the mirrors from the
    // one the source's beam meets first, each leg and shot traced by the game itself. (On
    // boards of six mirrors or fewer no chain is long enough to run out of beam steps.)
    std::vector<int> BurnableByBruteForce() {
        std::vector<int> burnable(Mirrors() + 1, 0);
        Var(pv::ALL_LIT) = 0;  // traced cool: no target heats
        const float* source = Mirror(0);
        const int first =
            GameTrace(source[rec::X], source[rec::Y], source[rec::EXIT_DIR], 0).mirror;
        if (first == 0) return burnable;
        std::vector<int> rest;
        for (int k = 1; k <= Mirrors(); ++k) {
            if (k != first) rest.push_back(k);
        }
        std::vector<bool> ends(Mirrors() + 1, false);
        do {
            bool lit = true;
            for (size_t n = 0; n < rest.size() && lit; ++n) {
                const int from = n == 0 ? first : rest[n - 1];
                lit = GameTraceAt(from, Mirror(rest[n])[rec::X], Mirror(rest[n])[rec::Y]).mirror ==
                      rest[n];
            }
            if (lit) ends[rest.empty() ? first : rest.back()] = true;
        } while (std::next_permutation(rest.begin(), rest.end()));
        for (int k = 1; k <= Mirrors(); ++k) {
            for (int i : TargetRecords()) {
                if (ends[k])
                    burnable[k] += GameTraceAt(k, Object(i)[obj::X], Object(i)[obj::Y]).target == i;
            }
        }
        return burnable;
    }

    // Faces the mirrors of `order` as near as the game's reflection allows to send the beam from
    // the source through each centre in turn, the last one aimed at target record i.
    void FaceAlong(const std::vector<int>& order, int i) {
        float in = Mirror(0)[rec::EXIT_DIR];
        for (size_t n = 0; n < order.size(); ++n) {
            const float* m = Mirror(order[n]);
            const bool last = n + 1 == order.size();
            const float toX = last ? Object(i)[obj::X] : Mirror(order[n + 1])[rec::X];
            const float toY = last ? Object(i)[obj::Y] : Mirror(order[n + 1])[rec::Y];
            const float out = Direction(m[rec::X], m[rec::Y], toX, toY);
            Mirror(order[n])[rec::FACING] = FacingFor(in, out);
            in = out;
        }
    }

    // A chain through every mirror ending at `last`, faced for the game to burn one of the
    // targets from there: one whole trace lights every mirror and ends on the target. Returns
    // the target record, or -1 when no order and target do.
    int FaceChainEndingAt(int last) {
        std::vector<int> order;
        for (int k = 1; k <= Mirrors(); ++k) order.push_back(k);
        do {
            if (order.back() != last) continue;
            for (int i : TargetRecords()) {
                FaceAlong(order, i);
                for (int k = 1; k <= Mirrors(); ++k) Mirror(k)[rec::LIT] = 0;
                const BeamCursor end = Trace();
                bool lit = true;
                for (int k = 1; k <= Mirrors(); ++k) lit = lit && Mirror(k)[rec::LIT] == 1;
                if (lit && std::fabs(end.x - Object(i)[obj::X]) < beam::OBJECT_HIT &&
                    std::fabs(end.y - Object(i)[obj::Y]) < beam::OBJECT_HIT)
                    return i;
            }
        } while (std::next_permutation(order.begin(), order.end()));
        return -1;
    }

    // Real play updates until target record i bursts (or `updates` have passed); true if it did.
    bool PlayUntilBurst(int i, int updates) {
        for (int u = 0; u < updates; ++u) {
            app->p_Game();
            if (Object(i)[obj::KIND] == obj::KIND_FREE) return true;
        }
        return false;
    }

    // A board of mirrors and targets by hand, the source on the left edge aiming right, the
    // hint worked out to the end.
    struct Spot {
        float x, y;
    };
    void HandBoard(const std::vector<Spot>& mirrors, const std::vector<Spot>& targets) {
        EmptyBoard();
        for (size_t k = 0; k < mirrors.size(); ++k)
            AddMirror(static_cast<int>(k) + 1, mirrors[k].x, mirrors[k].y, 0);
        for (size_t i = 0; i < targets.size(); ++i)
            AddObject(static_cast<int>(i), obj::KIND_TARGET, targets[i].x, targets[i].y);
        SetAssist(1);
        app->p_RouteHintStart();
        FinishHint();
    }
};

// [SECTION] Generated boards against the game's own trace

TEST_F(RouteHintTest, MarkAgreesWithEveryChainReplayedAndBurnsATarget) {
    const double seeds[] = {1000, 4111, 7777, 12345, 23456, 31337};
    int marked = 0;
    for (double ms : seeds) {
        for (int levels = 0; levels < 2; ++levels) {
            SCOPED_TRACE(testing::Message() << "clock " << ms << ", level " << levels + 1);
            SetAssist(1);
            GeneratedBoard(ms, levels);
            ASSERT_LE(FinishHint(), HALF_A_SECOND);
            const int mark = Job().marked;
            const std::vector<int> burnable = BurnableByBruteForce();
            for (int k = 1; k <= Mirrors(); ++k)
                EXPECT_EQ(burnable[k], Job().burnable[k]) << "mirror " << k;
            const int most = *std::max_element(burnable.begin(), burnable.end());
            if (most == 0) {
                EXPECT_EQ(0, mark);
                continue;
            }
            ASSERT_NE(0, mark);
            EXPECT_EQ(most, burnable[mark]) << "no mirror burns more";
            for (int k = 1; k < mark; ++k) EXPECT_LT(burnable[k], most) << "tie: lowest";
            ++marked;

            // A chain to the mark, aimed at a target, played for real: the target heats and
            // bursts, and the hint starts again without it.
            const int target = FaceChainEndingAt(mark);
            ASSERT_GE(target, 0) << "the marked mirror ends a lit chain that burns";
            const int targetsBefore = Job().targets;
            app->p_Game();
            app->p_Game();
            EXPECT_GT(Object(target)[obj::HEAT], 0);
            ASSERT_TRUE(PlayUntilBurst(target, 120));
            EXPECT_NE(c_MyApp::HINT_DONE, Job().stage) << "a burst starts the search again";
            FinishHint();
            EXPECT_EQ(targetsBefore - 1, Job().targets);
        }
    }
    EXPECT_GE(marked, 8) << "most generated boards have a mirror to mark";
}

// [SECTION] Boards by hand

// Three mirrors: the source's beam meets 1, which can send it to 2 or 3, which see each other.
// Target A (above 2) is hidden from 3 behind 2, B (below 3) from 2 behind 3, C is seen by both.
TEST_F(RouteHintTest, CountsEachEndsTargetsAndBreaksTiesLow) {
    const std::vector<Spot> mirrors = {{160, 240}, {320, 120}, {320, 360}};
    const Spot a{320, 40}, b{320, 440}, c{560, 440};
    struct Case {
        std::vector<Spot> targets;
        int from2, from3, marked;
    };
    const Case cases[] = {
        {{a, c}, 2, 1, 2},
        {{b, c}, 1, 2, 3},
        {{a, b}, 1, 1, 2},
        {{a, b, c}, 2, 2, 2},
    };
    for (const Case& t : cases) {
        HandBoard(mirrors, t.targets);
        SCOPED_TRACE(testing::Message() << t.targets.size() << " targets, mark " << t.marked);
        EXPECT_EQ(0, Job().burnable[1]) << "the first mirror ends no chain of three";
        EXPECT_EQ(t.from2, Job().burnable[2]);
        EXPECT_EQ(t.from3, Job().burnable[3]);
        EXPECT_EQ(t.marked, Job().marked);
    }
}

// Two mirrors: the source's beam meets 1 at (320, 240), which must light 2 above it; 2 ends
// every chain.
TEST_F(RouteHintTest, MarksNoneWhenNoChainEndCanBurn) {
    const std::vector<Spot> mirrors = {{320, 240}, {320, 100}};
    struct Case {
        const char* what;
        std::vector<Spot> targets;
    };
    const Case cases[] = {
        {"the source's beam meets a target first", {{200, 240}}},
        {"the only target hides behind mirror 1 from mirror 2", {{320, 400}}},
        {"a target cuts the leg from 1 to 2", {{320, 170}}},
        {"no targets remain", {}},
    };
    for (const Case& c : cases) {
        HandBoard(mirrors, c.targets);
        EXPECT_EQ(c_MyApp::HINT_DONE, Job().stage) << c.what;
        EXPECT_EQ(0, Job().marked) << c.what;
        EXPECT_EQ(0, Job().burnable[2]) << c.what;
    }
    HandBoard(mirrors, {{500, 100}});
    EXPECT_EQ(2, Job().marked) << "a target in the open is burnt from mirror 2";
}

// Eight mirrors on a circle, each seeing every other, and 26 targets on a ring outside it: the
// most traces a board can need still take no more than half a second of updates.
TEST_F(RouteHintTest, FullBoardFinishesWithinHalfASecond) {
    EmptyBoard();
    for (int k = 1; k <= pv::MAX_MIRRORS; ++k) {
        const float a = 45.0f * k - 90;  // mirror 8 on the left, in the source's beam
        AddMirror(k, 320 + 150 * static_cast<float>(vx_math_SinDeg(a)),
                  240 - 150 * static_cast<float>(vx_math_CosDeg(a)), 0);
    }
    for (int i = 0; i <= 25; ++i) {
        const float a = 360.0f * i / 26;  // none in the source's beam
        AddObject(i, obj::KIND_TARGET, 320 + 200 * static_cast<float>(vx_math_SinDeg(a)),
                  240 - 200 * static_cast<float>(vx_math_CosDeg(a)));
    }
    SetAssist(1);
    app->p_RouteHintStart();
    EXPECT_LE(FinishHint(), HALF_A_SECOND);
    for (int k = 1; k < pv::MAX_MIRRORS; ++k)
        EXPECT_NE(c_MyApp::HINT_NO_LEG, Job().chainSteps[k]) << "mirror " << k << " ends a chain";
    EXPECT_EQ(c_MyApp::HINT_NO_LEG, Job().chainSteps[pv::MAX_MIRRORS]) << "the first ends none";
    EXPECT_NE(0, Job().marked);
}

// [SECTION] The mark

TEST_F(RouteHintTest, MarkIsADarkEdgedBrightArrowAboveTheMirror) {
    HandBoard({{160, 240}, {320, 120}, {320, 360}}, {{320, 40}, {560, 440}});
    ASSERT_EQ(2, Job().marked);
    const std::vector<DrawRecord> records = DrawnMark();
    ASSERT_EQ(4u, records.size()) << "outline and fill, each a head and a stem";
    for (const DrawRecord& r : records) {
        EXPECT_TRUE(r.kind == c_MyApp::KIND_TRI || r.kind == c_MyApp::KIND_RECT);
        EXPECT_EQ(1, r.alpha);
    }
    const DrawRecord& outline = records[0];
    const DrawRecord& fill = records[2];
    EXPECT_LT(outline.red + outline.green + outline.blue, 100) << "a dark outline";
    EXPECT_GT(fill.green, 240) << "a bright fill";
    EXPECT_GT(fill.blue, 200);
    // The fill's head points down at the mirror from above, clear of the 23-unit reach ring.
    const float tipX = fill.rot;  // a triangle's second vertex is its tip
    const float tipY = fill.sx;
    EXPECT_EQ(320, tipX);
    EXPECT_LT(tipY, 120 - 24);
    EXPECT_GT(tipY, 120 - 40);
    EXPECT_LT(fill.y, tipY) << "the head's corners lie above its tip";
}

// A mirror near the top edge gets its arrow below, pointing up, clear of the read-outs.
TEST_F(RouteHintTest, MarkNearTheTopPointsUpFromBelow) {
    HandBoard({{160, 240}, {320, 80}, {320, 360}}, {{320, 30}, {560, 440}});
    ASSERT_EQ(2, Job().marked);
    const std::vector<DrawRecord> records = DrawnMark();
    ASSERT_EQ(4u, records.size());
    for (const DrawRecord& r : records) EXPECT_GT(r.y, 80 + 24) << "below the mirror and its ring";
    const DrawRecord& fill = records[2];
    EXPECT_GT(fill.y, fill.sx) << "the head's corners lie below its tip";
}

TEST_F(RouteHintTest, MarkIsDrawnOnlyOnceKnownWhilePlayGoesOn) {
    struct Case {
        const char* when;
        int assist, clearTimer, runOver;
        bool restarted, drawn;
    };
    const Case cases[] = {
        {"known, in play", 1, 0, 0, false, true},
        {"the level cleared", 1, 1, 0, false, false},
        {"the run over", 1, 0, 1, false, false},
        {"the assist turned off", 0, 0, 0, false, false},
        {"being worked out again", 1, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        HandBoard({{160, 240}, {320, 120}, {320, 360}}, {{320, 40}});
        SetAssist(c.assist);
        Var(pv::CLEAR_TIMER) = static_cast<float>(c.clearTimer);
        app->m_RunOver = c.runOver;
        if (c.restarted) app->p_RouteHintStart();
        EXPECT_EQ(c.drawn, !DrawnMark().empty()) << c.when;
    }
}

// [SECTION] The assist switched off and on

TEST_F(RouteHintTest, OffItDrawsNothingAndLeavesTheSequenceAlone) {
    GeneratedBoard(4111, 0);
    SetAssist(0);
    app->drawCount = 0;
    app->p_DrawImg(c_MyApp::SLOT_SPRITES, 100, 100, 0);  // something already drawn
    const std::vector<float> list(app->drawList.Data(), app->drawList.Data() + app->drawCount);
    const int seed = vx_random_Seed;
    app->p_RouteHintStart();
    for (int u = 0; u < HALF_A_SECOND; ++u) {
        app->p_RouteHintStep();
        app->p_DrawRouteHint();
    }
    EXPECT_EQ(seed, vx_random_Seed);
    EXPECT_EQ(c_MyApp::HINT_NO_JOB, Job().stage) << "no work is done";
    ASSERT_EQ(list.size(), static_cast<size_t>(app->drawCount));
    EXPECT_TRUE(std::equal(list.begin(), list.end(), app->drawList.Data()));

    SetAssist(1);  // turned on mid-level: the next updates work it out
    EXPECT_LE(FinishHint(), HALF_A_SECOND);
    const int mark = Job().marked;
    app->p_RouteHintStart();
    FinishHint();
    EXPECT_EQ(mark, Job().marked) << "the same mark as a search from the level's start";
}

// The same generated level played twice from the same clock, the assist off, then on: the
// random sequence runs the same, update by update, and the draw lists differ only by the mark's
// four records, drawn in one run once the search is done.
TEST_F(RouteHintTest, OnItDrawsNoRandomNumbersAndAddsOnlyTheMark) {
    constexpr int UPDATES = 45;
    std::vector<int> seeds[2];
    std::vector<std::vector<float>> lists[2];
    for (int assist = 0; assist < 2; ++assist) {
        SetAssist(assist);
        GeneratedBoard(7777, 0);
        for (int u = 0; u < UPDATES; ++u) {
            app->p_Game();
            seeds[assist].push_back(vx_random_Seed);
            lists[assist].emplace_back(app->drawList.Data(), app->drawList.Data() + app->drawCount);
        }
    }
    ASSERT_NE(0, Job().marked);
    EXPECT_EQ(seeds[0], seeds[1]);
    int marks = 0;
    for (int u = 0; u < UPDATES; ++u) {
        const std::vector<float>& off = lists[0][u];
        const std::vector<float>& on = lists[1][u];
        if (on == off) continue;
        ++marks;
        constexpr size_t MARK_FLOATS = 4 * c_MyApp::DR_SIZE;
        ASSERT_EQ(off.size() + MARK_FLOATS, on.size()) << "update " << u;
        const size_t at = std::mismatch(off.begin(), off.end(), on.begin()).first - off.begin();
        EXPECT_TRUE(std::equal(off.begin() + at, off.end(), on.begin() + at + MARK_FLOATS))
            << "update " << u;
    }
    EXPECT_GT(marks, UPDATES - HALF_A_SECOND) << "drawn from the search's end on";
}

}  // namespace
