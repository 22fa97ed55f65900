// Game over and high scores: place names, the overlay's words and "New Highscore" notice,
// filing into the best and last lists, and the next-place line shown during play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"

namespace {

// Drives the game's own score and game-over code directly, then reads the outcome from m_Scores or
// from the text left in the draw list. The two drawing helpers clear the list with p_CLS2D first,
// so words from an earlier call can't satisfy a later check.
class GameOverTest : public GameFixture {
protected:
    GameOverTest() : GameFixture(MenuOptions()) {}
    // Best list of the current difficulty (Normal after start-up).
    void SetBest(const std::vector<int>& best) {
        // Writes all ten entries and pads a short list with 0, so nothing from an earlier SetBest
        // survives.
        for (int i = 0; i < 10; ++i)
            app->m_Scores[app->p_BestIndex(i)] = i < static_cast<int>(best.size()) ? best[i] : 0;
    }
    std::vector<int> Best() {
        std::vector<int> v;
        for (int i = 0; i < 10; ++i) v.push_back(app->m_Scores[app->p_BestIndex(i)]);
        return v;
    }
    std::vector<int> Last() {
        std::vector<int> v;
        for (int i = 0; i < 10; ++i) v.push_back(app->m_Scores[app->p_LastIndex(i)]);
        return v;
    }
    // One overlay frame of a finished run, `t` frames into the sequence, recorded alone.
    std::string OverlayText(int reason, int t) {
        // Sets the mode, run flag, reason and timer on each call, because p_GameOver changes the
        // timer and can change the mode.
        app->m_Mode = MODE_PLAY;
        app->m_RunOver = 1;
        app->m_GameOverReason = reason;
        app->m_GameOverTimer = t;
        app->p_CLS2D();
        app->p_GameOver();
        return DrawnText();
    }
    // Each call also runs one easing step, so reading the text can move m_ShownScore.
    std::string ScoreLines() {
        app->p_CLS2D();
        app->p_ScoreDisplay();
        return DrawnText();
    }
};

// Full, descending and 100 apart: a score such as 850 falls between two entries, while 800 ties
// with one.
const std::vector<int> kTenScores = {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};

TEST_F(GameOverTest, PlaceNames) {
    // 11 to 13 take "th" although 21 to 23 take "st", "nd" and "rd". Names run from 1 to 30; 0,
    // 31, -1 and 101 give an empty string.
    const std::pair<int, const char*> cases[] = {
        {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {10, "10th"}, {11, "11th"},
        {12, "12th"}, {13, "13th"}, {20, "20th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"},
        {24, "24th"}, {30, "30th"}, {0, ""},      {31, ""},     {-1, ""},     {101, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.second, app->p_Nth(c.first).ToUtf8()) << c.first;
}

TEST_F(GameOverTest, MyPlaceTakesTheFirstEntryTheScoreReaches) {
    SetBest(kTenScores);
    // 999 misses 1000 but reaches 900, hence 2nd. 100 equals the tenth entry and counts as
    // reaching it, while 99 reaches none.
    const std::pair<int, const char*> cases[] = {
        {5000, "1st!"}, {1000, "1st!"}, {999, "2nd"}, {100, "10th"}, {99, ""},
    };
    for (const auto& c : cases) {
        app->m_Score = c.first;
        EXPECT_EQ(c.second, app->p_MyNth().ToUtf8()) << c.first;
    }
    SetBest({});
    app->m_Score = 0;
    EXPECT_EQ("1st!", app->p_MyNth().ToUtf8()) << "an empty table";
}

TEST_F(GameOverTest, OverlayWordsFollowTheReason) {
    EXPECT_TRUE(Contains(OverlayText(2, 30), "Outof")) << DrawnText();
    // Drew looks at the frame the preceding OverlayText call left, so the order of these pairs
    // matters.
    EXPECT_TRUE(Drew("Time"));
    EXPECT_TRUE(Contains(OverlayText(-1, 30), "Quit"));
    EXPECT_TRUE(Drew("Game"));
    EXPECT_TRUE(Contains(OverlayText(0, 30), "GAME"));
    EXPECT_TRUE(Drew("OVER"));
    EXPECT_EQ("", OverlayText(2, 0)) << "nothing is drawn before the first frame";
}

// The notice accepts a tie, but filing puts a score below its equals. A second 100 would therefore
// land eleventh, off the end of the best list.
TEST_F(GameOverTest, ScoreEqualToTheTenthShowsTenthButIsFiledOnlyAsLast) {
    SetBest(kTenScores);
    app->m_Score = 100;
    std::string text = OverlayText(2, 40);
    EXPECT_TRUE(Contains(text, "NewHighscore10th")) << text;
    app->p_LoadMenu();
    EXPECT_EQ(kTenScores, Best());
    EXPECT_EQ(100, Last()[0]);
}

TEST_F(GameOverTest, ZeroOnAnEmptyTableIsFirst) {
    SetBest({});
    app->m_Score = 0;
    EXPECT_TRUE(Contains(OverlayText(-1, 40), "NewHighscore1st!"));
    app->m_Score = 0;
    SetBest(kTenScores);
    EXPECT_FALSE(Contains(OverlayText(-1, 40), "NewHighscore"));
}

TEST_F(GameOverTest, FilingInsertsBelowEqualEntriesAndAlwaysTakesTheLastList) {
    SetBest(kTenScores);
    // Distinct values 1 to 10 make the shift visible: the 10 drops out when 800 goes in front, and
    // the 9 when 50 follows.
    for (int i = 0; i < 10; ++i) app->m_Scores[app->p_LastIndex(i)] = i + 1;
    app->m_Score = 800;
    app->p_LoadMenu();
    EXPECT_EQ(std::vector<int>({1000, 900, 800, 800, 700, 600, 500, 400, 300, 200}), Best());
    EXPECT_EQ(std::vector<int>({800, 1, 2, 3, 4, 5, 6, 7, 8, 9}), Last());
    app->m_Score = 50;
    app->p_LoadMenu();
    EXPECT_EQ(200, Best()[9]) << "a score that beats nothing is not filed";
    EXPECT_EQ(std::vector<int>({50, 800, 1, 2, 3, 4, 5, 6, 7, 8}), Last());
}

TEST_F(GameOverTest, FilingUsesTheRunsDifficultyAndSaves) {
    app->m_Difficulty = 3;
    app->m_Score = 77;
    app->p_LoadMenu();
    // For difficulty 3 the best block starts at 20 and the last block at 50; slot 10 belongs to
    // another difficulty's best list and must stay 0.
    EXPECT_EQ(77, app->m_Scores[20]);
    EXPECT_EQ(77, app->m_Scores[50]);
    EXPECT_EQ(0, app->m_Scores[10]);
    std::vector<std::string> fields = SplitFields(ReadStateFile());
    ASSERT_EQ(204u, fields.size());
    // The index works out as 35 + 42 = 77, which equals the score by coincidence.
    EXPECT_EQ("77", fields[35 + 2 * 21]) << "best(2, 0) in the state file";
}

TEST_F(GameOverTest, NextPlaceLineWalksPastEmptyEntries) {
    struct Case {
        std::vector<int> best;
        int score;
        const char* line;
    };
    // 850 lies below 900, so the line names 2nd with 900 to reach. With {500, 300} a score of 100
    // passes the eight zero entries and names 2nd with 300. At or above the top entry it stays at
    // 1st.
    const Case cases[] = {
        {{}, 0, "1st00000000"},
        {kTenScores, 50, "11th00000100"},
        {kTenScores, 150, "9th00000200"},
        {kTenScores, 850, "2nd00000900"},
        {kTenScores, 1000, "1st00001000"},
        {kTenScores, 5000, "1st00001000"},
        {{500, 300}, 100, "2nd00000300"},
    };
    for (const Case& c : cases) {
        SetBest(c.best);
        app->m_Score = c.score;
        // Equal values leave no easing to do, so the case starts settled.
        app->m_ShownScore = c.score;
        std::string text = ScoreLines();
        EXPECT_NE(std::string::npos, text.find(c.line)) << c.score << ": " << text;
    }
}

TEST_F(GameOverTest, ShownScoreEasesTowardTheScore) {
    app->m_ShownScore = 0;
    app->m_Score = 120;
    // One step covers 20 of the 120 points; from 116 the gap is 4, small enough to close at once.
    ScoreLines();
    EXPECT_EQ(20, app->m_ShownScore);
    app->m_ShownScore = 116;
    ScoreLines();
    EXPECT_EQ(120, app->m_ShownScore) << "within 6 it snaps";
    app->m_HideHud = 1;
    app->m_Score = 500;
    EXPECT_EQ("", ScoreLines());
    EXPECT_GT(app->m_ShownScore, 120) << "the easing runs with the read-out hidden";
}

TEST_F(GameOverTest, SequenceEndsInTheMenuAndFadesOut) {
    app->m_Mode = MODE_PLAY;
    app->m_RunOver = 1;
    app->m_GameOverReason = 2;
    app->m_GameOverTimer = 0;
    // 89 calls stay in play mode and the 90th switches it, leaving the timer at 75 for the fade.
    for (int i = 0; i < 89; ++i) app->p_GameOver();
    EXPECT_EQ(MODE_PLAY, app->m_Mode);
    app->p_GameOver();
    EXPECT_EQ(MODE_RETURN_TO_MENU, app->m_Mode);
    EXPECT_EQ(75, app->m_GameOverTimer);
    app->m_Mode = MODE_MENU;
    app->p_GameOver();
    EXPECT_EQ(73, app->m_GameOverTimer);
    EXPECT_EQ(1, app->m_KeyLatch) << "the menu takes no input under the overlay";
    // At 2 a call, 73 runs out after 37 calls; the other three check that the timer stops at 0.
    for (int i = 0; i < 40; ++i) app->p_GameOver();
    EXPECT_EQ(0, app->m_GameOverTimer);
}

}  // namespace
