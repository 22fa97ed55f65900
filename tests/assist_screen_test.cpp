// The assist screen through the headless host: reaching it from the title menu's and the pause
// screen's options, choosing rows and changing values one press at a time, the Controls list
// (binding keys and pad buttons, refusals, Escape, Reset Keys) and saving when the box closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play_vars.h"
#include "game_fixture.h"

namespace {

using A = c_MyApp;
constexpr int ASSISTS_ROW = 6;                // the box's row that opens the screen
constexpr int CONTROLS_ROW = A::ASSISTS + 2;  // the screen's last row: the assists, the guide, it
constexpr int KEY_G = 'G';                    // keys no action answers to until bound
constexpr int KEY_M = 'M';
constexpr int KEY_Q = 'Q';

class AssistScreenTest : public GameFixture {
protected:
    AssistScreenTest() : GameFixture(MenuOptions()) {}

    // Sets the flag directly instead of going through a menu, then runs enough updates for the box
    // to slide fully in.
    void OpenBox() {
        app->m_OptionsOpen = 1;
        host.Step(A::OPTIONS_SLIDE_MAX + 1);
    }
    // From an open box at rest: Down to the Assists row, Fire held as a player holds it.
    void OpenScreen() {
        while (app->m_OptCursor < ASSISTS_ROW) Press(KEY_DOWN);
        Hold(KEY_SPACE, 20);
        ASSERT_EQ(A::ASSIST_PAGE_ASSISTS, app->m_AssistPage);
        // Drops the sounds made on the way, so a later Ticks counts only the test's own presses.
        TakeSounds();
    }
    void OpenControls() {
        OpenBox();
        OpenScreen();
        while (app->m_AssistCursor < CONTROLS_ROW) Press(KEY_DOWN);
        Press(KEY_SPACE);
        ASSERT_EQ(A::ASSIST_PAGE_CONTROLS, app->m_AssistPage);
        TakeSounds();
    }
    // One press per row in either direction. The loops end only on arrival, so `row` must be one
    // the cursor can reach.
    void ControlsCursorTo(int row) {
        while (app->m_ControlsCursor < row) Press(KEY_DOWN);
        while (app->m_ControlsCursor > row) Press(KEY_UP);
    }
    // Fire on the binding's row, then `key` pressed while it waits.
    void Rebind(int binding, int key) {
        // Row 0 holds no binding, so binding b sits on row b + 1.
        ControlsCursorTo(binding + 1);
        Press(KEY_SPACE);
        // Checked before the key is pressed, because a key pressed without the wait would act as
        // ordinary menu input.
        ASSERT_EQ(1, app->m_BindWaiting);
        Press(key);
    }
    // Takes the sounds as it counts them, so each call covers only what was played since the last
    // one.
    int Ticks() { return CountOf(TakeSounds(), A::SOUND_TICK); }
};

// [SECTION] Reaching the screen and moving about it

TEST_F(AssistScreenTest, TitleOptionsLeadToTheScreenAndEveryPressActsOnce) {
    host.Step(40);
    Press(KEY_LEFT);
    Press(KEY_SPACE);
    ASSERT_EQ(1, app->m_OptionsOpen);
    host.Step(A::OPTIONS_SLIDE_MAX);
    EXPECT_TRUE(Drew("Assists"));
    // More presses than there are settings, to show that Right stops at row 5 and does not run on
    // to Assists.
    for (int i = 0; i < 8; ++i) Press(KEY_RIGHT);
    EXPECT_EQ(5, app->m_OptCursor) << "Right stops at the last setting";
    OpenScreen();
    // OpenScreen holds Fire for 20 updates. If that hold also acted on the new screen, Game Speed
    // would no longer be 0.
    EXPECT_EQ(0, app->m_Assists[A::ASSIST_SPEED]) << "the Fire that opened the screen";
    EXPECT_TRUE(Drew("GameSpeed:100%")) << DrawnText();
    EXPECT_TRUE(Drew("Theclock,bugsandturningallrunslower."));
    EXPECT_TRUE(Drew("Controls"));

    struct Step {
        int key;
        int speed;  // Game Speed after the press
    };
    // The value runs from 0 to 3 and wraps both ways: Left from 0 gives 3, and Fire from 3 gives
    // 0.
    const Step steps[] = {{KEY_RIGHT, 1}, {KEY_RIGHT, 2}, {KEY_LEFT, 1}, {KEY_LEFT, 0},
                          {KEY_LEFT, 3},  {KEY_SPACE, 0}, {KEY_X, 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        // Held for 30 updates, yet the value moves once and ticks once: holding does not repeat.
        Hold(step.key, 30);
        EXPECT_EQ(step.speed, app->m_Assists[A::ASSIST_SPEED]);
        EXPECT_EQ(1, Ticks());
    }
    // Runs one more update so that the records read next are drawn from the final value, 1.
    host.Step();
    EXPECT_TRUE(Drew("GameSpeed:80%"));

    Hold(KEY_DOWN, 30);
    // The cursor starts on row 1, Game Speed, so one Down gives 2 even though the key is held.
    EXPECT_EQ(2, app->m_AssistCursor);
    EXPECT_TRUE(Drew("Turning:HoldFire"));
    Press(KEY_RIGHT);
    EXPECT_EQ(A::TURNING_GRAB, app->m_Assists[A::ASSIST_TURNING]);
    for (int i = 0; i < 4; ++i) Press(KEY_UP);
    EXPECT_EQ(0, app->m_AssistCursor) << "the gear is the first row";
    Press(KEY_RIGHT);
    EXPECT_EQ(0, app->m_AssistCursor);
    // Clears the ticks of the presses above, so that the single tick expected next belongs to
    // Escape.
    TakeSounds();

    Press(KEY_ESCAPE);
    EXPECT_EQ(A::ASSIST_PAGE_NONE, app->m_AssistPage);
    EXPECT_EQ(1, app->m_OptionsOpen);
    EXPECT_EQ(ASSISTS_ROW, app->m_OptCursor);
    EXPECT_EQ(1, Ticks());
    EXPECT_TRUE(Drew("RightThumbstickY"));
}

TEST_F(AssistScreenTest, FireOnTheGearGoesBackAndTheLastRowStops) {
    OpenBox();
    OpenScreen();
    // Twelve presses exceed the eight rows, so the cursor must stop at the end rather than wrap
    // round.
    for (int i = 0; i < 12; ++i) Press(KEY_DOWN);
    EXPECT_EQ(CONTROLS_ROW, app->m_AssistCursor) << "Controls is the last row";
    TakeSounds();
    Press(KEY_LEFT);
    EXPECT_EQ(0, Ticks()) << "Left and Right change nothing on Controls";
    for (int i = 0; i < 12; ++i) Press(KEY_UP);
    Press(KEY_SPACE);
    EXPECT_EQ(A::ASSIST_PAGE_NONE, app->m_AssistPage);
    EXPECT_EQ(1, app->m_OptionsOpen);
}

TEST_F(AssistScreenTest, ClosingTheBoxSavesTheAssists) {
    OpenBox();
    OpenScreen();
    Press(KEY_RIGHT);
    Press(KEY_RIGHT);
    Press(KEY_ESCAPE);
    // The first Escape only leaves the screen and writes nothing. The second closes the box, and
    // that is what saves.
    EXPECT_EQ("", ReadStateFile());
    Press(KEY_ESCAPE);
    EXPECT_EQ(0, app->m_OptionsOpen);
    const std::string saved = ReadStateFile();
    EXPECT_GT(SplitFields(saved).size(), 204u) << "an assist block follows the scores";
    // Clears the values in memory first, so the 2 found below can only come from the saved text.
    app->p_ClearAssists();
    // The length is passed along and bytes are widened without sign, so the file's bytes reach the
    // game unchanged.
    app->p_LoadString(String::FromChars(saved.data(), static_cast<int>(saved.size())));
    EXPECT_EQ(2, app->m_Assists[A::ASSIST_SPEED]);
}

// A 16:9 screen is 360 units high, 16:10 400, 4:3 480: both pages' bars and words stay on it,
// the bars apart.
TEST_F(AssistScreenTest, BothPagesFitScreensOfEveryShape) {
    OpenControls();
    Press(KEY_SPACE);  // waiting: the longest line under the rows
    for (float height : {480.0f, 400.0f, 360.0f}) {
        for (int page : {A::ASSIST_PAGE_CONTROLS, A::ASSIST_PAGE_ASSISTS}) {
            SCOPED_TRACE(::testing::Message() << "height " << height << " page " << page);
            // Height and page are set directly, so one update is enough to draw each combination.
            vx_Game_jscrh = height;
            app->m_AssistPage = page;
            host.Step();
            std::vector<float> barTops;
            for (const DrawRecord& r : ReadRecords(app)) {
                // Row bars are recognised as rectangles 24 units high, glyphs by the current font
                // as their kind.
                if (r.kind == A::KIND_RECT && r.sy == 24) barTops.push_back(r.y);
                if (r.kind == app->currentFont) {
                    EXPECT_LE(r.y + 7, height) << "a glyph at " << r.y;
                }
            }
            // Must hold before barTops.back() is read, which needs a non-empty list.
            ASSERT_EQ(8u, barTops.size()) << "either page has eight rows";
            EXPECT_LE(barTops.back() + 24, height);
            // Bars may touch but not overlap: tops at 100 and 124 pass, 100 and 123 do not.
            for (size_t i = 1; i < barTops.size(); ++i) EXPECT_GE(barTops[i] - barTops[i - 1], 24);
        }
    }
    vx_Game_jscrh = 480;
}

class PauseAssistTest : public AssistScreenTest {
protected:
    void SetUp() override {
        AssistScreenTest::SetUp();
        StartGame(0);
        // Waits for the cue variable to reach 0 before pausing. The limit of 400 updates keeps a
        // cue that never clears from hanging the test.
        for (int i = 0; i < 400 && app->m_Vars[pv::TUNE_CUE] != 0; ++i) host.Step();
        Press(KEY_ESCAPE);
        host.Step(20);
        ASSERT_EQ(1, app->m_Paused);
    }
};

TEST_F(PauseAssistTest, PauseScreenOptionsLeadToTheScreenToo) {
    Press(KEY_DOWN);
    Press(KEY_SPACE);
    ASSERT_EQ(1, app->m_OptionsOpen);
    host.Step(A::OPTIONS_SLIDE_MAX);
    OpenScreen();
    // From row 1, two presses lead to row 3, where Fire switches Tap Turn from 0 to 1.
    Press(KEY_DOWN);
    Press(KEY_DOWN);
    Press(KEY_SPACE);
    EXPECT_EQ(1, app->m_Assists[A::ASSIST_TAP_TURN]);
    // One Escape for the screen and one for the box. Neither may carry on and end the pause.
    Press(KEY_ESCAPE);
    Press(KEY_ESCAPE);
    EXPECT_EQ(0, app->m_OptionsOpen);
    host.Step(A::OPTIONS_SLIDE_MAX);
    EXPECT_EQ(1, app->m_Paused) << "back on the pause screen";
    EXPECT_EQ(MODE_PLAY, app->m_Mode);
}

// [SECTION] Controls list

TEST_F(AssistScreenTest, BoundKeyServesMenusAndPlayAndTheOldKeyNoLonger) {
    OpenControls();
    EXPECT_TRUE(Drew("WalkUp:Up")) << DrawnText();
    EXPECT_TRUE(Drew("Fire:Z"));
    ControlsCursorTo(A::BIND_RIGHT + 1);
    Press(KEY_SPACE);
    EXPECT_TRUE(Drew("WalkRight:pressakey"));
    EXPECT_TRUE(Drew("Pressakeyorpadbutton;Escapecancels."));
    Press(KEY_M);
    EXPECT_EQ(KEY_M, app->m_BoundKey[A::BIND_RIGHT]);
    EXPECT_EQ(0, app->m_BindWaiting);
    EXPECT_TRUE(Drew("WalkRight:M"));
    // Three levels to leave: the Controls list, the assist screen and the options box.
    Press(KEY_ESCAPE);
    Press(KEY_ESCAPE);
    Press(KEY_ESCAPE);
    ASSERT_EQ(0, app->m_OptionsOpen);
    host.Step(A::OPTIONS_SLIDE_MAX + 1);

    app->m_MenuFocus = 1;
    Press(KEY_D);
    Press(KEY_RIGHT);
    EXPECT_EQ(1, app->m_MenuFocus) << "the old keys no longer move the menu's focus";
    Press(KEY_M);
    EXPECT_EQ(2, app->m_MenuFocus);

    // The key is held and the control read directly, with no update between, so this checks
    // movement in play apart from the menus.
    host.KeyDown(KEY_D);
    app->p_AnalogueControl();
    EXPECT_EQ(0.0f, app->m_AnalogX);
    host.KeyUp(KEY_D);
    host.KeyDown(KEY_M);
    app->p_AnalogueControl();
    EXPECT_GT(app->m_AnalogX, 0.0f) << "the player walks right on M";
}

TEST_F(AssistScreenTest, KeysOtherActionsAnswerToAndTheGamesHotKeysAreRefused) {
    OpenControls();
    struct Case {
        int key;
        const char* line;  // drawn without its spaces
    };
    // Covers each kind of refusal: keys and a pad button that belong to another action, and keys
    // the game reserves. Pad labels count from one, so button 6 is drawn as Pad7.
    const Case cases[] = {
        {KEY_D, "DistakenbyWalkRight"}, {KEY_SPACE, "SpaceistakenbyFire"},
        {KEY_TILDE, "`istakenbyBack"},  {KEY_F1, "F1iskeptforthegame"},
        {KEY_F2, "F2iskeptforthegame"}, {KEY_JOY0 + 6, "Pad7istakenbyBack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Rebind(A::BIND_SKIP, c.key);
        EXPECT_EQ(A::UNBOUND, app->m_BoundKey[A::BIND_SKIP]);
        EXPECT_EQ(A::UNBOUND, app->m_BoundButton[A::BIND_SKIP]);
        EXPECT_EQ(0, app->m_BindWaiting);
        EXPECT_TRUE(Drew(c.line)) << DrawnText();
    }
    vx_Game_DebugMode = 0;
    app->m_HideHud = 0;
    Press(KEY_UP);
    EXPECT_FALSE(Drew("iskeptforthegame")) << "the next press clears the line";

    // Binding Walk Right to M releases D, so Skip can now take the key it was refused in the first
    // case above.
    Rebind(A::BIND_RIGHT, KEY_M);
    Rebind(A::BIND_SKIP, KEY_D);
    EXPECT_EQ(KEY_D, app->m_BoundKey[A::BIND_SKIP]) << "a bound action frees its old keys";
}

TEST_F(AssistScreenTest, EscapeCancelsTheWaitAndStaysWithBack) {
    OpenControls();
    // Escape is not taken as the new key. It ends the wait, leaves Fire as it was and does not
    // also close the list.
    Rebind(A::BIND_FIRE, KEY_ESCAPE);
    EXPECT_EQ(0, app->m_BindWaiting);
    EXPECT_EQ(A::UNBOUND, app->m_BoundKey[A::BIND_FIRE]);
    EXPECT_EQ(A::ASSIST_PAGE_CONTROLS, app->m_AssistPage) << "the cancel did not go back";
    EXPECT_TRUE(Drew("Fire:Z"));

    Rebind(A::BIND_BACK, KEY_Q);
    EXPECT_EQ(KEY_Q, app->m_BoundKey[A::BIND_BACK]);
    host.KeyDown(KEY_TILDE);
    EXPECT_EQ(0, app->p_PlayKey(A::ACTION_BACK, 0, 0)) << "Back's old keys are gone";
    host.KeyUp(KEY_TILDE);
    // Back is now bound to Q, yet Escape still works, so rebinding cannot take away this way out.
    Press(KEY_ESCAPE);
    EXPECT_EQ(A::ASSIST_PAGE_ASSISTS, app->m_AssistPage) << "Escape still goes back";
}

TEST_F(AssistScreenTest, PadButtonsRebindAndResetKeysKeepsTheAssists) {
    OpenControls();
    ControlsCursorTo(A::BIND_FIRE + 1);
    Press(KEY_SPACE);
    std::vector<unsigned char> buttons(8, 0);
    // Index 4 counts from zero. It is stored as 5, and the same 5 appears in the label Pad5.
    buttons[4] = 1;
    host.SetJoystick(0, {0, 0}, buttons);
    host.Step();
    host.SetJoystick(0, {0, 0}, std::vector<unsigned char>(8, 0));
    host.Step();
    EXPECT_EQ(5, app->m_BoundButton[A::BIND_FIRE]) << "pad button 4, stored plus one";
    // Key and button are bound separately: the new button leaves the key unbound, so the default Z
    // is still shown beside it.
    EXPECT_EQ(A::UNBOUND, app->m_BoundKey[A::BIND_FIRE]);
    EXPECT_TRUE(Drew("Fire:Z/Pad5")) << DrawnText();

    // With the pad button bound above, this gives Reset Keys an entry to clear in both arrays. The
    // changed Bugs assist must survive it.
    Rebind(A::BIND_UP, KEY_G);
    app->m_Assists[A::ASSIST_BUGS] = A::BUGS_FEW;
    // The row after the last binding.
    ControlsCursorTo(A::BINDINGS + 1);
    EXPECT_TRUE(Drew("ResetKeys"));
    Press(KEY_SPACE);
    for (int b = 0; b < A::BINDINGS; ++b) {
        EXPECT_EQ(A::UNBOUND, app->m_BoundKey[b]) << b;
        EXPECT_EQ(A::UNBOUND, app->m_BoundButton[b]) << b;
    }
    EXPECT_EQ(A::BUGS_FEW, app->m_Assists[A::ASSIST_BUGS]);
    EXPECT_TRUE(Drew("Fire:Z"));
    EXPECT_FALSE(Drew("Pad5"));
}

}  // namespace
