// Level generation: the turn rule and solved facings, mirror counts, chain geometry, the give-up
// restart, targets, player placement, titles, the caption and reproducibility from the clock.
#include <cmath>
#include <vector>

#include "game_fixture.h"

namespace {

class LevelGenTest : public GameFixture {
protected:
    LevelGenTest() : GameFixture(PlayOptions()) {}
    // Loads a game at the given difficulty with the host clock at `ms`, then builds level 1.
    void NewGame(int difficulty, double ms) {
        host.SetTimeMs(ms);
        app->m_Difficulty = difficulty;
        app->p_LoadGame();
        BuildLevel();
    }

    // Starts and builds the next level.
    void NextLevel() {
        host.AdvanceMs(60000);  // a level's worth of play
        app->p_Lev_Start();
        BuildLevel();
    }

    int Targets() {
        int count = 0;
        for (int i = 0; i <= obj::LAST_RECORD; ++i)
            count += Object(i)[obj::KIND] == obj::KIND_TARGET;
        return count;
    }
};

TEST(WhichWayDoIGo, TurnsOnTheCycle) {
    struct Case {
        float from, to;
        int turn;
    };
    const Case cases[] = {
        {270, 225, -44}, {0, 180, -179}, {10, 100, 90}, {350, 10, 20}, {10, 350, -19},
        {-90, 0, 90},    {720, 45, 45},  {45, 45, 0},   {0, 179, 179},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.turn, c_MyApp::m_WhichWayDoIGo(c.from, c.to, 0, 359))
            << c.from << " -> " << c.to;
    }
}

TEST_F(LevelGenTest, SolvedFacingOfTheExample) {
    EmptyBoard();
    Source(-128, 240, 90);
    AddMirror(1, 320, 240, 0);
    Mirror(1)[rec::EXIT_DIR] = 180;
    EXPECT_EQ(45, app->p_SolvedFacing(1));
}

TEST_F(LevelGenTest, MirrorCountsByLevel) {
    std::vector<int> seen(9, 0);
    for (int game = 0; game < 12; ++game) {
        NewGame(2, 7000 + 977 * game);
        EXPECT_EQ(4, Var(pv::MIRROR_COUNT)) << "level 1";
        for (int level = 2; level <= 8; ++level) {
            NextLevel();
            const int count = static_cast<int>(Var(pv::MIRROR_COUNT));
            EXPECT_GE(count, 4);
            EXPECT_LE(count, std::min(level + 3, 8)) << "level " << level;
            if (level >= 5) seen[count] += 1;
        }
    }
    for (int count = 4; count <= 8; ++count)
        EXPECT_GT(seen[count], 0) << count << " mirrors from level 5 on";
}

TEST_F(LevelGenTest, TargetCountsByDifficultyAndLevel) {
    NewGame(1, 12345);
    EXPECT_EQ(7, Targets()) << "Easy level 1";
    NewGame(3, 23456);
    for (int level = 2; level <= 8; ++level) NextLevel();
    EXPECT_EQ(8, Var(pv::LEVEL));
    EXPECT_EQ(26, Targets()) << "Hard level 8";
}

TEST_F(LevelGenTest, FirstTitlePerDifficulty) {
    const char* titles[] = {"Reflectology", "Happy Beaming", "Chirpy Chirpy Cheap Mirror"};
    for (int difficulty = 1; difficulty <= 3; ++difficulty) {
        NewGame(difficulty, 4000);
        EXPECT_TRUE(app->m_LevelTitle == String(titles[difficulty - 1])) << difficulty;
    }
}

TEST_F(LevelGenTest, NewGameResetsTheRun) {
    app->m_Score = 99;
    app->m_RunOver = 1;
    app->m_GameOverReason = 2;
    app->m_GameOverTimer = 50;
    app->m_Paused = 1;
    app->m_Difficulty = 2;
    app->p_LoadGame();
    EXPECT_EQ(MODE_PLAY, app->m_Mode);
    EXPECT_EQ(0, app->m_Score);
    EXPECT_EQ(0, app->m_RunOver);
    EXPECT_EQ(0, app->m_GameOverReason);
    EXPECT_EQ(0, app->m_GameOverTimer);
    EXPECT_EQ(0, app->m_Paused);
    EXPECT_EQ(1, Var(pv::LEVEL));
    EXPECT_EQ(1, Var(pv::BUILDING));
    EXPECT_EQ(1, Var(pv::PLACING_MIRROR));
    EXPECT_EQ(300, Var(pv::NEXT_BEEP));
    EXPECT_TRUE(app->m_TuneName == String("fish"));
}

// Every generated chain keeps its mirrors inside the margins and apart, turns the beam by
// 180 + 10c (|c| 3..8) at each mirror unless re-aimed, and scrambles by multiples of 5 degrees.
TEST_F(LevelGenTest, ChainGeometry) {
    int turnsChecked = 0;
    for (int game = 0; game < 20; ++game) {
        NewGame(1 + game % 3, 1000 + 4111 * game);
        for (int level = 1; level <= 5; ++level) {
            if (level > 1) NextLevel();
            const int count = static_cast<int>(Var(pv::MIRROR_COUNT));
            for (int k = 1; k <= count; ++k) {
                const float* m = Mirror(k);
                EXPECT_GE(m[rec::X], 64);
                EXPECT_LE(m[rec::X], 640 - 64);
                EXPECT_GE(m[rec::Y], 64);
                EXPECT_LE(m[rec::Y], 480 - 64);
                for (int j = 1; j < k; ++j) {
                    const bool close = std::fabs(m[rec::X] - Mirror(j)[rec::X]) < 48 &&
                                       std::fabs(m[rec::Y] - Mirror(j)[rec::Y]) < 48;
                    EXPECT_FALSE(close) << "mirrors " << j << " and " << k;
                }
                const float scramble = m[rec::FACING] - app->p_SolvedFacing(k);
                EXPECT_EQ(0, std::fmod(scramble, 5.0f));
                EXPECT_LE(std::fabs(scramble), 225);
                const float turn = m[rec::EXIT_DIR] - Mirror(k - 1)[rec::EXIT_DIR] - 180;
                const int c = static_cast<int>(turn / 10);
                if (turn == 10 * c && std::abs(c) >= 3 && std::abs(c) <= 8) ++turnsChecked;
            }
        }
    }
    EXPECT_GT(turnsChecked, 200);  // re-aims are rare: nearly every turn follows the rule
}

TEST_F(LevelGenTest, TargetsAndPlayerKeepTheirDistance) {
    for (int game = 0; game < 10; ++game) {
        NewGame(3, 2500 + 313 * game);
        for (int level = 1; level <= 4; ++level) {
            if (level > 1) NextLevel();
            for (int i = 0; i <= obj::LAST_RECORD; ++i) {
                const float* o = Object(i);
                if (o[obj::KIND] != obj::KIND_TARGET) continue;
                EXPECT_EQ(0, std::fmod(o[obj::X], 12.0f));
                EXPECT_GE(o[obj::X], 36);
                EXPECT_GE(o[obj::Y], 36);
                EXPECT_EQ(0, o[obj::HEAT]);
                for (int j = 0; j < i; ++j) {
                    const float* p = Object(j);
                    if (p[obj::KIND] != obj::KIND_TARGET) continue;
                    EXPECT_FALSE(std::fabs(o[obj::X] - p[obj::X]) <= 24 &&
                                 std::fabs(o[obj::Y] - p[obj::Y]) <= 24);
                }
            }
            EXPECT_EQ(448, Var(pv::PLAYER_Y));
            for (int k = 1; k <= Var(pv::MIRROR_COUNT); ++k) {
                const bool close = std::fabs(Var(pv::PLAYER_X) - Mirror(k)[rec::X]) < 32 &&
                                   std::fabs(448 - Mirror(k)[rec::Y]) < 32;
                EXPECT_FALSE(close);
            }
        }
    }
}

TEST_F(LevelGenTest, BuildingTakesAtLeastOneUpdatePerMirror) {
    for (int game = 0; game < 10; ++game) {
        host.SetTimeMs(800 + 1703 * game);
        app->m_Difficulty = 2;
        app->p_LoadGame();
        for (int level = 1; level <= 6; ++level) {
            if (level > 1) {
                host.AdvanceMs(60000);
                app->p_Lev_Start();
            }
            int updates = 0;
            while (Var(pv::BUILDING) == 1 && updates < 100000) {
                app->p_Lev_Mirrors();
                ++updates;
            }
            EXPECT_GE(updates, Var(pv::MIRROR_COUNT));
        }
    }
}

TEST_F(LevelGenTest, GiveUpRestartsTheChainOnAClearedGrid) {
    NewGame(2, 9000);
    app->p_Lev_Start();
    app->p_Lev_Mirrors();  // mirror 1 placed
    ASSERT_EQ(2, Var(pv::PLACING_MIRROR));
    std::fill_n(app->m_Grid.Data(), 640 * 70, 1.0f);  // every cell taken: no attempt can succeed
    app->p_Lev_Mirrors();
    EXPECT_EQ(1, Var(pv::PLACING_MIRROR)) << "251 failed attempts give up";
    EXPECT_EQ(1, Var(pv::BUILDING));

    app->p_Lev_Mirrors();  // a fresh chain from the source
    EXPECT_EQ(2, Var(pv::PLACING_MIRROR));
    int taken = 0;
    for (int i = 0; i < 640 * 65; ++i) taken += app->m_Grid[i] != 0;
    EXPECT_GT(taken, 0) << "the new first leg is marked";
    EXPECT_LT(taken, 640) << "the rest of the grid was cleared";
    EXPECT_EQ(1, app->m_Grid[640 * 69]) << "rows past 64 are not part of the partial clear";
}

// Each level starts its chain on a clear grid, so legs and targets of earlier levels never
// crowd out a later level's targets.
TEST_F(LevelGenTest, LaterLevelsStartOnAClearGrid) {
    NewGame(3, 777);
    for (int level = 2; level <= 15; ++level) {
        host.AdvanceMs(60000);
        app->p_Lev_Start();
        int taken = 0;
        for (int i = 0; i < 640 * 65; ++i) taken += app->m_Grid[i] != 0;
        EXPECT_EQ(0, taken) << "level " << level;
        BuildLevel();
        for (int i = 0; i <= obj::LAST_RECORD; ++i) {
            const float* o = Object(i);
            if (o[obj::KIND] != obj::KIND_TARGET) continue;
            const int gx = static_cast<int>(o[obj::X] / 12);
            const int gy = static_cast<int>(o[obj::Y] / 12);
            int around = 0;
            for (int y = gy - 2; y <= gy + 2; ++y) {
                for (int x = gx - 2; x <= gx + 2; ++x) around += app->m_Grid[x + 640 * y] != 0;
            }
            EXPECT_EQ(1, around) << "target " << i << " of level " << level
                                 << " sits on a clear area";
        }
    }
}

TEST_F(LevelGenTest, SameClockSameLevel) {
    NewGame(2, 31337);
    NextLevel();
    std::vector<float> first(app->m_Vars.Data(), app->m_Vars.Data() + c_MyApp::VARS_LEN);
    std::vector<float> objects(app->m_Objects.Data(), app->m_Objects.Data() + c_MyApp::OBJECTS_LEN);
    NewGame(2, 31337);
    NextLevel();
    EXPECT_EQ(first,
              std::vector<float>(app->m_Vars.Data(), app->m_Vars.Data() + c_MyApp::VARS_LEN));
    EXPECT_EQ(objects, std::vector<float>(app->m_Objects.Data(),
                                          app->m_Objects.Data() + c_MyApp::OBJECTS_LEN));
    NewGame(2, 31338);
    NextLevel();
    EXPECT_NE(first,
              std::vector<float>(app->m_Vars.Data(), app->m_Vars.Data() + c_MyApp::VARS_LEN));
}

// Degrees become radians through the float D2R; the sine and cosine are then taken in double
// precision. The Normal game started at clock 16034 ms shows where that matters: its third leg
// leaves mirror 2 at (272, 350) re-aimed to -30 degrees. -30 * D2R is the float -0.52359879,
// a hair beyond -pi/6, so its double sine is -0.5000000126 and the leg's x = 272 + sin * t
// falls just short of a whole number at every even t. At t = 16 the point is
// (263.9999998, 336.14), which marks cell (21, 28); at t = 280 it is (131.9999965, 107.51),
// cell (10, 8), so cell (11, 8) stays free. (A single-precision sine rounds to exactly -0.5:
// x = 264 marks (22, 28) instead of (21, 28), and x = 132 marks (11, 8).) Target 7's first
// draw is cell (19, 30), whose 5 x 5 area reaches (21, 28): taken, so the target draws on and
// lands at cell (5, 24), that is (60, 288), not at (228, 360).
TEST_F(LevelGenTest, SinesInDoublePrecisionPlaceTheLevel) {
    NewGame(2, 16034);
    EXPECT_EQ(4, Var(pv::MIRROR_COUNT));
    EXPECT_EQ(272, Mirror(2)[rec::X]);
    EXPECT_EQ(350, Mirror(2)[rec::Y]);
    EXPECT_EQ(-30, Mirror(2)[rec::EXIT_DIR]) << "the third leg was re-aimed";
    EXPECT_EQ(131, Mirror(3)[rec::X]);
    EXPECT_EQ(106, Mirror(3)[rec::Y]);
    auto taken = [&](int gx, int gy) { return app->m_Grid[gx + 640 * gy] != 0; };
    EXPECT_TRUE(taken(21, 28));
    EXPECT_TRUE(taken(10, 8));
    EXPECT_FALSE(taken(11, 8));
    EXPECT_FALSE(taken(19, 30));
    EXPECT_EQ(obj::KIND_TARGET, Object(7)[obj::KIND]);
    EXPECT_EQ(60, Object(7)[obj::X]);
    EXPECT_EQ(288, Object(7)[obj::Y]);
}

// The caption stays centred for 44 updates, then slides left; once gone it starts the tune.
TEST_F(LevelGenTest, CaptionSlidesAndCuesTheTune) {
    NewGame(2, 5000);
    Var(pv::CAPTION_T) = 0;
    Var(pv::TIME_LEFT) = 10;
    auto rectX = [&]() {
        app->drawCount = 0;
        app->p_Caption();
        for (int i = 0; i < app->drawCount; i += c_MyApp::DR_SIZE) {
            if (app->drawList[i] == c_MyApp::KIND_RECT) return app->drawList[i + c_MyApp::DR_X];
        }
        return 1.0f;  // no rectangle recorded
    };
    for (int update = 0; update < 44; ++update) EXPECT_EQ(-32, rectX()) << update;
    EXPECT_EQ(7200, Var(pv::TIME_LEFT));
    EXPECT_EQ(1, Var(pv::TUNE_CUE));
    EXPECT_LT(rectX(), -32);  // update 45: the slide begins
    int updates = 45;
    while (rectX() != 1.0f && updates < 1000) ++updates;
    EXPECT_GT(updates, 130);
    EXPECT_LT(updates, 170);
    EXPECT_EQ(0, Var(pv::TUNE_CUE));
    EXPECT_TRUE(app->m_TuneName == String("Breaded"));
}

TEST_F(LevelGenTest, CaptionClockByDifficulty) {
    const float times[] = {9000, 7200, 5400};
    for (int difficulty = 1; difficulty <= 3; ++difficulty) {
        app->m_Difficulty = difficulty;
        Var(pv::CAPTION_T) = 0;
        app->p_Caption();
        EXPECT_EQ(times[difficulty - 1], Var(pv::TIME_LEFT));
    }
}

}  // namespace
