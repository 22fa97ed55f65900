// Game shell through the headless host: construction, hot keys (F4 ends at once, saving
// nothing), the latch and pointer rules, pad clearing, the loader gate, suspension and the
// update-rate meter.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "game/play_vars.h"
#include "game_fixture.h"
#include "input/input.h"

namespace {

// Checks game-wide behaviour by setting fields of a running game, feeding it keys, pointer or
// focus changes, and comparing the fields afterwards. SetUp needs its order: the base creates the
// app that LoadAll then steps, so a test begins in the menu with the load step at 0. Tests about
// play call EnterPlayShellOnly, which keeps level building and play out of the update. Where a
// whole host step would disturb the numbers, a test calls the app's own method instead. The key
// latch links several tests: a press already acted on leaves it at 1, and it falls once the play
// keys are up.
class ShellTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        LoadAll();
    }

    // Play mode with a level that is neither being built (1) nor playable (0): only the play
    // shell step runs.
    void EnterPlayShellOnly() {
        app->m_Mode = MODE_PLAY;
        app->m_Vars[pv::BUILDING] = 2;
    }
};

// The lengths are fixed limits that other code indexes against: ResetHelpersClearTheirTables, for
// one, writes to entry 4999999 of the grid and 5099 of the objects, the last ones these sizes
// allow.
TEST_F(ShellTest, ConstructionSizesEveryTable) {
    struct Case {
        int length, expected;
    };
    const Case cases[] = {
        {app->m_Pad.Length(), 20},         {app->m_Settings.Length(), 25},
        {app->m_Scores.Length(), 150},     {app->m_Vars.Length(), 512},
        {app->m_BadgeFlags.Length(), 256}, {app->m_Grid.Length(), 5000000},
        {app->m_Objects.Length(), 5100},   {app->m_Particles.Length(), 5100},
        {app->m_PauseVars.Length(), 512},  {app->drawList.Length(), 37500},
        {app->images.Length(), 100},       {app->fontMetrics.Length(), 300},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.length);
}

// Two updates under stress give the collector whole cycles to free whatever the app fails to mark.
// A table left out of the marking would no longer be live when the checks below run, so a newly
// added table belongs in this list too.
TEST_F(ShellTest, MarkKeepsEveryTableAndLoadedImageAlive) {
    bool stress = gc_stress();
    gc_set_stress(true);  // every collector step now finishes a whole cycle
    host.Step(2);
    // Restored before the checks, so the setting does not carry over into tests that run later in
    // the same process.
    gc_set_stress(stress);
    const gc_object* tables[] = {
        app->m_Pad.rep,        app->m_Settings.rep,   app->m_Scores.rep,  app->m_Vars.rep,
        app->m_BadgeFlags.rep, app->m_Grid.rep,       app->m_Objects.rep, app->m_Particles.rep,
        app->m_PauseVars.rep,  app->drawList.rep,     app->images.rep,    app->fontMetrics.rep,
        app->sounds.rep,       app->m_ChannelMap.rep,
    };
    for (const gc_object* table : tables) EXPECT_TRUE(gc_is_live(table));
    for (int slot : {1, 90, 93, 99}) EXPECT_TRUE(gc_is_live(app->images[slot])) << slot;
}

TEST_F(ShellTest, CreationSetsTheStartingState) {
    EXPECT_EQ(MODE_MENU, app->m_Mode);
    EXPECT_EQ(2, app->m_Difficulty);
    EXPECT_EQ(-1, app->m_PauseState);
    EXPECT_EQ(1, app->m_Settings[c_MyApp::SETTING_AUDIO]);
    EXPECT_EQ(60, vx_app__updateRate);
    EXPECT_EQ(0, app->m_LoadStep);  // the loader has finished
}

// F4 ends the process, so the key is pressed in a child and the parent looks at its exit status
// and folder. Both modes are tried, as leaving from play could otherwise save where leaving from
// the menu does not.
TEST_F(ShellTest, F4EndsWithStatusZeroAndSavesNothing) {
    for (int mode : {MODE_MENU, MODE_PLAY}) {
        std::string dir = std::filesystem::temp_directory_path() / "luma_shell_XXXXXX";
        // mkdtemp replaces the six X characters inside dir itself, so from here on dir names the
        // folder really created.
        ASSERT_NE(nullptr, mkdtemp(dir.data()));
        VxHeadlessGame::ChildResult result = VxHeadlessGame::RunInChild([&] {
            if (chdir(dir.c_str()) != 0) return;
            app->m_Mode = mode;
            app->m_Vars[pv::BUILDING] = 2;
            host.KeyHit(KEY_F4);
            host.Step();
        });
        EXPECT_EQ(0, result.status) << "mode " << mode;
        EXPECT_FALSE(std::filesystem::exists(dir + "/.vantorstate")) << "mode " << mode;
        std::filesystem::remove_all(dir);
    }
}

TEST_F(ShellTest, F1AndF2Toggle) {
    host.KeyHit(KEY_F1);
    host.KeyHit(KEY_F2);
    host.Step();
    EXPECT_EQ(1, vx_Game_DebugMode);
    EXPECT_EQ(1, app->m_HideHud);
    host.KeyHit(KEY_F1);
    host.KeyHit(KEY_F2);
    host.Step();
    EXPECT_EQ(0, vx_Game_DebugMode);
    EXPECT_EQ(0, app->m_HideHud);
}

// Compares two successive updates that differ only in the debug flag. The overlay has to come last
// in the draw list, since only the final record is examined.
TEST_F(ShellTest, DebugOverlayAddsItsLine) {
    host.Step();
    int without = app->drawCount;
    vx_Game_DebugMode = 1;
    host.Step();
    ASSERT_GT(app->drawCount, without);
    DrawRecord last = ReadRecords(app).back();
    EXPECT_EQ(app->currentFont, last.kind);
    EXPECT_EQ(255, last.red);  // drawn in the reset draw state
    EXPECT_EQ(1, last.alpha);
}

TEST_F(ShellTest, KeyLatchHoldsWhileAnyPlayKeyIsHeld) {
    app->m_KeyLatch = 1;
    host.KeyDown(KEY_RIGHT);
    host.Step(3);
    EXPECT_EQ(1, app->m_KeyLatch);
    host.KeyUp(KEY_RIGHT);
    host.Step();
    EXPECT_EQ(0, app->m_KeyLatch);
}

TEST_F(ShellTest, OptionsBoxOpenSetsBothLatches) {
    app->m_OptionsOpen = 1;
    // Cleared first, so the 1 expected below can only come from the update.
    app->m_KeyLatch = 0;
    host.Step();
    EXPECT_EQ(1, app->m_KeyLatch);
    EXPECT_EQ(1, app->m_PointerLatch);
    EXPECT_EQ(1, app->m_OptionsSlide);  // the box slides in one step per update
}

TEST_F(ShellTest, BackInTheMenuClosesTheCreditsAndConsumesThePress) {
    app->m_CreditsOpen = 1;
    app->m_KeyLatch = 0;
    host.KeyDown(KEY_ESCAPE);
    host.Step();
    EXPECT_EQ(0, app->m_CreditsOpen);
    EXPECT_EQ(1, app->m_KeyLatch);
    EXPECT_EQ(MODE_MENU, app->m_Mode);
}

TEST_F(ShellTest, BackInPlayPausesOncePerPress) {
    EnterPlayShellOnly();
    host.Step();
    EXPECT_EQ(0, app->m_Paused);
    host.KeyDown(KEY_ESCAPE);
    host.Step();
    EXPECT_EQ(1, app->m_Paused);
    EXPECT_EQ(1, app->m_PauseState);
    EXPECT_EQ(1, app->m_KeyLatch);
    EXPECT_EQ(0, app->m_PauseSel);
    // Only the pause flag is undone. The latch is still 1 from the first press and the held key
    // keeps it there, which is what stops the next update from pausing again.
    app->m_Paused = 0;  // resumed while back is still held: no second pause
    host.Step();
    EXPECT_EQ(0, app->m_Paused);
}

// Clearing the list and calling p_InGame directly leaves just what the play shell draws, so the
// icon is the sole record. Its alpha of 0.2 must not leak: drawAlpha has to be back at 1 for
// whatever is drawn next.
TEST_F(ShellTest, PlayShellDrawsThePauseIconUnlessHidden) {
    EnterPlayShellOnly();
    app->p_CLS2D();
    app->p_InGame();
    std::vector<DrawRecord> records = ReadRecords(app);
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(97, records[0].kind);
    EXPECT_FLOAT_EQ(0.2f, records[0].alpha);
    EXPECT_EQ(1, app->drawAlpha);
    app->m_HideHud = 1;
    app->p_CLS2D();
    app->p_InGame();
    EXPECT_EQ(0, app->drawCount);
}

// An update turns a 1 into 0 but leaves a 2 alone, so a pad value of 1 acts as a single press and
// 2 persists.
TEST_F(ShellTest, PadValueOfOneLastsOneUpdate) {
    app->m_Pad[3] = 1;
    app->m_Pad[4] = 2;
    app->m_Pad[18] = 1;
    host.Step();
    EXPECT_EQ(0, app->m_Pad[3]);
    EXPECT_EQ(2, app->m_Pad[4]);
    EXPECT_EQ(0, app->m_Pad[18]);
}

// With the load step not 0, an update advances the loader from 5 to 6 and skips the screen for the
// current mode, while F2 and the latch release still work.
TEST_F(ShellTest, LoaderGatesTheScreensButNotHotKeysOrLatches) {
    app->m_LoadStep = 5;
    app->m_Mode = MODE_LOAD_GAME;
    app->m_KeyLatch = 1;
    host.KeyHit(KEY_F2);
    host.Step();
    EXPECT_EQ(MODE_LOAD_GAME, app->m_Mode);  // p_LoadGame did not run
    EXPECT_EQ(6, app->m_LoadStep);
    EXPECT_EQ(1, app->m_HideHud);
    EXPECT_EQ(0, app->m_KeyLatch);
}

// The device is twice the 640 x 480 virtual screen in both directions, so 200, 100 maps to 100,
// 50. Render comes first because a new device size is taken up there.
TEST_F(ShellTest, PointerMapsIntoVirtualUnitsAndPressesNeverLast) {
    host.SetDeviceSize(1280, 960);
    host.Render();
    host.MouseDown(0, 200, 100);
    app->m_PointerLatch = 1;
    host.Step();
    EXPECT_EQ(100, app->m_PointerX);
    EXPECT_EQ(50, app->m_PointerY);
    EXPECT_EQ(0, app->m_PointerDown);
    EXPECT_EQ(0, app->m_PointerLatch);
}

// No update runs between the focus changes and the checks, so the suspend handler itself must
// pause the game, put the slide at 240 and drop the update rate from 60 to 5.
TEST_F(ShellTest, SuspensionPausesAGameInPlay) {
    EnterPlayShellOnly();
    host.SetFocus(false);
    EXPECT_EQ(1, app->m_Paused);
    EXPECT_EQ(1, app->m_PauseState);
    EXPECT_EQ(240, app->m_PauseSlide);
    EXPECT_EQ(5, vx_app__updateRate);
    host.SetFocus(true);
    EXPECT_EQ(1, app->m_Paused);  // comes back paused, pause menu shown
    EXPECT_EQ(60, vx_app__updateRate);
}

TEST_F(ShellTest, SuspensionInTheMenuDoesNotPause) {
    // An ordinary update would keep a value above 1, as the pad test shows for 2; suspension
    // clears it, so no held button survives the loss of focus.
    app->m_Pad[2] = 3;
    host.SetFocus(false);
    EXPECT_EQ(0, app->m_Paused);
    EXPECT_EQ(0, app->m_PauseState);
    EXPECT_EQ(0, app->m_Pad[2]);
    host.SetFocus(true);
    EXPECT_EQ(0, app->m_Paused);
}

// 20 ms since the last update gives 1000 / 20 = 50. The average weighs the old value nine to one:
// (9 * 60 + 50) / 10 = 59, then (9 * 59 + 50) / 10 = 58.1, kept as 58. Calling p_OnUpdate directly
// holds the clock at 5000, so the second call sees zero elapsed time and must not divide by it.
TEST_F(ShellTest, UpdateRateMeterAveragesOneToNine) {
    host.SetTimeMs(5000);
    app->m_UpdateLastMs = 4980;
    app->m_UpdateFpsAverage = 60;
    app->p_OnUpdate();
    EXPECT_EQ(50, app->m_UpdateFps);
    EXPECT_EQ(59, app->m_UpdateFpsAverage);
    EXPECT_EQ(5000, app->m_UpdateLastMs);
    app->p_OnUpdate();  // no time passed: the rate keeps its value
    EXPECT_EQ(50, app->m_UpdateFps);
    EXPECT_EQ(58, app->m_UpdateFpsAverage);
}

// The values planted here sit on the edges of what a flush clears. Variable 499 goes but 500
// stays, so state kept from 500 on outlives a new game. Particle records are 10 floats long, so
// index 10 * 251 is the first float of record 251, just past the cleared range.
TEST_F(ShellTest, ResetHelpersClearTheirTables) {
    app->m_Objects[5099] = 1;
    app->m_Grid[4999999] = 1;
    app->m_Vars[499] = 1;
    app->m_Vars[500] = 7;
    app->m_Particles[10 * 251] = 1;
    app->m_Paused = 1;
    app->m_RunOver = 1;
    app->p_FlushGame();
    EXPECT_EQ(0, app->m_Objects[5099]);
    EXPECT_EQ(0, app->m_Grid[4999999]);
    EXPECT_EQ(0, app->m_Vars[499]);
    EXPECT_EQ(7, app->m_Vars[500]);
    EXPECT_EQ(1, app->m_Particles[10 * 251]);  // records 0..250 only
    EXPECT_EQ(250, app->m_ParticleCount);
    EXPECT_EQ(0, app->m_Paused);
    EXPECT_EQ(0, app->m_RunOver);

    app->m_Particles[10 * 499] = 1;
    app->p_ResetParticles(500);  // out of range: the current count is kept
    EXPECT_EQ(250, app->m_ParticleCount);
    // 499 is the highest count accepted, and the range includes its end: record 499 itself is
    // cleared.
    app->p_ResetParticles(499);
    EXPECT_EQ(0, app->m_Particles[10 * 499]);
}

}  // namespace
