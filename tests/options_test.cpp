// Options box and pause screen through the headless host: row texts, level cycling and the
// music volume, the window-mode switch, saving on close, the display mode saved at each switch and
// opened again at the next start, and pausing, resuming, quitting and options from the pause
// screen during a real game.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/play_vars.h"
#include "game_fixture.h"

namespace {

// The three fixtures build on each other: this one opens the box and moves its cursor,
// DisplayModeTest adds restarts in the same folder, and PauseTest adds a running game. Tests write
// m_Settings or press keys, step, and then read the result from the drawn rows, the headless
// window, the recorded audio or the state file. The helpers that press keys to reach a position
// drain the sounds afterwards, so a test sees just the sounds of its own presses. After a restart,
// app belongs to the second game while host still drives the first.
class OptionsTest : public GameFixture {
protected:
    OptionsTest() : GameFixture(MenuOptions()) {}
    // Opens the box from the menu and waits until it has slid in.
    void OpenBox() {
        app->m_OptionsOpen = 1;
        // One update more than the slide's length, so the rows are in place before a test reads
        // them.
        host.Step(c_MyApp::OPTIONS_SLIDE_MAX + 1);
        TakeSounds();
    }
    // Presses until the cursor reads `row`, whatever row it starts from. `row` must be 0 to 5: the
    // cursor stops at both ends, so another value would keep the loop running.
    void CursorTo(int row) {
        while (app->m_OptCursor < row) Press(KEY_DOWN);
        while (app->m_OptCursor > row) Press(KEY_UP);
        TakeSounds();
    }
};

TEST_F(OptionsTest, RowTextsForEveryLevel) {
    OpenBox();
    const char* const sound[] = {"Sound:[---Loud]", "Sound:[--Normal-]", "Sound:[-Quiet--]",
                                 "Sound:[OFF---]"};
    const char* const music[] = {"Music:[---Loud]", "Music:[--Normal-]", "Music:[-Quiet--]",
                                 "Music:[OFF---]"};
    for (int level = 0; level < 4; ++level) {
        app->m_Settings[c_MyApp::SETTING_SFX_LEVEL] = level;
        // The two levels run in opposite directions and are never equal, so a row that showed the
        // other row's setting would fail.
        app->m_Settings[c_MyApp::SETTING_MUSIC_LEVEL] = 3 - level;
        host.Step();
        EXPECT_TRUE(Drew(sound[level])) << DrawnText();
        EXPECT_TRUE(Drew(music[3 - level]));
    }
    // Drawing an out-of-range level also repairs it: the setting itself is back at 0 after this
    // update.
    app->m_Settings[c_MyApp::SETTING_SFX_LEVEL] = 9;
    host.Step();
    EXPECT_TRUE(Drew(sound[0])) << "an unknown level reads as Loud";
    EXPECT_EQ(0, app->m_Settings[c_MyApp::SETTING_SFX_LEVEL]);
    EXPECT_TRUE(Drew("Fullscreen")) << "windowed: the row offers fullscreen";
    // The right stick keeps its own setting, so its row must still read Flipped.
    app->m_Settings[c_MyApp::SETTING_STICK_Y] = 1;
    host.Step();
    EXPECT_TRUE(Drew("LeftThumbstickYNormal"));
    EXPECT_TRUE(Drew("RightThumbstickYFlipped"));
}

TEST_F(OptionsTest, FreshStateReadsFlippedForBothSticks) {
    OpenBox();
    EXPECT_TRUE(Drew("LeftThumbstickYFlipped"));
    EXPECT_TRUE(Drew("RightThumbstickYFlipped"));
}

TEST_F(OptionsTest, CyclingMusicAppliesTheVolumeAtOnce) {
    OpenBox();
    CursorTo(2);
    app->m_Settings[c_MyApp::SETTING_MUSIC_LEVEL] = 0;
    // Volumes in the order the presses reach them: levels 1, 2, 3 and then 0 again.
    const float volumes[] = {0.7f, 0.4f, 0.0f, 1.0f};
    for (int press = 0; press < 4; ++press) {
        // Cleared before the press, so a size of one proves that a press sets the volume exactly
        // once.
        audio->musicVolumes.clear();
        Press(KEY_SPACE);
        EXPECT_EQ((press + 1) % 4, app->m_Settings[c_MyApp::SETTING_MUSIC_LEVEL]);
        ASSERT_EQ(1u, audio->musicVolumes.size());
        EXPECT_FLOAT_EQ(volumes[press], audio->musicVolumes[0]);
        EXPECT_EQ(std::vector<int>({c_MyApp::SOUND_TICK}), TakeSounds());
    }
}

TEST_F(OptionsTest, EffectsLevelCyclesAndTheTickIsSilentWhenOff) {
    OpenBox();
    CursorTo(1);
    // Level 2 goes to 3, which is off, and then wraps to 0. The tick follows the new level: the
    // press that turns effects off is silent and the one that turns them on is heard.
    app->m_Settings[c_MyApp::SETTING_SFX_LEVEL] = 2;
    Press(KEY_SPACE);
    EXPECT_EQ(3, app->m_Settings[c_MyApp::SETTING_SFX_LEVEL]);
    EXPECT_TRUE(TakeSounds().empty());
    Press(KEY_SPACE);
    EXPECT_EQ(0, app->m_Settings[c_MyApp::SETTING_SFX_LEVEL]);
    EXPECT_EQ(std::vector<int>({c_MyApp::SOUND_TICK}), TakeSounds());
}

TEST_F(OptionsTest, HoldingFireOnTheWindowRowSwitchesOnce) {
    OpenBox();
    CursorTo(3);
    // Counted as a difference, so that a switch repeating during the 30 held updates would show as
    // extra windows.
    int opened = host.Platform().windowsOpened;
    Hold(KEY_SPACE, 30);
    EXPECT_EQ(1, app->m_Fullscreen);
    EXPECT_TRUE(host.Platform().fullscreen);
    EXPECT_EQ(opened + 1, host.Platform().windowsOpened);
    EXPECT_EQ(1920, host.Platform().width) << "the desktop's mode";
    // The row names the mode a press would switch to, not the current one.
    EXPECT_TRUE(Drew("Windowed"));
    Hold(KEY_SPACE, 30);
    EXPECT_EQ(0, app->m_Fullscreen);
    EXPECT_FALSE(host.Platform().fullscreen);
    EXPECT_EQ(640, host.Platform().width);
    EXPECT_EQ(480, host.Platform().height);
}

TEST_F(OptionsTest, ChangesReachTheStateFileOnlyWhenTheBoxCloses) {
    OpenBox();
    CursorTo(4);
    Press(KEY_SPACE);
    EXPECT_EQ(1, app->m_Settings[c_MyApp::SETTING_STICK_Y]);
    // An empty string also stands for a file that does not exist yet.
    EXPECT_EQ("", ReadStateFile());
    Press(KEY_ESCAPE);
    EXPECT_EQ(0, app->m_OptionsOpen);
    EXPECT_EQ(MODE_MENU, app->m_Mode) << "Back closed the box and did not end the program";
    std::vector<std::string> fields = SplitFields(ReadStateFile());
    ASSERT_EQ(204u, fields.size());
    // Settings element n is saved in field n, so the setting's index finds its field.
    EXPECT_EQ("1", fields[c_MyApp::SETTING_STICK_Y]);
    host.Step(c_MyApp::OPTIONS_SLIDE_MAX);
    EXPECT_EQ(0, app->m_OptionsSlide);
}

TEST_F(OptionsTest, ConfirmOnTheBackGearClosesAndSaves) {
    OpenBox();
    CursorTo(0);
    Press(KEY_UP);
    EXPECT_EQ(0, app->m_OptCursor) << "the gear is the first row";
    Press(KEY_SPACE);
    EXPECT_EQ(0, app->m_OptionsOpen);
    EXPECT_EQ(204u, SplitFields(ReadStateFile()).size());
}

TEST_F(OptionsTest, CursorStopsAtTheLastRow) {
    OpenBox();
    // Right moves the cursor like Down, and Left like Up. Eight presses are more than the five
    // moves from row 0 to row 5.
    for (int i = 0; i < 8; ++i) Press(KEY_RIGHT);
    EXPECT_EQ(5, app->m_OptCursor);
    Press(KEY_LEFT);
    EXPECT_EQ(4, app->m_OptCursor);
}

// [SECTION] The display mode kept between runs

class DisplayModeTest : public OptionsTest {
protected:
    // The state string opens with the settings, element n in field n, then their check value.
    static constexpr int MODE_FIELD = c_MyApp::SETTING_DISPLAY_MODE;
    static constexpr int CHECK_FIELD = c_MyApp::SETTINGS_LEN;

    // The game started again in the same working folder, as a player restarting it would, on a
    // host of its own (the first game stays idle).
    void Restart() {
        // On a later call the new host is built before the assignment destroys the previous one,
        // and Start runs after both.
        restartedHost = std::make_unique<VxHeadlessGame>();
        // Keeps what the start prints out of the test's own output; the captured text is dropped.
        testing::internal::CaptureStdout();
        restartedHost->Start(vx_game_Init, vx_game_CreateApp);
        testing::internal::GetCapturedStdout();
        // Without this, checks through app would still read the first game.
        app = static_cast<c_MyApp*>(vx_app__app);
    }
    // Call Restart first: the pointer is null until then.
    HeadlessPlatform& RestartedWindow() { return restartedHost->Platform(); }
    std::unique_ptr<VxHeadlessGame> restartedHost;

    // The display mode in the state file, or why there is none.
    static std::string SavedMode() {
        std::vector<std::string> fields = SplitFields(ReadStateFile());
        // The count also guards the index. An empty file splits into one field, which gives the
        // message instead of a read past the end.
        return fields.size() == 204u ? fields[MODE_FIELD] : "no whole state";
    }

    // The state string the game saves with display mode `mode`, and a pad size that loading
    // raises, so that a save at start would change the file.
    std::string StateWithMode(int mode) {
        // Changes the settings of the game app points to now, so each call replaces the mode set
        // by the one before.
        app->m_Settings[MODE_FIELD] = mode;
        app->m_Settings[c_MyApp::SETTING_PAD_SIZE] = 0;
        return app->p_SaveString().ToUtf8();
    }

    // Switches to fullscreen and back with `flip`: each switch is in the state file at once.
    void ExpectEachSwitchSaved(const std::function<void()>& flip) {
        // The window must not be fullscreen on entry. The second flip leaves it that way again, so
        // the helper can be called twice in a row.
        flip();
        EXPECT_TRUE(host.Platform().fullscreen);
        EXPECT_EQ("1", SavedMode());
        flip();
        EXPECT_FALSE(host.Platform().fullscreen);
        EXPECT_EQ("0", SavedMode());
    }
};

TEST_F(DisplayModeTest, EachSwitchIsSavedAtOnce) {
    EXPECT_EQ("", ReadStateFile()) << "a start in the window saves nothing";
    {
        SCOPED_TRACE("F11");
        ExpectEachSwitchSaved([&] {
            host.KeyHit(KEY_F11);
            host.Step();
        });
    }
    OpenBox();
    CursorTo(3);
    {
        SCOPED_TRACE("the options row");
        ExpectEachSwitchSaved([&] { Press(KEY_SPACE); });
    }
    // Other settings wait for the box to close; the display mode does not.
    EXPECT_EQ(1, app->m_OptionsOpen) << "the row's switches were saved with the box still open";
}

TEST_F(DisplayModeTest, AStartOpensTheModeTheStateHolds) {
    std::vector<std::string> damaged = SplitFields(StateWithMode(c_MyApp::DISPLAY_FULLSCREEN));
    // One more digit makes the check value wrong while the mode field still asks for fullscreen.
    // Opening in a window therefore shows that the block was rejected.
    damaged[CHECK_FIELD] += "1";
    struct Case {
        const char* name;
        std::string state;
        bool fullscreen;
    };
    // The states are built here, before the first Restart, so they come from the same first game.
    const Case cases[] = {
        {"fullscreen", StateWithMode(c_MyApp::DISPLAY_FULLSCREEN), true},
        {"an older game's state (element 17 is 0)", StateWithMode(c_MyApp::DISPLAY_WINDOWED),
         false},
        {"a value other than 1", StateWithMode(2), false},
        {"a damaged settings block", JoinFields(damaged), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file has to be in place before Restart, because the mode is chosen during the start.
        WriteStateFile(c.state);
        Restart();
        EXPECT_EQ(c.fullscreen, RestartedWindow().fullscreen);
        EXPECT_EQ(c.fullscreen ? 1 : 0, app->m_Fullscreen);
        EXPECT_EQ(c.fullscreen ? 2 : 1, RestartedWindow().windowsOpened)
            << "the first 640 x 480 window, then one switch for fullscreen";
        EXPECT_EQ(c.fullscreen ? 1920 : 640, RestartedWindow().width) << "the desktop's mode";
        // Compared as a whole string, so a save during the start would show through the raised pad
        // size.
        EXPECT_EQ(c.state, ReadStateFile()) << "opening in the saved mode saves nothing";
        restartedHost->KeyHit(KEY_F11);
        restartedHost->Step();
        EXPECT_EQ(!c.fullscreen, RestartedWindow().fullscreen);
        EXPECT_EQ(c.fullscreen ? "0" : "1", SavedMode()) << "F11 goes on from the opened mode";
    }
}

// [SECTION] Pause screen during a game

class PauseTest : public OptionsTest {
protected:
    void SetUp() override {
        OptionsTest::SetUp();
        StartGame(1);
        // The level's clock starts once its title caption has left the screen.
        for (int i = 0; i < 400 && app->m_Vars[pv::TUNE_CUE] != 0; ++i) host.Step();
        // Lets the clock run a little, so that a test begins in the middle of play.
        host.Step(10);
        TakeSounds();
    }
    void PauseFully() {
        Press(KEY_ESCAPE);
        host.Step(20);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(1, app->m_Paused);
        ASSERT_GE(app->m_PauseSlide, 240);
        TakeSounds();
    }
};

TEST_F(PauseTest, BackPausesOncePerPressWithTheConfirmSound) {
    host.KeyDown(KEY_ESCAPE);
    // A pause that toggled again while the key is held would add sounds or clear m_Paused.
    host.Step(20);
    EXPECT_EQ(1, app->m_Paused);
    EXPECT_EQ(1, app->m_PauseState);
    EXPECT_EQ(0, app->m_PauseSel);
    EXPECT_EQ(std::vector<int>({c_MyApp::SOUND_CONFIRM}), TakeSounds());
    host.KeyUp(KEY_ESCAPE);
    host.Step();
    EXPECT_EQ(1, app->m_Paused) << "still paused until a new press";
    EXPECT_TRUE(Drew("PAUSED"));
}

TEST_F(PauseTest, ResumeSlidesOutAndPlayContinues) {
    PauseFully();
    float frozen = app->m_Vars[pv::TIME_LEFT];
    host.Step(5);
    // Exact equality is meant: a paused clock must not change at all.
    EXPECT_EQ(frozen, app->m_Vars[pv::TIME_LEFT]) << "the clock stands while paused";
    Press(KEY_SPACE);
    EXPECT_EQ(-1, app->m_PauseState);
    EXPECT_EQ(std::vector<int>({c_MyApp::SOUND_CONFIRM}), TakeSounds());
    // Resuming sets m_PauseState to -1 for the way out, and m_Paused may clear some updates later,
    // so the loop allows up to 40.
    for (int i = 0; i < 40 && app->m_Paused; ++i) host.Step();
    EXPECT_EQ(0, app->m_Paused);
    host.Step(5);
    EXPECT_EQ(MODE_PLAY, app->m_Mode);
    EXPECT_LT(app->m_Vars[pv::TIME_LEFT], frozen);
}

TEST_F(PauseTest, QuitEndsTheRunAndFilesTheScore) {
    PauseFully();
    // The pause selection starts at 0, Resume. Up reaches -1, Quit, and Down reaches 1, Options.
    Press(KEY_UP);
    EXPECT_EQ(-1, app->m_PauseSel);
    app->m_Score = 4321;
    Press(KEY_SPACE);
    EXPECT_EQ(1, app->m_RunOver);
    EXPECT_EQ(-1, app->m_GameOverReason);
    EXPECT_EQ(0, app->m_Paused);
    host.Step(2);
    EXPECT_TRUE(Drew("Quit"));
    EXPECT_TRUE(Drew("Game"));
    for (int i = 0; i < 120 && app->m_Mode != MODE_MENU; ++i) host.Step();
    EXPECT_EQ(MODE_MENU, app->m_Mode);
    // Compared with the score as it stands now, not with 4321, so the check holds even if the
    // score changed after Quit.
    EXPECT_EQ(app->m_Score, app->m_Scores[app->p_LastIndex(0)]);
}

TEST_F(PauseTest, OptionsFromThePauseScreenReturnThereWithTheCursorUnchanged) {
    PauseFully();
    Press(KEY_DOWN);
    EXPECT_EQ(1, app->m_PauseSel);
    Press(KEY_SPACE);
    EXPECT_EQ(1, app->m_OptionsOpen);
    host.Step(c_MyApp::OPTIONS_SLIDE_MAX);
    // Both texts are in the same draw list: the pause screen is still drawn while the box is open.
    EXPECT_TRUE(Drew("PAUSED"));
    EXPECT_TRUE(Drew("<[BACK]"));
    Press(KEY_ESCAPE);
    host.Step(c_MyApp::OPTIONS_SLIDE_MAX);
    EXPECT_EQ(0, app->m_OptionsOpen);
    // Back was used up by the box, so the game underneath stays paused.
    EXPECT_EQ(1, app->m_Paused);
    EXPECT_EQ(1, app->m_PauseSel);
    EXPECT_EQ(MODE_PLAY, app->m_Mode);
}

TEST_F(PauseTest, SuspensionDuringPlayComesBackPausedWithTheScreenOpen) {
    host.SetFocus(false);
    host.SetFocus(true);
    // A single update is enough: the pause screen comes back already slid in, without the 20
    // updates PauseFully waits.
    host.Step();
    EXPECT_EQ(1, app->m_Paused);
    EXPECT_GE(app->m_PauseSlide, 240);
    EXPECT_TRUE(Drew("PAUSED"));
}

}  // namespace
