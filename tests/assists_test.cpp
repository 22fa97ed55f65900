// The assists in play: game speed against the clock and the kept frame, grabbing and letting go
// of a mirror, tap turns of exact steps, slow, few and no bugs, walking that slides round a
// mirror; and every assist and binding through the saved state, the status line a run prints,
// and old and damaged state strings.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "input/input.h"

namespace {

using A = c_MyApp;

class AssistPlayTest : public GameFixture {
protected:
    AssistPlayTest() : GameFixture(PlayOptions()) {}
    void SetUp() override {
        GameFixture::SetUp();
        EmptyBoard();
        ClearObjects();
        Var(pv::PLAYER_Y) = 400;
    }
    // No objects but a target out of every way, which keeps the level from counting as cleared.
    void ClearObjects() {
        std::fill_n(app->m_Objects.Data(), A::OBJECTS_LEN, 0.0f);
        AddObject(obj::LAST_RECORD, obj::KIND_TARGET, 600, 24);
    }
    void TearDown() override {
        for (int key : {KEY_RIGHT, KEY_LEFT, KEY_UP, KEY_DOWN, KEY_SPACE}) host.KeyUp(key);
    }
    void Updates(int n) {
        for (int i = 0; i < n; ++i) app->p_Game();
    }
    // A mirror in reach of the player, who stands on (320, 400).
    void MirrorInReach() {
        AddMirror(1, 320, 370, 100);
        Var(pv::PLAYER_X) = 320;
    }
    // Fire pressed for one play update, then released for one.
    void TapFire() {
        host.KeyDown(KEY_SPACE);
        Updates(1);
        host.KeyUp(KEY_SPACE);
        Updates(1);
    }
    // The rings round mirrors in the draw list.
    std::vector<DrawRecord> Rings() {
        std::vector<DrawRecord> rings;
        for (const DrawRecord& r : ReadRecords(app))
            if (r.kind == A::SLOT_SPRITES && r.frame == sprite::REACH_MARKER) rings.push_back(r);
        return rings;
    }
};

// [SECTION] Game speed

// The clock falls by the game speed's share of 60 updates per second of real updates, and an
// update that does not play shows the last play frame once, with nothing piled on it.
TEST_F(AssistPlayTest, GameSpeedSetsTheClocksFallPerSecond) {
    struct Case {
        int speed;
        float fallPerSecond;
    };
    const Case cases[] = {{0, 60}, {1, 48}, {2, 36}, {3, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE("speed value " + std::to_string(c.speed));
        app->m_Assists[A::ASSIST_SPEED] = c.speed;
        Var(pv::TIME_LEFT) = 5000;
        constexpr int SECONDS = 5;
        int framesSeen = 0;
        for (int i = 0; i < 60 * SECONDS; ++i) {
            host.Step();
            framesSeen += CountRecords(A::SLOT_ICONS) == 1;  // the pause icon, drawn once
        }
        EXPECT_NEAR(5000 - c.fallPerSecond * SECONDS, Var(pv::TIME_LEFT), 1);
        EXPECT_EQ(60 * SECONDS, framesSeen);
        EXPECT_GT(CountRecords(A::KIND_LINE), 0) << "the beam of the kept frame is drawn";
    }
}

// Below full speed the pause screen still slides in at full speed.
TEST_F(AssistPlayTest, PauseRunsAtFullSpeed) {
    app->m_Assists[A::ASSIST_SPEED] = 3;
    host.Step();
    Press(KEY_ESCAPE);
    ASSERT_EQ(1, app->m_Paused);
    const int before = app->m_PauseSlide;
    host.Step(3);
    EXPECT_EQ(before + 3 * 24, app->m_PauseSlide) << "24 units every update";
}

// [SECTION] Turning

TEST_F(AssistPlayTest, GrabTakesHoldAndLetsGo) {
    app->m_Assists[A::ASSIST_TURNING] = A::TURNING_GRAB;
    MirrorInReach();
    host.KeyDown(KEY_RIGHT);
    Updates(10);
    EXPECT_EQ(100, Mirror(1)[rec::FACING]) << "directions alone walk";
    host.KeyUp(KEY_RIGHT);
    Updates(10);  // the key ramp eases back to rest
    Var(pv::PLAYER_X) = 320;

    TapFire();
    EXPECT_EQ(1, app->m_GrabbedMirror);
    const std::vector<DrawRecord> rings = Rings();
    ASSERT_EQ(2u, rings.size()) << "a held mirror has two rings";
    EXPECT_EQ(255, rings[0].blue) << "white, not the reach ring's gold";
    host.KeyDown(KEY_RIGHT);
    Updates(20);
    host.KeyUp(KEY_RIGHT);
    EXPECT_GT(Mirror(1)[rec::FACING], 110) << "the directions turn the held mirror";
    EXPECT_EQ(320, Var(pv::PLAYER_X)) << "and the player stands still";

    Updates(10);
    TapFire();
    EXPECT_EQ(0, app->m_GrabbedMirror) << "Fire again lets go";
    EXPECT_EQ(1u, Rings().size());

    TapFire();
    ASSERT_EQ(1, app->m_GrabbedMirror);
    Var(pv::PLAYER_X) = 420;
    Updates(1);
    EXPECT_EQ(0, app->m_GrabbedMirror) << "out of reach lets go";
}

// Back lets go of a held mirror instead of pausing; with nothing held it pauses as ever.
TEST_F(AssistPlayTest, BackLetsGoBeforeItPauses) {
    app->m_Assists[A::ASSIST_TURNING] = A::TURNING_GRAB;
    MirrorInReach();
    host.Step();
    Press(KEY_SPACE);
    ASSERT_EQ(1, app->m_GrabbedMirror);
    Press(KEY_ESCAPE);
    EXPECT_EQ(0, app->m_GrabbedMirror);
    EXPECT_EQ(0, app->m_Paused);
    Press(KEY_ESCAPE);
    EXPECT_EQ(1, app->m_Paused);
}

// A press shorter than a quarter second turns by exactly the tap step, whatever its length; a
// press held on then turns smoothly.
TEST_F(AssistPlayTest, TapTurnsByExactSteps) {
    struct Case {
        int tap;
        float step;
    };
    for (const Case& c : {Case{A::TAP_ONE_DEGREE, 1}, Case{A::TAP_QUARTER_DEGREE, 0.25f}}) {
        app->m_Assists[A::ASSIST_TAP_TURN] = c.tap;
        for (int updates : {2, 6, 12}) {
            SCOPED_TRACE("step " + std::to_string(c.step) + ", press of " +
                         std::to_string(updates) + " updates");
            MirrorInReach();
            host.KeyDown(KEY_SPACE);
            for (int key : {KEY_RIGHT, KEY_LEFT}) {
                const float before = Mirror(1)[rec::FACING];
                host.KeyDown(key);
                Updates(updates);
                host.KeyUp(key);
                Updates(10);
                const float sign = key == KEY_RIGHT ? 1 : -1;
                EXPECT_EQ(before + sign * c.step, Mirror(1)[rec::FACING]);
            }
            host.KeyUp(KEY_SPACE);
        }
    }
    host.KeyDown(KEY_SPACE);
    host.KeyDown(KEY_RIGHT);
    const float before = Mirror(1)[rec::FACING];
    Updates(45);
    EXPECT_GT(Mirror(1)[rec::FACING], before + 20) << "held on, it turns as ever";
}

// The quarter second is real time: at 40 % game speed a press held for 8 play updates (a third
// of a second) turns on past its step, where at full speed it is a tap.
TEST_F(AssistPlayTest, TapLastsAQuarterSecondAtEveryGameSpeed) {
    app->m_Assists[A::ASSIST_TAP_TURN] = A::TAP_ONE_DEGREE;
    for (int speed : {A::SPEED_FULL, 3}) {
        SCOPED_TRACE("speed value " + std::to_string(speed));
        app->m_Assists[A::ASSIST_SPEED] = speed;
        MirrorInReach();
        host.KeyDown(KEY_SPACE);
        host.KeyDown(KEY_RIGHT);
        Updates(8);
        host.KeyUp(KEY_RIGHT);
        host.KeyUp(KEY_SPACE);
        Updates(10);
        if (speed == A::SPEED_FULL) {
            EXPECT_EQ(101, Mirror(1)[rec::FACING]);
        } else {
            EXPECT_GT(Mirror(1)[rec::FACING], 101);
        }
    }
}

// [SECTION] Bugs

TEST_F(AssistPlayTest, BugLimitsFollowTheBugsAssist) {
    app->m_Difficulty = A::DIFFICULTY_HARD;
    struct Case {
        int bugs, limit;
    };
    const Case cases[] = {
        {A::BUGS_NORMAL, 4}, {A::BUGS_SLOW, 4}, {A::BUGS_FEW, 1}, {A::BUGS_OFF, 0}};
    for (const Case& c : cases) {
        app->m_Assists[A::ASSIST_BUGS] = c.bugs;
        EXPECT_EQ(c.limit, app->p_BugLimit()) << "bugs value " << c.bugs;
    }
}

// Over a long stretch, each bug taken away as soon as it comes: off lets none in, few about half
// as many as normal.
TEST_F(AssistPlayTest, FewBugsComeHalfAsOftenAndNoneWhenOff) {
    AddMirror(1, 320, 240, 0);
    auto arrivals = [&](int bugs) {
        app->m_Assists[A::ASSIST_BUGS] = bugs;
        ClearObjects();
        vx_random_SeedWarm(77);
        int count = 0;
        for (int i = 0; i < 20000; ++i) {
            Updates(1);
            for (int r = 0; r <= obj::LAST_RECORD; ++r) {
                if (Object(r)[obj::KIND] != obj::KIND_BUG) continue;
                count += 1;
                Object(r)[obj::KIND] = obj::KIND_FREE;
            }
        }
        return count;
    };
    EXPECT_EQ(0, arrivals(A::BUGS_OFF));
    const int normal = arrivals(A::BUGS_NORMAL);
    const int few = arrivals(A::BUGS_FEW);
    EXPECT_GT(normal, 300);
    EXPECT_NEAR(normal / 2.0, few, normal * 0.15);
}

// A slow bug walks and nudges at half pace.
TEST_F(AssistPlayTest, SlowBugsWalkAtHalfSpeed) {
    auto walked = [&](int bugs) {
        app->m_Assists[A::ASSIST_BUGS] = bugs;
        ClearObjects();
        AddObject(0, obj::KIND_BUG, 100, 100);
        Object(0)[obj::GOAL_X] = 600;
        Object(0)[obj::GOAL_Y] = 100;
        vx_random_SeedWarm(5);
        app->m_Difficulty = A::DIFFICULTY_EASY;  // level 1 of Easy: no new bugs
        Updates(100);
        return Object(0)[obj::X] - 100;
    };
    const float normal = walked(A::BUGS_NORMAL);
    const float slow = walked(A::BUGS_SLOW);
    EXPECT_GE(normal, 30);
    EXPECT_LE(slow, 30);
    EXPECT_NEAR(normal / 2, slow, 3);
}

// [SECTION] Walking

// Walking right into a mirror's side: as ever the player stops at its box; with the slide it
// slips along the edge, away from the centre, and walks on past the mirror.
TEST_F(AssistPlayTest, WalkingSlidesRoundAMirror) {
    for (int walking : {A::WALKING_STOP, A::WALKING_SLIDE}) {
        SCOPED_TRACE("walking value " + std::to_string(walking));
        app->m_Assists[A::ASSIST_WALKING] = walking;
        AddMirror(1, 320, 240, 0);
        Var(pv::PLAYER_X) = 250;
        Var(pv::PLAYER_Y) = 246;
        host.KeyDown(KEY_RIGHT);
        Updates(60);
        host.KeyUp(KEY_RIGHT);
        Updates(10);
        if (walking == A::WALKING_STOP) {
            EXPECT_LT(Var(pv::PLAYER_X), 300);
            EXPECT_EQ(246, Var(pv::PLAYER_Y));
        } else {
            EXPECT_GT(Var(pv::PLAYER_X), 370) << "past the mirror";
            EXPECT_GE(Var(pv::PLAYER_Y), 260) << "below its box, on the side it started";
            EXPECT_LT(Var(pv::PLAYER_Y), 270);
        }
    }
}

// [SECTION] Saved assists and the status line

class AssistStateTest : public GameFixture {
protected:
    AssistStateTest() : GameFixture(MenuOptions()) {}

    void SetAll() {
        app->m_Assists = {2, A::TURNING_GRAB, A::TAP_ONE_DEGREE, A::BUGS_FEW, 1, A::WALKING_SLIDE};
        app->m_BoundKey[A::BIND_FIRE] = KEY_X;
        app->m_BoundButton[A::BIND_SKIP] = 4;
    }
    // Loads `state` into a cleared game and returns what it printed.
    std::string Load(const std::string& state) {
        app->p_ClearAssists();
        testing::internal::CaptureStdout();
        app->p_LoadString(String(state.c_str()));
        return testing::internal::GetCapturedStdout();
    }
    std::string Saved() {
        String::CString text(app->p_SaveString());
        return text.c_str();
    }
    // The field the assist block starts at: the one after the numbers of a state with every
    // assist off (its last field is the empty one after the final "|").
    size_t BlockStart() {
        app->p_ClearAssists();
        return SplitFields(Saved()).size() - 1;
    }
};

TEST_F(AssistStateTest, EveryAssistAndBindingSurvivesSaveAndLoad) {
    EXPECT_EQ(204u, SplitFields(Saved()).size()) << "with every assist off: the 203 numbers only";
    const size_t block = BlockStart();
    SetAll();
    const std::string state = Saved();
    const std::vector<std::string> fields = SplitFields(state);
    ASSERT_EQ(204u + 22, fields.size()) << "the count, 20 values and the check follow";
    EXPECT_EQ("20", fields[block]);
    const std::array<int, A::ASSISTS> assists = app->m_Assists;
    EXPECT_NE(std::string::npos, Load(state).find("Assists Loaded"));
    EXPECT_EQ(assists, app->m_Assists);
    EXPECT_EQ(KEY_X, app->m_BoundKey[A::BIND_FIRE]);
    EXPECT_EQ(4, app->m_BoundButton[A::BIND_SKIP]);
    EXPECT_EQ(A::UNBOUND, app->m_BoundKey[A::BIND_UP]);
}

// An older state string (no block), a damaged block, a cut block, or a block holding values the
// game cannot hold: every assist is off, and the other blocks still load.
TEST_F(AssistStateTest, OldAndDamagedStringsTurnEveryAssistOff) {
    const size_t block = BlockStart();
    SetAll();
    const std::vector<std::string> good = SplitFields(Saved());
    app->m_Assists[A::ASSIST_BUGS] = 9;  // no such value
    const std::vector<std::string> impossible = SplitFields(Saved());
    struct Case {
        const char* what;
        std::vector<std::string> fields;
        bool reported;
    };
    constexpr size_t TURNING_VALUE = 1 + A::ASSIST_TURNING;  // after the block's count
    constexpr size_t CUT_AFTER = 7;                          // the count and six values
    std::vector<Case> cases = {{"older", {good.begin(), good.begin() + block}, false},
                               {"changed", good, true},
                               {"cut", {good.begin(), good.begin() + block + CUT_AFTER}, true},
                               {"impossible", impossible, true}};
    cases[0].fields.push_back("");
    cases[1].fields[block + TURNING_VALUE] = "0";  // grab, saved as 1
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string printed = Load(JoinFields(c.fields));
        EXPECT_FALSE(app->p_AnyAssistOn());
        EXPECT_EQ(c.reported, printed.find("Assists Checksum Invalid") != std::string::npos);
        EXPECT_NE(std::string::npos, printed.find("Settings Loaded"));
    }
}

TEST_F(AssistStateTest, StatusLineNamesEveryAssistOnAsARunStarts) {
    EXPECT_TRUE(app->p_AssistStatus().IsEmpty());
    SetAll();
    app->m_Assists[A::ASSIST_SPEED] = 2;
    EXPECT_EQ(
        "Assists: game speed 60 %, turning grab, tap turn 1\u00b0, bugs few, route hint, "
        "walking slide, controls remapped",
        app->p_AssistStatus().ToUtf8());

    app->p_ClearAssists();
    app->m_Assists[A::ASSIST_SPEED] = 2;
    testing::internal::CaptureStdout();
    StartGame(0);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, printed.find("Assists: game speed 60 %\n"));
}

}  // namespace
