// Title menu through the headless host with scripted keys: wheel repeat, focus, fire and
// activation, Back, the description and score-list layout rules, and the credits roll.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game_fixture.h"

namespace {

// Each test sets the menu fields of app directly, feeds keys or a pad to host, steps a counted
// number of updates and then compares fields, sounds and drawn text. An update has to run before
// an input or a changed field shows in the results. Sounds pile up until TakeSounds empties the
// list, so SetUp drains it and the exact sound lists below start from nothing. The screen size
// lives in globals that outlast a test, which is why TearDown puts 640 x 480 back before the base
// class cleans up.
class MenuTest : public GameFixture {
protected:
    MenuTest() : GameFixture(MenuOptions()) {}
    void SetUp() override {
        GameFixture::SetUp();
        host.Step(40);  // past the slide-in
        TakeSounds();
    }
    void TearDown() override {
        vx_Game_jscrw = 640;
        vx_Game_jscrh = 480;
        GameFixture::TearDown();
    }
};

TEST_F(MenuTest, HeldDownMovesAtOnceAndAgain31UpdatesLater) {
    app->m_MenuSel = 0;
    host.KeyDown(KEY_DOWN);
    host.Step();
    EXPECT_EQ(1, app->m_MenuSel);
    EXPECT_EQ(std::vector<int>({c_MyApp::SOUND_TICK}), TakeSounds());
    // These are updates 2 to 31 of the hold; the step after them is number 32, 31 after the first
    // move.
    host.Step(30);
    EXPECT_EQ(1, app->m_MenuSel);
    host.Step();
    EXPECT_EQ(2, app->m_MenuSel);
    // The difficulty counts from 1, so item 2 is difficulty 3.
    EXPECT_EQ(3, app->m_Difficulty);
    EXPECT_FLOAT_EQ(-64, app->m_WheelTarget);
    // Long enough for another repeat to come due, so the selection has to be held at the end of
    // the list.
    host.Step(60);
    EXPECT_EQ(2, app->m_MenuSel) << "Hard is the last item";
    host.KeyUp(KEY_DOWN);
}

TEST_F(MenuTest, UpOnEasyDoesNothing) {
    app->m_MenuSel = 0;
    app->m_WheelTarget = 0;
    // 40 updates cover the first move and the repeat at update 32.
    Hold(KEY_UP, 40);
    EXPECT_EQ(0, app->m_MenuSel);
    EXPECT_FLOAT_EQ(0, app->m_WheelTarget);
    EXPECT_TRUE(TakeSounds().empty());
}

TEST_F(MenuTest, LeftAndRightMoveFocusOncePerPressWithinRange) {
    // Each pair is a key and the focus expected after it. The second Left and the last Right push
    // against an end, so focus stays and no tick is expected.
    const std::vector<std::pair<int, int>> presses = {
        {KEY_LEFT, 0}, {KEY_LEFT, 0}, {KEY_RIGHT, 1}, {KEY_RIGHT, 2}, {KEY_RIGHT, 2}};
    for (const auto& press : presses) {
        int before = app->m_MenuFocus;
        // Ten updates of holding must still move the focus by one place at most.
        Hold(press.first, 10);
        EXPECT_EQ(press.second, app->m_MenuFocus);
        std::vector<int> tick = {c_MyApp::SOUND_TICK};
        EXPECT_EQ(before != press.second ? tick : std::vector<int>(), TakeSounds());
    }
}

TEST_F(MenuTest, FireOnTheHubOpensOptionsWithConfirmThenTick) {
    app->m_MenuFocus = 0;
    host.KeyDown(KEY_SPACE);
    host.Step();
    EXPECT_EQ(1, app->m_OptionsOpen);
    EXPECT_EQ(0, app->m_MenuFocus);
    EXPECT_EQ(std::vector<int>({c_MyApp::SOUND_CONFIRM, c_MyApp::SOUND_TICK}), TakeSounds());
}

TEST_F(MenuTest, FireOnTheWheelStartsAGameAtTheChosenDifficulty) {
    for (int item = 0; item < 3; ++item) {
        SCOPED_TRACE(item);
        app->m_MenuSel = item;
        // Starts from the other value, so the 0 checked below must have been written by the
        // keyboard start.
        app->m_ControlStyle = 1;
        host.KeyDown(KEY_SPACE);
        host.Step();
        EXPECT_EQ(MODE_LOAD_GAME, app->m_Mode);
        EXPECT_EQ(item + 1, app->m_Difficulty);
        EXPECT_EQ(0, app->m_ControlStyle) << "started from the keyboard";
        EXPECT_EQ(std::vector<int>({c_MyApp::SOUND_CONFIRM}), TakeSounds());
        app->m_Mode = MODE_MENU;  // back to the menu before the game loads
        // The key must be seen as up for an update, or the next item's KeyDown would not be a new
        // press.
        host.KeyUp(KEY_SPACE);
        host.Step();
    }
    host.SetJoystick(0, {0, 0}, {1});
    host.Step();
    EXPECT_EQ(MODE_LOAD_GAME, app->m_Mode);
    EXPECT_EQ(1, app->m_ControlStyle) << "started from a game pad";
}

// The death test re-runs the whole test in a fresh process (threadsafe style), so the audio
// device's threads are real there and the exit is checked like any program end.
TEST_F(MenuTest, BackEndsTheProgramAtOnceWithStatusZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child process. The empty pattern accepts any error output, so the
    // exit status decides.
    EXPECT_EXIT(
        {
            std::filesystem::remove_all(Folder());  // the child never destroys the fixture
            host.KeyDown(KEY_ESCAPE);
            host.Step();
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(MenuTest, BackWithTheCreditsOpenOnlyClosesThem) {
    app->m_CreditsOpen = 1;
    // Run first in a child, where ending the program shows up as a status, then here, because the
    // child's changes to app do not come back. Five held updates check that the Back which closes
    // the credits does not go on to end the program.
    auto pressBack = [&] {
        host.KeyDown(KEY_ESCAPE);
        host.Step(5);
        host.KeyUp(KEY_ESCAPE);
        host.Step();
    };
    EXPECT_EQ(VxHeadlessGame::STILL_RUNNING, VxHeadlessGame::RunInChild(pressBack).status);
    pressBack();
    EXPECT_EQ(0, app->m_CreditsOpen);
    EXPECT_EQ(MODE_MENU, app->m_Mode);
}

TEST_F(MenuTest, FireOnThePanelOpensTheCreditsAndFireClosesThem) {
    app->m_MenuFocus = 2;
    Press(KEY_SPACE);
    EXPECT_EQ(1, app->m_CreditsOpen);
    EXPECT_EQ(std::vector<int>({c_MyApp::SOUND_CONFIRM, c_MyApp::SOUND_TICK}), TakeSounds());
    Press(KEY_SPACE);
    EXPECT_EQ(0, app->m_CreditsOpen);
    EXPECT_EQ(std::vector<int>({c_MyApp::SOUND_TICK}), TakeSounds());
}

TEST_F(MenuTest, DescriptionShowsOnlyOnScreensWiderThan600) {
    app->m_MenuSel = 1;
    // 601 and 600 sit on either side of the limit.
    const std::pair<float, bool> widths[] = {{640, true}, {601, true}, {600, false}, {540, false}};
    for (const auto& w : widths) {
        vx_Game_jscrw = w.first;
        host.Step();
        EXPECT_EQ(w.second, Drew("Justright!")) << w.first;
    }
}

// The best list of Normal holds 91..100 thousand and the last list 81..90 thousand.
TEST_F(MenuTest, ScoreListsShrinkToOneLineAndNeverExceedTen) {
    for (int i = 0; i < 10; ++i) {
        app->m_Scores[app->p_BestIndex(i)] = 100000 - 1000 * i;
        app->m_Scores[app->p_LastIndex(i)] = 90000 - 1000 * i;
    }
    vx_Game_jscrh = 200;
    host.Step();
    EXPECT_TRUE(Drew("Highscore100000Last90000")) << DrawnText();
    // 99000 is the second-best score, so its absence shows that the list was cut to one line.
    EXPECT_FALSE(Drew("99000"));
    EXPECT_FALSE(Drew("Top"));
    vx_Game_jscrh = 4000;
    host.Step();
    // The tenth score, 91000, is followed directly by the next heading, so an eleventh line would
    // break the match.
    EXPECT_TRUE(Drew("Top10100000990009800097000960009500094000930009200091000Last10"))
        << DrawnText();
}

// Row numbers k of the markers "R<k>#" in a drawn text.
std::vector<int> MarkedRows(const std::string& text) {
    std::vector<int> rows;
    for (size_t at = text.find('R'); at != std::string::npos; at = text.find('R', at + 1)) {
        size_t end = text.find_first_not_of("0123456789", at + 1);
        // Other drawn text may hold an R, so digits and a closing # are required. In "R12#" at 0,
        // end is 3 and the two characters from 1 give row 12.
        if (end != std::string::npos && end > at + 1 && text[end] == '#')
            rows.push_back(std::stoi(text.substr(at + 1, end - at - 1)));
    }
    return rows;
}

TEST_F(MenuTest, CreditsRollShowsRows0To55AndWraps) {
    for (int row = 0; row < c_MyApp::CREDIT_ROWS; ++row)
        vx_Game_CreditText[row] = String("R") + String(row) + String("#");
    app->m_CreditsOpen = 1;
    host.KeyDown(KEY_DOWN);  // speeds the roll
    std::set<int> shown;
    bool wrapSeen = false;
    for (int update = 0; update < 700; ++update) {
        host.Step();
        std::string text = DrawnText();
        for (int row : MarkedRows(text)) shown.insert(row);
        // Both markers in one update's text mean row 0 came in while row 55 was still on screen.
        wrapSeen = wrapSeen || (Contains(text, "R55#") && Contains(text, "R0#"));
    }
    host.KeyUp(KEY_DOWN);
    EXPECT_EQ(56u, shown.size());
    EXPECT_EQ(0u, shown.count(56)) << "the last row is never shown";
    EXPECT_TRUE(wrapSeen) << "row 0 follows row 55";
    EXPECT_GT(app->m_CreditLine, 56);
}

}  // namespace
