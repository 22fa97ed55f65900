// The play update: the beam trace (edges, mirror fronts and backs, reflection, no double
// reflection, targets and the player stopping it, the band and pulse dots), the player walking,
// blocked by mirrors and edges, and turning a mirror; the ring that marks the mirror in reach;
// and one long reproducible run of the whole game through the headless host.
#include <cmath>
#include <vector>

#include "game_fixture.h"
#include "input/input.h"

namespace {

class BeamTest : public GameFixture {
protected:
    BeamTest() : GameFixture(PlayOptions()) {}
    void SetUp() override {
        GameFixture::SetUp();
        EmptyBoard();
    }
};

TEST_F(BeamTest, NothingInTheWayEndsBeyondTheFarEdgeAsOneBand) {
    Trace();
    EXPECT_EQ(9, CountRecords(c_MyApp::KIND_LINE));
    EXPECT_EQ(0, CountRecords(c_MyApp::KIND_RECT)) << "no pulse dots on a cool beam";
    EXPECT_EQ(0, app->m_LastStruck);
    // The band's end lies past x = 640 + 128 (the first step beyond it), on the source's row.
    const std::vector<DrawRecord> lines = ReadRecords(app);
    const DrawRecord& middle = lines[4];
    EXPECT_GT(middle.x, 768);
    EXPECT_LE(middle.x, 774);
    EXPECT_FLOAT_EQ(240, middle.y);
    EXPECT_FLOAT_EQ(-128, middle.sx);  // the line's other end is the source
}

TEST_F(BeamTest, BandColoursFollowTheBeamValues) {
    Trace();
    const std::vector<DrawRecord> lines = ReadRecords(app);
    // j = -4 is (c0, c2, c2), j = 0 is (c2, c0, c2), j = 4 is (c2, c2, c0) with (255, 120, 50).
    EXPECT_EQ(255, lines[0].red);
    EXPECT_EQ(50, lines[0].green);
    EXPECT_EQ(50, lines[4].red);
    EXPECT_EQ(255, lines[4].green);
    EXPECT_EQ(255, lines[8].blue);
    for (const DrawRecord& line : lines) EXPECT_FLOAT_EQ(0.75f, line.alpha);
}

TEST_F(BeamTest, FrontHitLightsAndReflects) {
    AddMirror(1, 320, 240, 45);
    const BeamCursor beam = Trace();
    EXPECT_EQ(1, Mirror(1)[rec::LIT]);
    EXPECT_EQ(1, app->m_LitCount);
    EXPECT_EQ(180, beam.dir) << "arriving at 90 on facing 45 leaves at 180";
    EXPECT_EQ(320, beam.x);
    EXPECT_GT(beam.y, 480 + 128);
    EXPECT_EQ(18, CountRecords(c_MyApp::KIND_LINE));
}

TEST_F(BeamTest, SolvedFacingCarriesTheBeamOn) {
    AddMirror(1, 320, 240, 0);
    Mirror(1)[rec::EXIT_DIR] = 180;
    Mirror(1)[rec::FACING] = app->p_SolvedFacing(1);
    BeamCursor beam = Trace();
    EXPECT_EQ(1, Mirror(1)[rec::LIT]);
    EXPECT_EQ(180, beam.dir);
}

TEST_F(BeamTest, BackHitStopsUnlit) {
    AddMirror(1, 320, 240, 225);
    const BeamCursor beam = Trace();
    EXPECT_EQ(0, Mirror(1)[rec::LIT]);
    EXPECT_EQ(0, app->m_LitCount);
    EXPECT_EQ(1, app->m_LastStruck);
    EXPECT_EQ(9, CountRecords(c_MyApp::KIND_LINE)) << "the band ends at the mirror";
    EXPECT_EQ(320, beam.x);
}

// A mirror that sends the beam straight back is not struck again on the way out; a second
// mirror can send it back to the first.
TEST_F(BeamTest, NoDoubleReflectionButBouncesBetweenTwoMirrors) {
    AddMirror(1, 320, 240, 90);  // arriving at 90, leaves at 270: back the way it came
    BeamCursor beam = Trace();
    EXPECT_EQ(1, app->m_LitCount);
    EXPECT_EQ(270, beam.dir);
    EXPECT_LT(beam.x, -128);

    EmptyBoard();
    Source(320, -128, 180);       // from the top, downwards
    AddMirror(1, 320, 240, 225);  // turns it right
    AddMirror(2, 440, 240, 90);   // sends it straight back
    beam = Trace();
    EXPECT_EQ(3, app->m_LitCount) << "mirror 1 is struck twice, not in a row";
    EXPECT_EQ(0, beam.dir) << "mirror 1 sends the returning beam up";
    EXPECT_LT(beam.y, -128);
}

// A beam lights a mirror from anywhere on its glass side, grazing at 90 degrees from straight on
// included, from either side of straight on and at any facing; a little further round it
// strikes the back. The beam runs through the mirror's centre from 200 units off.
TEST_F(BeamTest, GrazingBeamLightsUpToNinetyDegreesFromEitherSide) {
    struct Case {
        float incidence;  // degrees from the glass's normal
        bool lit;
    };
    const Case cases[] = {{0, true}, {80, true}, {90, true}, {92, false}, {120, false}};
    for (float facing : {0.0f, 123.5f}) {
        for (float side : {1.0f, -1.0f}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message()
                             << "facing " << facing << ", incidence " << side * c.incidence);
                // The glass faces facing + 180; the beam comes from there, turned by the
                // incidence, and travels the other way.
                const float from = facing + 180 + side * c.incidence;
                const float dir = std::fmod(from + 180, 360.0f);
                const double rad = from * M_PI / 180;
                EmptyBoard();
                Source(static_cast<float>(320 + 200 * std::sin(rad)),
                       static_cast<float>(240 - 200 * std::cos(rad)), dir);
                AddMirror(1, 320, 240, facing);
                const BeamCursor beam = Trace();
                EXPECT_EQ(1, app->m_LastStruck);
                EXPECT_EQ(c.lit ? 1 : 0, Mirror(1)[rec::LIT]);
                if (c.incidence == 90) {
                    EXPECT_NEAR(0, std::remainder(beam.dir - dir, 360.0f), 1e-3)
                        << "grazing, it passes straight on";
                }
            }
        }
    }
}

TEST_F(BeamTest, MirrorMetAfterATargetStoppedTheBeamStaysUnlit) {
    AddMirror(1, 320, 240, 45);
    AddObject(0, obj::KIND_TARGET, 312, 240);  // met at x = 310, the step that reaches the mirror
    Trace();
    EXPECT_EQ(0, Mirror(1)[rec::LIT]);
    EXPECT_EQ(0, app->m_LitCount);
}

TEST_F(BeamTest, TargetsAndThePlayerStopTheBeam) {
    AddObject(3, obj::KIND_TARGET, 400, 240);
    AddMirror(1, 500, 240, 45);
    Trace();
    EXPECT_EQ(3, app->m_LastStruck);
    EXPECT_EQ(0, Mirror(1)[rec::LIT]);
    EXPECT_EQ(9, CountRecords(c_MyApp::KIND_LINE));

    Object(3)[obj::KIND] = obj::KIND_FREE;
    Var(pv::PLAYER_X) = 400;
    Var(pv::PLAYER_Y) = 243;
    Trace();
    EXPECT_EQ(51, app->m_LastStruck);
    EXPECT_EQ(0, Mirror(1)[rec::LIT]);
    EXPECT_EQ(9, CountRecords(c_MyApp::KIND_LINE));
}

TEST_F(BeamTest, HotBeamHasPulseDotsEveryTenthStep) {
    Var(pv::ALL_LIT) = 1;
    Var(pv::PULSE_PHASE) = 3;
    Trace();
    const std::vector<DrawRecord> records = ReadRecords(app);
    int dots = 0;
    for (const DrawRecord& r : records) {
        if (r.kind != c_MyApp::KIND_RECT) continue;
        ++dots;
        EXPECT_EQ(100, r.red);
        EXPECT_EQ(255, r.green);
        EXPECT_FLOAT_EQ(-128 + 6 * 4 - 3, r.x) << "the first dot is at step 3, the fourth point";
        break;
    }
    EXPECT_EQ(1, dots);
    EXPECT_EQ(15, CountRecords(c_MyApp::KIND_RECT));  // 150 steps to x = 772
    EXPECT_EQ(180, app->m_BeamRGB[1]);
}

// [SECTION] The player

class PlayerTest : public GameFixture {
protected:
    PlayerTest() : GameFixture(PlayOptions()) {}
    void SetUp() override {
        GameFixture::SetUp();
        EmptyBoard();
        AddObject(50, obj::KIND_TARGET, 600, 24);  // keeps the level from counting as cleared
        Var(pv::PLAYER_Y) = 400;
    }
    void TearDown() override {
        for (int key : {KEY_RIGHT, KEY_LEFT, KEY_UP, KEY_SPACE}) host.KeyUp(key);
    }
    void Updates(int n) {
        for (int i = 0; i < n; ++i) app->p_Game();
    }
};

TEST_F(PlayerTest, MirrorBoxBlocksWalking) {
    AddMirror(1, 320, 400, 0);
    Var(pv::PLAYER_X) = 250;
    host.KeyDown(KEY_RIGHT);
    Updates(60);
    EXPECT_GE(320 - Var(pv::PLAYER_X), 24) << "stopped at the mirror's 48-wide box";
    EXPECT_LT(320 - Var(pv::PLAYER_X), 28);
    host.KeyUp(KEY_RIGHT);

    Var(pv::PLAYER_X) = 320;
    Var(pv::PLAYER_Y) = 330;
    host.KeyDown(KEY_DOWN);
    Updates(60);
    host.KeyUp(KEY_DOWN);
    EXPECT_GE(400 - Var(pv::PLAYER_Y), 20) << "and its 40-high box";
    EXPECT_LT(400 - Var(pv::PLAYER_Y), 24);
}

TEST_F(PlayerTest, ScreenEdgesStopThePlayer) {
    Var(pv::PLAYER_X) = 40;
    host.KeyDown(KEY_LEFT);
    Updates(30);
    const float stopped = Var(pv::PLAYER_X);
    EXPECT_LT(stopped, 24);
    EXPECT_GE(stopped, 20);
    Updates(30);
    EXPECT_EQ(stopped, Var(pv::PLAYER_X));
    host.KeyUp(KEY_LEFT);
    host.KeyDown(KEY_RIGHT);
    Updates(5);
    EXPECT_GT(Var(pv::PLAYER_X), stopped) << "moving away from the edge is free";
}

TEST_F(PlayerTest, TurningAtFullRampWithTheSoundEveryThirdUpdate) {
    AddMirror(1, 320, 370, 100);
    Var(pv::PLAYER_X) = 320;
    host.KeyDown(KEY_SPACE);
    host.KeyDown(KEY_RIGHT);
    Updates(10);  // the key ramp is full after 7 updates
    TakeSounds();
    const float facing = Mirror(1)[rec::FACING];
    Updates(30);
    EXPECT_NEAR(facing + 45, Mirror(1)[rec::FACING], 1e-3) << "1.5 degrees per update, clockwise";
    EXPECT_EQ(320, Var(pv::PLAYER_X)) << "the player stands still while turning";
    EXPECT_EQ(400, Var(pv::PLAYER_Y));
    const std::vector<int> sounds = TakeSounds();
    EXPECT_EQ(10, CountOf(sounds, 3)) << "one turning sound every 3 updates";

    host.KeyUp(KEY_RIGHT);
    host.KeyDown(KEY_UP);
    Updates(10);
    EXPECT_GT(Mirror(1)[rec::FACING], facing + 45) << "up turns clockwise too";
}

TEST_F(PlayerTest, OutOfReachNothingTurns) {
    AddMirror(1, 320, 300, 100);  // 100 pixels away
    Var(pv::PLAYER_X) = 320;
    host.KeyDown(KEY_SPACE);
    host.KeyDown(KEY_RIGHT);
    Updates(20);
    EXPECT_EQ(100, Mirror(1)[rec::FACING]);
    EXPECT_GT(Var(pv::PLAYER_X), 320) << "without a mirror in reach the player walks";
    EXPECT_EQ(-1, app->m_NearMirror);
}

// [SECTION] The reach marker

class ReachMarkerTest : public PlayerTest {
protected:
    // The reach markers in the draw list.
    std::vector<DrawRecord> Markers() {
        std::vector<DrawRecord> markers;
        for (const DrawRecord& r : ReadRecords(app)) {
            if (r.kind == c_MyApp::SLOT_SPRITES && r.frame == sprite::REACH_MARKER)
                markers.push_back(r);
        }
        return markers;
    }
    float DistanceTo(int k) {
        return std::hypot(Mirror(k)[rec::X] - Var(pv::PLAYER_X),
                          Mirror(k)[rec::Y] - Var(pv::PLAYER_Y));
    }
};

// Reach is a distance below 36 from the mirror's centre, in any direction.
TEST_F(ReachMarkerTest, MarksTheMirrorOnlyWithinReach) {
    struct Case {
        float dx, dy;
        bool inReach;
    };
    const Case cases[] = {{0, 35, true},   {0, 40, false}, {-25, 25, true},
                          {26, 25, false}, {35, 0, true},  {0, -36, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("player at mirror + (" + std::to_string(c.dx) + ", " + std::to_string(c.dy) +
                     ")");
        AddMirror(1, 320, 240, 100);
        Var(pv::PLAYER_X) = 320 + c.dx;
        Var(pv::PLAYER_Y) = 240 + c.dy;
        Updates(1);
        const std::vector<DrawRecord> markers = Markers();
        ASSERT_EQ(c.inReach ? 1u : 0u, markers.size());
        if (!c.inReach) continue;
        EXPECT_EQ(320, markers[0].x);
        EXPECT_EQ(240, markers[0].y);
    }
}

// With two mirrors in reach only one is marked, and it is the one Fire then turns.
TEST_F(ReachMarkerTest, MarksTheMirrorFireTurns) {
    AddMirror(1, 290, 400, 100);
    AddMirror(2, 350, 400, 100);
    Var(pv::PLAYER_X) = 320;  // 30 from each
    Updates(1);
    const std::vector<DrawRecord> markers = Markers();
    ASSERT_EQ(1u, markers.size());
    const int marked = markers[0].x == 290 ? 1 : 2;
    EXPECT_EQ(Mirror(marked)[rec::Y], markers[0].y);
    host.KeyDown(KEY_SPACE);
    host.KeyDown(KEY_RIGHT);
    Updates(10);
    EXPECT_NE(100, Mirror(marked)[rec::FACING]);
    EXPECT_EQ(100, Mirror(3 - marked)[rec::FACING]) << "the mirror not marked turned";
    EXPECT_EQ(1u, Markers().size()) << "still marked while it turns";
}

// The marker follows the player as drawn: it appears in the update whose step brings the player
// into reach, and goes in the update whose step takes it out.
TEST_F(ReachMarkerTest, AppearsAndGoesWithTheStepThatCrossesTheReach) {
    AddMirror(1, 320, 400, 100);
    Var(pv::PLAYER_X) = 420;
    int shown = 0;
    for (int key : {KEY_LEFT, KEY_RIGHT}) {
        host.KeyDown(key);
        for (int i = 0; i < 40; ++i) {
            Updates(1);
            SCOPED_TRACE("player at x " + std::to_string(Var(pv::PLAYER_X)));
            ASSERT_EQ(DistanceTo(1) < 36 ? 1u : 0u, Markers().size());
            shown += DistanceTo(1) < 36;
        }
        host.KeyUp(key);
    }
    EXPECT_GT(shown, 2) << "the walk never came within reach";
}

// In reach, the marker is drawn in play and nowhere else: not once the level is cleared or the
// run is over (play goes on under the game-over overlay), not on the pause screen, not in the
// title menu.
TEST_F(ReachMarkerTest, OnlyInPlay) {
    struct Case {
        const char* state;
        void (*enter)(c_MyApp& app);
        bool marked;
    };
    const Case cases[] = {
        {"in play", [](c_MyApp&) {}, true},
        {"level cleared", [](c_MyApp& app) { app.m_Vars[pv::CLEAR_TIMER] = 5; }, false},
        {"run over", [](c_MyApp& app) { app.m_RunOver = 1; }, false},
        {"paused", [](c_MyApp& app) { app.m_Paused = 1; }, false},
        {"title menu", [](c_MyApp& app) { app.m_Mode = MODE_MENU; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        EmptyBoard();
        app->m_RunOver = 0;
        app->m_Paused = 0;
        AddObject(50, obj::KIND_TARGET, 600, 24);
        AddMirror(1, 320, 240, 100);
        Var(pv::PLAYER_X) = 320;
        Var(pv::PLAYER_Y) = 270;
        c.enter(*app);
        host.Step();
        EXPECT_EQ(c.marked ? 1u : 0u, Markers().size());
    }
}

// [SECTION] A whole run through the headless host

// Plays Easy from a fixed clock: solves each level by turning the mirrors to their solved
// facings and aiming the last mirror at each target in turn, for `levels` levels, then lets the
// clock run out. Returns a fingerprint of the final state.
class LongRunTest : public GameFixture {
protected:
    LongRunTest() : GameFixture(PlayOptions()) {}
    static constexpr double kStartMs = 123331;  // a game whose first two levels can be cleared

    struct Outcome {
        int score = 0;
        int levelsCleared = 0;
        std::vector<float> vars;
    };

    // True when the traced beam stopped on object record i.
    bool EndsOn(const BeamCursor& beam, int i) {
        return app->m_LastStruck == i && std::fabs(beam.x - Object(i)[obj::X]) < 8 &&
               std::fabs(beam.y - Object(i)[obj::Y]) < 8;
    }

    // The facing of the last mirror that makes the solved beam end on target record `target`,
    // or NAN; tried with the game's own trace on a saved and restored state.
    float AimAt(int target) {
        const int last = static_cast<int>(Var(pv::MIRROR_COUNT));
        const std::vector<float> vars(app->m_Vars.Data(), app->m_Vars.Data() + c_MyApp::VARS_LEN);
        const std::vector<float> objects(app->m_Objects.Data(),
                                         app->m_Objects.Data() + c_MyApp::OBJECTS_LEN);
        const std::vector<float> parts(app->m_Particles.Data(),
                                       app->m_Particles.Data() + c_MyApp::PARTICLES_LEN);
        const int seed = vx_random_Seed;
        const int drawCount = app->drawCount;
        const int score = app->m_Score;
        float found = NAN;
        for (int f = 0; f < 720 && std::isnan(found); ++f) {
            Mirror(last)[rec::FACING] = 0.5f * f;
            const BeamCursor beam = Trace();
            if (app->m_LitCount == last && EndsOn(beam, target)) found = 0.5f * f;
            std::copy(vars.begin(), vars.end(), app->m_Vars.Data());
            std::copy(objects.begin(), objects.end(), app->m_Objects.Data());
        }
        std::copy(parts.begin(), parts.end(), app->m_Particles.Data());
        vx_random_Seed = seed;
        app->drawCount = drawCount;
        app->m_Score = score;
        return found;
    }

    // One update of a player who stands aside in the top-left corner, keeps the chain solved and
    // the last mirror aimed at a target.
    void PlaySolving() {
        Var(pv::PLAYER_X) = 24;
        Var(pv::PLAYER_Y) = 24;
        SolveMirrors();
        const bool aimedStillThere = aimed_ >= 0 && Object(aimed_)[obj::KIND] == obj::KIND_TARGET;
        if (!aimedStillThere && !stuck_) {
            aimed_ = -1;
            for (int i = 0; i <= obj::LAST_RECORD && aimed_ < 0; ++i) {
                if (Object(i)[obj::KIND] != obj::KIND_TARGET) continue;
                aimFacing_ = AimAt(i);
                if (!std::isnan(aimFacing_)) aimed_ = i;
            }
            bool targetsLeft = false;
            for (int i = 0; i <= obj::LAST_RECORD; ++i)
                targetsLeft |= Object(i)[obj::KIND] == obj::KIND_TARGET;
            stuck_ = aimed_ < 0 && targetsLeft;  // targets left but none reachable
        }
        if (aimed_ >= 0) Mirror(static_cast<int>(Var(pv::MIRROR_COUNT)))[rec::FACING] = aimFacing_;
        host.Step();
    }

    int aimed_ = -1;  // target record the last mirror is aimed at
    float aimFacing_ = NAN;
    bool stuck_ = false;

    // Loads an Easy game (no bugs on its first two levels) at clock `startMs`, plays `levels`
    // levels solving them, then leaves the board alone until the clock runs out. Stops solving
    // early if no target is reachable.
    Outcome Run(double startMs, int levels) {
        host.SetTimeMs(startMs);
        app->m_Difficulty = 1;
        app->m_Mode = MODE_LOAD_GAME;
        host.Step();
        Outcome outcome;
        aimed_ = -1;
        stuck_ = false;
        while (outcome.levelsCleared < levels && !stuck_ && app->m_RunOver == 0) {
            const float level = Var(pv::LEVEL);
            if (Var(pv::BUILDING) == 1 || Var(pv::CLEAR_TIMER) > 0) {
                host.Step();
            } else {
                PlaySolving();
            }
            if (Var(pv::LEVEL) > level) {
                aimed_ = -1;
                outcome.levelsCleared += 1;
            }
        }
        for (int update = 0; update < 60 * 200 && app->m_RunOver == 0; ++update) host.Step();
        outcome.score = app->m_Score;
        outcome.vars.assign(app->m_Vars.Data(), app->m_Vars.Data() + c_MyApp::VARS_LEN);
        return outcome;
    }
};

TEST_F(LongRunTest, SolvesLevelsThenTimesOutReproducibly) {
    const Outcome first = Run(kStartMs, 2);
    EXPECT_EQ(2, first.levelsCleared);
    EXPECT_EQ(1, app->m_RunOver);
    EXPECT_EQ(2, app->m_GameOverReason);
    EXPECT_GT(first.score, 2 * 10 * 7) << "targets burst and time bonuses banked";
    for (int i = 0; i < 100 && app->m_Mode != MODE_MENU; ++i) host.Step();
    EXPECT_EQ(MODE_MENU, app->m_Mode) << "the game-over sequence returns to the menu";

    const Outcome second = Run(kStartMs, 2);
    EXPECT_EQ(first.score, second.score);
    EXPECT_EQ(first.vars, second.vars);
}

}  // namespace
