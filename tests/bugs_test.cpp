// Bugs and targets: the bug limit and spawn, nudging mirrors, squashing and zapping, the
// celebration fall, dead bugs releasing their records, and targets heating and bursting.
#include <cmath>
#include <vector>

#include "game_fixture.h"

namespace {

class BugsTest : public GameFixture {
protected:
    BugsTest() : GameFixture(PlayOptions()) {}
    void SetUp() override {
        GameFixture::SetUp();
        EmptyBoard();
        Var(pv::PLAYER_X) = 320;
        Var(pv::PLAYER_Y) = 400;
    }

    // One object pass with the counts handed on as the play update does.
    void Pass() {
        Var(pv::BUGS_LAST) = Var(pv::BUGS_NOW);
        Var(pv::BUGS_NOW) = 0;
        Var(pv::TARGETS_LAST) = Var(pv::TARGETS_NOW);
        Var(pv::TARGETS_NOW) = 0;
        app->p_ObjectPass();
    }

    int CountKind(int kind) {
        int n = 0;
        for (int i = 0; i <= obj::LAST_RECORD; ++i) n += Object(i)[obj::KIND] == kind;
        return n;
    }

    int LiveParticles() {
        int n = 0;
        for (int i = 0; i <= app->m_ParticleCount; ++i) n += app->p_PartRec(i)[part::KIND] > 0;
        return n;
    }

    // Runs one pass from successive sequence states until it spawns a bug (the spawn is a 2 in
    // 100 draw); the board is restored before every try. False if no state spawned one.
    bool PassThatSpawns() {
        const std::vector<float> vars(app->m_Vars.Data(), app->m_Vars.Data() + c_MyApp::VARS_LEN);
        const std::vector<float> objects(app->m_Objects.Data(),
                                         app->m_Objects.Data() + c_MyApp::OBJECTS_LEN);
        const int bugs = CountKind(obj::KIND_BUG);
        for (int seed = 0; seed < 5000; ++seed) {
            std::copy(vars.begin(), vars.end(), app->m_Vars.Data());
            std::copy(objects.begin(), objects.end(), app->m_Objects.Data());
            vx_random_Seed = seed;
            Pass();
            if (CountKind(obj::KIND_BUG) > bugs) return true;
        }
        return false;
    }

    // A bug standing still (no goal) at (x, y).
    void AddBug(int i, float x, float y) { AddObject(i, obj::KIND_BUG, x, y); }

    // Fills every record from `from` to the last with targets far from everything.
    void FillWithTargets(int from) {
        for (int i = from; i <= obj::LAST_RECORD; ++i) AddObject(i, obj::KIND_TARGET, 600, 30);
    }
};

TEST_F(BugsTest, BugLimitByDifficultyAndLevel) {
    struct Case {
        int difficulty;
        float level;
        int limit;
    };
    const Case cases[] = {{1, 1, 0}, {1, 2, 0}, {1, 3, 2}, {2, 1, 2}, {2, 9, 2}, {3, 1, 4}};
    for (const Case& c : cases) {
        app->m_Difficulty = c.difficulty;
        Var(pv::LEVEL) = c.level;
        EXPECT_EQ(c.limit, app->p_BugLimit()) << c.difficulty << " " << c.level;
    }
}

TEST_F(BugsTest, NoBugsOnEasyLevelsOneAndTwo) {
    app->m_Difficulty = 1;
    for (float level : {1.0f, 2.0f}) {
        Var(pv::LEVEL) = level;
        for (int i = 0; i < 3000; ++i) Pass();
        EXPECT_EQ(0, CountKind(obj::KIND_BUG)) << "level " << level;
    }
    Var(pv::LEVEL) = 3;
    for (int i = 0; i < 3000 && CountKind(obj::KIND_BUG) == 0; ++i) Pass();
    EXPECT_GT(CountKind(obj::KIND_BUG), 0) << "level 3 has bugs";
}

// The spawn reads the previous pass's bug count: one bug alive, then two spawns in a row make
// three bugs at limit 2; then the count of two stops any further spawn.
TEST_F(BugsTest, SpawnUsesThePreviousCount) {
    AddBug(0, 100, 100);
    Var(pv::BUGS_NOW) = 1;
    ASSERT_TRUE(PassThatSpawns());
    EXPECT_EQ(2, CountKind(obj::KIND_BUG));
    EXPECT_EQ(1, Var(pv::BUGS_NOW)) << "the new bug is counted from the next pass on";
    ASSERT_TRUE(PassThatSpawns());
    EXPECT_EQ(3, CountKind(obj::KIND_BUG));
    EXPECT_FALSE(PassThatSpawns()) << "two bugs counted: the limit is reached";
}

TEST_F(BugsTest, SpawnedBugStartsOutsideAnEdgeInTheHighestFreeRecord) {
    FillWithTargets(0);
    Object(17)[obj::KIND] = obj::KIND_FREE;
    Object(30)[obj::KIND] = obj::KIND_FREE;
    ASSERT_TRUE(PassThatSpawns());
    EXPECT_EQ(obj::KIND_BUG, Object(30)[obj::KIND]);
    EXPECT_EQ(1, Object(30)[obj::FACING]);
    const float x = Object(30)[obj::X];
    const float y = Object(30)[obj::Y];
    EXPECT_TRUE(x < -32 || x > 672 || y < -32 || y > 512) << x << ", " << y;
    EXPECT_TRUE(x >= -64 && x <= 704 && y >= -64 && y <= 544) << x << ", " << y;

    FillWithTargets(0);
    EXPECT_FALSE(PassThatSpawns()) << "no free record, no bug";
}

TEST_F(BugsTest, BugNearAMirrorNudgesItEveryUpdate) {
    AddMirror(1, 200, 200, 90);
    AddMirror(2, 216, 210, 90);  // exactly 16 from the bug: not nudged
    AddBug(0, 200, 210);         // 10 from mirror 1
    for (int update = 0; update < 20; ++update) {
        Object(0)[obj::GOAL_X] = -1;  // keeps it standing
        Object(0)[obj::X] = 200;
        Object(0)[obj::Y] = 210;
        const float before = Mirror(1)[rec::FACING];
        Pass();
        const float change = Mirror(1)[rec::FACING] - before;
        EXPECT_NE(0, change);
        EXPECT_LE(std::fabs(change), 6);
    }
    EXPECT_EQ(90, Mirror(2)[rec::FACING]);
}

TEST_F(BugsTest, SquashedAtTwentyPixelsNotAtTwentyFour) {
    AddBug(0, 340, 400);  // 20 from the player
    AddBug(1, 320, 424);  // 24 from the player
    app->m_Score = 5;
    Pass();
    EXPECT_EQ(obj::KIND_DEAD_BUG, Object(0)[obj::KIND]);
    EXPECT_EQ(obj::KIND_BUG, Object(1)[obj::KIND]);
    EXPECT_EQ(6, app->m_Score);
    EXPECT_EQ(13, LiveParticles());
    const std::vector<int> sounds = TakeSounds();
    EXPECT_EQ(1, CountOf(sounds, 8));
}

TEST_F(BugsTest, DuringTheCelebrationBugsFallAndCannotBeSquashed) {
    AddMirror(1, 320, 400, 90);
    AddBug(0, 320, 400);  // on the player and on the mirror
    Var(pv::CLEAR_TIMER) = 5;
    Pass();
    EXPECT_EQ(obj::KIND_BUG, Object(0)[obj::KIND]);
    EXPECT_EQ(406, Object(0)[obj::Y]);
    EXPECT_EQ(90, Mirror(1)[rec::FACING]);
    EXPECT_EQ(0, app->m_Score);
}

TEST_F(BugsTest, BeamZapsBugsAndGoesOn) {
    AddBug(0, 300, 240);
    Trace();
    EXPECT_EQ(obj::KIND_DEAD_BUG, Object(0)[obj::KIND]);
    EXPECT_EQ(1, app->m_Score);
    EXPECT_EQ(9, LiveParticles());
    EXPECT_EQ(0, app->m_LastStruck) << "the beam did not stop at the bug";
    EXPECT_EQ(9, CountRecords(c_MyApp::KIND_LINE));
}

// A dead bug floats up and, once above -64, releases its record for a later bug.
TEST_F(BugsTest, DeadBugReleasesItsRecordAboveTheTop) {
    FillWithTargets(0);
    AddObject(50, obj::KIND_DEAD_BUG, 100, -62);
    Pass();
    EXPECT_EQ(-63.5f, Object(50)[obj::Y]);
    EXPECT_EQ(obj::KIND_DEAD_BUG, Object(50)[obj::KIND]);
    Pass();
    EXPECT_EQ(obj::KIND_FREE, Object(50)[obj::KIND]);
    ASSERT_TRUE(PassThatSpawns());
    EXPECT_EQ(obj::KIND_BUG, Object(50)[obj::KIND]);
}

TEST_F(BugsTest, TargetBurstsOnlyPastEightyHeat) {
    AddObject(0, obj::KIND_TARGET, 100, 100);
    Object(0)[obj::HEAT] = 80.9f;
    Pass();
    EXPECT_EQ(obj::KIND_TARGET, Object(0)[obj::KIND]);
    EXPECT_EQ(0, app->m_Score);

    Object(0)[obj::HEAT] = 81;
    app->drawCount = 0;
    Pass();
    EXPECT_EQ(obj::KIND_FREE, Object(0)[obj::KIND]);
    EXPECT_EQ(10, app->m_Score);
    EXPECT_EQ(16, LiveParticles());
    EXPECT_EQ(1, CountOf(TakeSounds(), 4));
    // Still drawn once more, at the burst colour, with the strongest heat overlay.
    const std::vector<DrawRecord> records = ReadRecords(app);
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(95, records[0].red);
    EXPECT_EQ(175, records[0].green);
    EXPECT_EQ(255, records[0].blue);
    EXPECT_EQ(48, records[1].frame);
    Pass();
    EXPECT_EQ(0, Var(pv::TARGETS_NOW)) << "a burst target is gone from the next pass";
}

TEST_F(BugsTest, OnlyTheHotBeamHeatsTargets) {
    AddObject(0, obj::KIND_TARGET, 400, 240);
    Trace();
    EXPECT_EQ(0, Object(0)[obj::HEAT]);
    EXPECT_EQ(0, LiveParticles());
    EXPECT_TRUE(TakeSounds().empty());

    Var(pv::ALL_LIT) = 1;
    for (int update = 0; update < 20; ++update) {
        const float before = Object(0)[obj::HEAT];
        Trace();
        const float gain = Object(0)[obj::HEAT] - before;
        EXPECT_GE(gain, 2);
        EXPECT_LT(gain, 4.5f);
    }
    EXPECT_EQ(LiveParticles(), CountOf(TakeSounds(), 5)) << "each sizzle throws one spark";
}

}  // namespace
