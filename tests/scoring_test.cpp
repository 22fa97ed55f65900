// Clock, scoring and progression inside the play update: the read-out, clock cues and the
// countdown, time-out, the level-clear bonus, skipping, and the lit-count and chain sounds.
#include <cmath>
#include <vector>

#include "game_fixture.h"
#include "input/input.h"

namespace {

class ScoringTest : public GameFixture {
protected:
    ScoringTest() : GameFixture(PlayOptions()) {}
    void SetUp() override {
        GameFixture::SetUp();
        EmptyBoard();
        AddObject(50, obj::KIND_TARGET, 600, 24);  // a target out of the beam's way
        app->m_Difficulty = 1;                     // Easy level 1: no bugs
        TakeSounds();
    }

    // Runs one play update and returns the effects it played.
    std::vector<int> Update() {
        app->p_Game();
        return TakeSounds();
    }
};

TEST_F(ScoringTest, ClockReadout) {
    struct Case {
        float timeLeft;
        const char* text;
    };
    const Case cases[] = {
        {7199, "2:00"}, {8999, "2:30"}, {5399, "1:30"}, {2700, "0:46"},
        {60, "0:02"},   {0, "0:01"},    {-1, "0:00"},   {-500, "0:00"},
    };
    for (const Case& c : cases) {
        Var(pv::TIME_LEFT) = c.timeLeft;
        EXPECT_TRUE(app->p_ClockText() == String(c.text)) << c.timeLeft;
    }
}

TEST_F(ScoringTest, CaptionHoldsTheFullTimeByDifficulty) {
    const float times[] = {9000, 7200, 5400};
    for (int difficulty = 1; difficulty <= 3; ++difficulty) {
        app->m_Difficulty = difficulty;
        Var(pv::CAPTION_T) = 0;
        for (int i = 0; i < 30; ++i) Update();
        EXPECT_EQ(times[difficulty - 1], Var(pv::TIME_LEFT)) << "refilled while the caption shows";
    }
}

TEST_F(ScoringTest, CountdownCuesAndTimeOut) {
    Var(pv::TIME_LEFT) = 310;
    std::vector<float> beeps;
    bool timeOutSeen = false;
    while (Var(pv::TIME_LEFT) > -15) {
        const std::vector<int> sounds = Update();
        for (int i = 0; i < CountOf(sounds, 6); ++i) beeps.push_back(Var(pv::TIME_LEFT));
        if (CountOf(sounds, 9) > 0) {
            EXPECT_EQ(-1, Var(pv::TIME_LEFT));
            EXPECT_EQ(1, audio->musicStops);
            EXPECT_EQ(0, app->m_MusicOn);
            timeOutSeen = true;
        }
        if (Var(pv::TIME_LEFT) < 0) {
            EXPECT_EQ(1, app->m_RunOver) << "in the same update";
            EXPECT_EQ(2, app->m_GameOverReason);
        } else {
            EXPECT_EQ(0, app->m_RunOver);
        }
    }
    EXPECT_TRUE(timeOutSeen);
    EXPECT_EQ((std::vector<float>{299, 239, 179, 119, 59, -1}), beeps);
}

TEST_F(ScoringTest, ThirtyAndTenSecondCues) {
    for (float start : {1802.0f, 602.0f}) {
        Var(pv::TIME_LEFT) = start;
        EXPECT_EQ(0, CountOf(Update(), 6));
        EXPECT_EQ(1, CountOf(Update(), 6)) << "at " << start - 2;
        EXPECT_EQ(0, CountOf(Update(), 6));
    }
}

TEST_F(ScoringTest, HiddenHudStillRunsTheClock) {
    app->m_HideHud = 1;
    Var(pv::TIME_LEFT) = 0;
    Update();
    EXPECT_EQ(1, app->m_RunOver);
}

// The read-out's glyphs: the font's records on its line (the score and the next-place line lie
// on other lines).
std::vector<DrawRecord> ReadoutGlyphs(const c_MyApp* app) {
    std::vector<DrawRecord> glyphs;
    for (const DrawRecord& r : ReadRecords(app)) {
        const bool onItsLine = std::fabs(r.y - 16) < 0.5f && r.x > vx_Game_jscrw / 2;
        if (r.kind == app->currentFont && onItsLine) glyphs.push_back(r);
    }
    return glyphs;
}

// The middle of the read-out's ink, in x: the glyphs are recorded at their pens, and a glyph's
// ink, one advance wide, ends at its pen. p_Text lays the glyphs out on whole units, so at a size
// between two whole ones a centred line can sit up to 2 units off its point.
float InkMiddle(c_MyApp* app, const std::vector<DrawRecord>& glyphs) {
    const int advance = app->p_FontMetric(app->currentFont, c_MyApp::FONT_METRIC_WIDTH);
    return (glyphs.front().x + glyphs.back().x) / 2 - advance * glyphs.front().sx / 2;
}

// The read-out pulses with every clock beep, from the same decision: the beeps and the pulse
// starts fall on the same updates, whether the effects are heard or not and whether the
// read-out is drawn or hidden.
TEST_F(ScoringTest, ReadoutPulsesWithEveryClockCue) {
    struct Case {
        int sfxLevel;
        int hideHud;
        bool heard;
    };
    const Case cases[] = {{0, 0, true}, {c_MyApp::SOUND_LEVEL_OFF, 0, false}, {0, 1, true}};
    const std::vector<float> cueTimes = {1800, 600, 299, 239, 179, 119, 59, -1};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "effects level " << c.sfxLevel << ", hud " << c.hideHud);
        app->m_Settings[c_MyApp::SETTING_SFX_LEVEL] = c.sfxLevel;
        app->m_HideHud = c.hideHud;
        app->m_ClockPulse = 0;
        app->m_RunOver = 0;
        Var(pv::TIME_LEFT) = 1805;
        Var(pv::NEXT_BEEP) = 300;
        std::vector<float> pulses, beeps;
        while (Var(pv::TIME_LEFT) > -12) {
            const int beeped = CountOf(Update(), c_MyApp::SOUND_CLOCK_BEEP);
            if (beeped > 0) beeps.push_back(Var(pv::TIME_LEFT));
            if (app->m_ClockPulse != c_MyApp::CLOCK_PULSE_UPDATES) continue;
            pulses.push_back(Var(pv::TIME_LEFT));
            EXPECT_EQ(c.hideHud == 0, !ReadoutGlyphs(app).empty()) << "hidden: nothing drawn";
        }
        EXPECT_EQ(cueTimes, pulses);
        EXPECT_EQ(c.heard ? cueTimes : std::vector<float>{}, beeps);
    }
}

// At a cue the read-out is drawn at scale 3 in yellow, then shrinks and whitens every update
// back to scale 2 and white a third of a second later; its text and its centre never move.
TEST_F(ScoringTest, PulsedReadoutGrowsYellowAndEasesBack) {
    Var(pv::TIME_LEFT) = 602;
    Update();
    const std::vector<DrawRecord> rest = ReadoutGlyphs(app);
    ASSERT_EQ(4u, rest.size()) << "0:11";
    EXPECT_EQ(2, rest[0].sx);
    EXPECT_EQ(255, rest[0].blue);

    EXPECT_EQ(1, CountOf(Update(), c_MyApp::SOUND_CLOCK_BEEP));
    std::vector<DrawRecord> glyphs = ReadoutGlyphs(app);
    ASSERT_EQ(rest.size(), glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_EQ(rest[i].frame, glyphs[i].frame) << "the same text";
        EXPECT_EQ(3, glyphs[i].sx);
        EXPECT_EQ(3, glyphs[i].sy);
        EXPECT_EQ(255, glyphs[i].red);
        EXPECT_EQ(230, glyphs[i].green);
        EXPECT_EQ(60, glyphs[i].blue);
        EXPECT_EQ(1, glyphs[i].alpha);
    }
    EXPECT_EQ(vx_Game_jscrw - 48, InkMiddle(app, rest)) << "centred 48 units left of the edge";
    EXPECT_EQ(InkMiddle(app, rest), InkMiddle(app, glyphs)) << "centred where it was";

    float scale = glyphs[0].sx;
    float blue = glyphs[0].blue;
    for (int update = 1; update < c_MyApp::CLOCK_PULSE_UPDATES; ++update) {
        Update();
        glyphs = ReadoutGlyphs(app);
        ASSERT_EQ(rest.size(), glyphs.size());
        EXPECT_LT(glyphs[0].sx, scale) << "update " << update;
        EXPECT_GT(glyphs[0].sx, 2) << "update " << update;
        EXPECT_GT(glyphs[0].blue, blue) << "update " << update;
        EXPECT_NEAR(InkMiddle(app, rest), InkMiddle(app, glyphs), 2) << "update " << update;
        scale = glyphs[0].sx;
        blue = glyphs[0].blue;
    }
    Update();
    glyphs = ReadoutGlyphs(app);
    ASSERT_EQ(rest.size(), glyphs.size());
    EXPECT_EQ(2, glyphs[0].sx) << "at rest a third of a second after the cue";
    EXPECT_EQ(255, glyphs[0].green);
    EXPECT_EQ(255, glyphs[0].blue);
}

// With no target left the celebration begins one update later; 121 updates into it the
// remaining time is banked and the next level starts.
TEST_F(ScoringTest, ClearBanksTheTimeLeft) {
    Object(50)[obj::KIND] = obj::KIND_FREE;
    Var(pv::TIME_LEFT) = 2701;
    app->m_Score = 40;
    app->m_MusicOn = 1;
    Update();  // the previous update's count still shows a target
    EXPECT_EQ(0, Var(pv::CLEAR_TIMER));
    EXPECT_EQ(1, CountOf(Update(), 10)) << "sound 10 as the clear begins";
    EXPECT_EQ(1, Var(pv::CLEAR_TIMER));
    EXPECT_EQ(0, app->m_MusicOn);
    const float left = Var(pv::TIME_LEFT);
    EXPECT_EQ(2700, left);
    for (int i = 0; i < 119; ++i) Update();
    EXPECT_EQ(120, Var(pv::CLEAR_TIMER));
    EXPECT_EQ(40, app->m_Score);
    EXPECT_EQ(left, Var(pv::TIME_LEFT)) << "the clock stands during the celebration";
    Update();
    EXPECT_EQ(40 + 2700, app->m_Score);
    EXPECT_EQ(2, Var(pv::LEVEL));
    EXPECT_EQ(1, Var(pv::BUILDING));
    EXPECT_EQ(0, Var(pv::CLEAR_TIMER));
}

TEST_F(ScoringTest, ClearAtAClockCueRepeatsTheBeep) {
    Object(50)[obj::KIND] = obj::KIND_FREE;
    Var(pv::TIME_LEFT) = 1801;
    Update();
    Update();  // cleared: the clock stands at 1800
    ASSERT_EQ(1800, Var(pv::TIME_LEFT));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(1, CountOf(Update(), 6));
}

TEST_F(ScoringTest, SkipKeepsTheScoreAndRaisesTheLevel) {
    app->m_Score = 123;
    host.KeyDown(KEY_V);
    Update();
    host.KeyUp(KEY_V);
    EXPECT_EQ(123, app->m_Score);
    EXPECT_EQ(2, Var(pv::LEVEL));
    EXPECT_EQ(1, Var(pv::BUILDING));
}

// The skip key on real levels (an Easy game from the menu; a level builds in a few updates): a
// tap skips exactly one level however long it lasts, and a key held on skips again only after a
// pause, as a key repeats.
class SkipKeyTest : public GameFixture {
protected:
    SkipKeyTest() : GameFixture(PlayOptions()) {}
    float Level() { return app->m_Vars[pv::LEVEL]; }
    void RunUntilBuilt() {
        for (int i = 0; i < 600 && app->m_Vars[pv::BUILDING] != 0; ++i) host.Step();
        ASSERT_EQ(0, app->m_Vars[pv::BUILDING]);
    }
};

TEST_F(SkipKeyTest, EachTapSkipsOneLevelAndAHeldKeyRepeats) {
    StartGame(0);
    ASSERT_EQ(1, Level());
    for (int updates : {3, 6, 9, 15}) {
        SCOPED_TRACE(testing::Message() << "a tap of " << updates << " updates");
        const float before = Level();
        host.KeyDown(KEY_V);
        host.Step(updates);
        host.KeyUp(KEY_V);
        host.Step();
        RunUntilBuilt();
        host.Step(30);
        EXPECT_EQ(before + 1, Level());
    }
    const float before = Level();
    host.KeyDown(KEY_V);
    host.Step(4 * 60);
    host.KeyUp(KEY_V);
    EXPECT_GT(Level(), before + 1) << "a key held for 4 s skips again and again";
    EXPECT_LT(Level(), before + 9) << "but not as fast as the levels build";
}

// Once the clock has run out, play goes on under the game-over overlay but the run is over:
// holding the skip key, a bug zapped by the beam, a bug squashed by the player, a target
// bursting and a celebration that runs its course change neither the score nor the level, the
// clock is never refilled, and the score filed on the way back to the menu is the score at the
// time-out.
TEST_F(ScoringTest, FinishedRunKeepsItsScoreAndLevel) {
    app->m_Score = 50;
    Var(pv::TIME_LEFT) = 0;
    host.Step();
    ASSERT_EQ(1, app->m_RunOver);
    const float timeOut = Var(pv::TIME_LEFT);
    ASSERT_EQ(-1, timeOut);

    AddObject(10, obj::KIND_BUG, 200, 240);                              // in the beam
    AddObject(11, obj::KIND_BUG, Var(pv::PLAYER_X), Var(pv::PLAYER_Y));  // under the player
    Object(50)[obj::HEAT] = 1000;                                        // bursts at once
    AddObject(49, obj::KIND_TARGET, 24, 120);  // one target stays: no celebration yet
    host.KeyDown(KEY_V);
    for (int update = 1; update <= 10; ++update) {
        host.Step();
        EXPECT_EQ(50, app->m_Score) << "update " << update;
        EXPECT_EQ(1, Var(pv::LEVEL)) << "update " << update;
        EXPECT_EQ(0, Var(pv::BUILDING)) << "update " << update;
        EXPECT_EQ(timeOut - update, Var(pv::TIME_LEFT)) << "the clock runs on, never refilled";
    }
    host.KeyUp(KEY_V);
    EXPECT_EQ(obj::KIND_DEAD_BUG, Object(10)[obj::KIND]) << "zapped";
    EXPECT_EQ(obj::KIND_DEAD_BUG, Object(11)[obj::KIND]) << "squashed";
    EXPECT_EQ(obj::KIND_FREE, Object(50)[obj::KIND]) << "burst";

    Object(49)[obj::KIND] = obj::KIND_FREE;
    Var(pv::CLEAR_TIMER) = 120;  // no target left: the celebration ends in the second update
    for (int update = 0; update < 5; ++update) host.Step();
    EXPECT_GT(Var(pv::CLEAR_TIMER), 120);
    EXPECT_EQ(50, app->m_Score) << "no time bonus";
    EXPECT_EQ(1, Var(pv::LEVEL));

    const int filedAt = app->p_LastIndex(0);  // the run's difficulty; the menu then takes its own
    for (int update = 0; update < 100 && app->m_Mode != MODE_MENU; ++update) host.Step();
    ASSERT_EQ(MODE_MENU, app->m_Mode);
    EXPECT_EQ(50, app->m_Scores[filedAt]) << "the score filed";
}

// One mirror in the beam: lit, then the whole chain, then broken and mended again.
TEST_F(ScoringTest, LitAndChainSounds) {
    AddMirror(1, 320, 240, 45);
    std::vector<std::vector<int>> updates;
    for (int i = 0; i < 3; ++i) updates.push_back(Update());
    Mirror(1)[rec::FACING] = 225;  // its back: the chain breaks
    for (int i = 0; i < 3; ++i) updates.push_back(Update());
    Mirror(1)[rec::FACING] = 45;
    for (int i = 0; i < 3; ++i) updates.push_back(Update());

    const int expectMore[] = {1, 0, 0, 0, 0, 0, 1, 0, 0};
    const int expectFewer[] = {0, 0, 0, 1, 0, 0, 0, 0, 0};
    const int expectChain[] = {0, 1, 0, 0, 0, 0, 0, 1, 0};
    for (size_t i = 0; i < updates.size(); ++i) {
        EXPECT_EQ(expectMore[i], CountOf(updates[i], 1)) << "update " << i;
        EXPECT_EQ(expectFewer[i], CountOf(updates[i], 2)) << "update " << i;
        EXPECT_EQ(expectChain[i], CountOf(updates[i], 7)) << "update " << i;
    }
}

}  // namespace
