// Game shell through the headless host: construction, hot keys (F4 ends at once, saving
// nothing), the latch and pointer rules, pad clearing, the loader gate, suspension and the
// update-rate meter.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "game/play_vars.h"
#include "game_test_support.h"
#include "input/input.h"

namespace {

class ShellTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        LoadAll();
    }

    // Play mode with a level that is neither being built (1) nor playable (0): only the play
    // shell step runs.
    void EnterPlayShellOnly() {
        app_->m_Mode = MODE_PLAY;
        app_->m_Vars[pv::BUILDING] = 2;
    }
};

TEST_F(ShellTest, ConstructionSizesEveryTable) {
    struct Case {
        int length, expected;
    };
    const Case cases[] = {
        {app_->m_Pad.Length(), 20},         {app_->m_Settings.Length(), 25},
        {app_->m_Scores.Length(), 150},     {app_->m_Vars.Length(), 512},
        {app_->m_BadgeFlags.Length(), 256}, {app_->m_Grid.Length(), 5000000},
        {app_->m_Objects.Length(), 5100},   {app_->m_Particles.Length(), 5100},
        {app_->m_PauseVars.Length(), 512},  {app_->drawList.Length(), 37500},
        {app_->images.Length(), 100},       {app_->fontMetrics.Length(), 300},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.length);
}

TEST_F(ShellTest, MarkKeepsEveryTableAndLoadedImageAlive) {
    bool stress = gc_stress();
    gc_set_stress(true);  // every collector step now finishes a whole cycle
    host_.Step(2);
    gc_set_stress(stress);
    const gc_object* tables[] = {
        app_->m_Pad.rep,        app_->m_Settings.rep,   app_->m_Scores.rep,  app_->m_Vars.rep,
        app_->m_BadgeFlags.rep, app_->m_Grid.rep,       app_->m_Objects.rep, app_->m_Particles.rep,
        app_->m_PauseVars.rep,  app_->drawList.rep,     app_->images.rep,    app_->fontMetrics.rep,
        app_->sounds.rep,       app_->m_ChannelMap.rep,
    };
    for (const gc_object* table : tables) EXPECT_TRUE(gc_is_live(table));
    for (int slot : {1, 90, 93, 99}) EXPECT_TRUE(gc_is_live(app_->images[slot])) << slot;
}

TEST_F(ShellTest, CreationSetsTheStartingState) {
    EXPECT_EQ(MODE_MENU, app_->m_Mode);
    EXPECT_EQ(2, app_->m_Difficulty);
    EXPECT_EQ(-1, app_->m_PauseState);
    EXPECT_EQ(1, app_->m_Settings[c_MyApp::SETTING_AUDIO]);
    EXPECT_EQ(60, vx_app__updateRate);
    EXPECT_EQ(0, app_->m_LoadStep);  // the loader has finished
}

TEST_F(ShellTest, F4EndsWithStatusZeroAndSavesNothing) {
    for (int mode : {MODE_MENU, MODE_PLAY}) {
        std::string dir = std::filesystem::temp_directory_path() / "luma_shell_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(dir.data()));
        VxHeadlessGame::ChildResult result = VxHeadlessGame::RunInChild([&] {
            if (chdir(dir.c_str()) != 0) return;
            app_->m_Mode = mode;
            app_->m_Vars[pv::BUILDING] = 2;
            host_.KeyHit(KEY_F4);
            host_.Step();
        });
        EXPECT_EQ(0, result.status) << "mode " << mode;
        EXPECT_FALSE(std::filesystem::exists(dir + "/.vantorstate")) << "mode " << mode;
        std::filesystem::remove_all(dir);
    }
}

TEST_F(ShellTest, F1AndF2Toggle) {
    host_.KeyHit(KEY_F1);
    host_.KeyHit(KEY_F2);
    host_.Step();
    EXPECT_EQ(1, vx_Game_DebugMode);
    EXPECT_EQ(1, app_->m_HideHud);
    host_.KeyHit(KEY_F1);
    host_.KeyHit(KEY_F2);
    host_.Step();
    EXPECT_EQ(0, vx_Game_DebugMode);
    EXPECT_EQ(0, app_->m_HideHud);
}

TEST_F(ShellTest, DebugOverlayAddsItsLine) {
    host_.Step();
    int without = app_->drawCount;
    vx_Game_DebugMode = 1;
    host_.Step();
    ASSERT_GT(app_->drawCount, without);
    DrawRecord last = ReadRecords(app_).back();
    EXPECT_EQ(app_->currentFont, last.kind);
    EXPECT_EQ(255, last.red);  // drawn in the reset draw state
    EXPECT_EQ(1, last.alpha);
}

TEST_F(ShellTest, KeyLatchHoldsWhileAnyPlayKeyIsHeld) {
    app_->m_KeyLatch = 1;
    host_.KeyDown(KEY_RIGHT);
    host_.Step(3);
    EXPECT_EQ(1, app_->m_KeyLatch);
    host_.KeyUp(KEY_RIGHT);
    host_.Step();
    EXPECT_EQ(0, app_->m_KeyLatch);
}

TEST_F(ShellTest, OptionsBoxOpenSetsBothLatches) {
    app_->m_OptionsOpen = 1;
    app_->m_KeyLatch = 0;
    host_.Step();
    EXPECT_EQ(1, app_->m_KeyLatch);
    EXPECT_EQ(1, app_->m_PointerLatch);
    EXPECT_EQ(1, app_->m_OptionsSlide);  // the box slides in one step per update
}

TEST_F(ShellTest, BackInTheMenuClosesTheCreditsAndConsumesThePress) {
    app_->m_CreditsOpen = 1;
    app_->m_KeyLatch = 0;
    host_.KeyDown(KEY_ESCAPE);
    host_.Step();
    EXPECT_EQ(0, app_->m_CreditsOpen);
    EXPECT_EQ(1, app_->m_KeyLatch);
    EXPECT_EQ(MODE_MENU, app_->m_Mode);
}

TEST_F(ShellTest, BackInPlayPausesOncePerPress) {
    EnterPlayShellOnly();
    host_.Step();
    EXPECT_EQ(0, app_->m_Paused);
    host_.KeyDown(KEY_ESCAPE);
    host_.Step();
    EXPECT_EQ(1, app_->m_Paused);
    EXPECT_EQ(1, app_->m_PauseState);
    EXPECT_EQ(1, app_->m_KeyLatch);
    EXPECT_EQ(0, app_->m_PauseSel);
    app_->m_Paused = 0;  // resumed while back is still held: no second pause
    host_.Step();
    EXPECT_EQ(0, app_->m_Paused);
}

TEST_F(ShellTest, PlayShellDrawsThePauseIconUnlessHidden) {
    EnterPlayShellOnly();
    app_->p_CLS2D();
    app_->p_InGame();
    std::vector<DrawRecord> records = ReadRecords(app_);
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(97, records[0].kind);
    EXPECT_FLOAT_EQ(0.2f, records[0].alpha);
    EXPECT_EQ(1, app_->drawAlpha);
    app_->m_HideHud = 1;
    app_->p_CLS2D();
    app_->p_InGame();
    EXPECT_EQ(0, app_->drawCount);
}

TEST_F(ShellTest, PadValueOfOneLastsOneUpdate) {
    app_->m_Pad[3] = 1;
    app_->m_Pad[4] = 2;
    app_->m_Pad[18] = 1;
    host_.Step();
    EXPECT_EQ(0, app_->m_Pad[3]);
    EXPECT_EQ(2, app_->m_Pad[4]);
    EXPECT_EQ(0, app_->m_Pad[18]);
}

TEST_F(ShellTest, LoaderGatesTheScreensButNotHotKeysOrLatches) {
    app_->m_LoadStep = 5;
    app_->m_Mode = MODE_LOAD_GAME;
    app_->m_KeyLatch = 1;
    host_.KeyHit(KEY_F2);
    host_.Step();
    EXPECT_EQ(MODE_LOAD_GAME, app_->m_Mode);  // p_LoadGame did not run
    EXPECT_EQ(6, app_->m_LoadStep);
    EXPECT_EQ(1, app_->m_HideHud);
    EXPECT_EQ(0, app_->m_KeyLatch);
}

TEST_F(ShellTest, PointerMapsIntoVirtualUnitsAndPressesNeverLast) {
    host_.SetDeviceSize(1280, 960);
    host_.Render();
    host_.MouseDown(0, 200, 100);
    app_->m_PointerLatch = 1;
    host_.Step();
    EXPECT_EQ(100, app_->m_PointerX);
    EXPECT_EQ(50, app_->m_PointerY);
    EXPECT_EQ(0, app_->m_PointerDown);
    EXPECT_EQ(0, app_->m_PointerLatch);
}

TEST_F(ShellTest, SuspensionPausesAGameInPlay) {
    EnterPlayShellOnly();
    host_.SetFocus(false);
    EXPECT_EQ(1, app_->m_Paused);
    EXPECT_EQ(1, app_->m_PauseState);
    EXPECT_EQ(240, app_->m_PauseSlide);
    EXPECT_EQ(5, vx_app__updateRate);
    host_.SetFocus(true);
    EXPECT_EQ(1, app_->m_Paused);  // comes back paused, pause menu shown
    EXPECT_EQ(60, vx_app__updateRate);
}

TEST_F(ShellTest, SuspensionInTheMenuDoesNotPause) {
    app_->m_Pad[2] = 3;
    host_.SetFocus(false);
    EXPECT_EQ(0, app_->m_Paused);
    EXPECT_EQ(0, app_->m_PauseState);
    EXPECT_EQ(0, app_->m_Pad[2]);
    host_.SetFocus(true);
    EXPECT_EQ(0, app_->m_Paused);
}

TEST_F(ShellTest, UpdateRateMeterAveragesOneToNine) {
    host_.SetTimeMs(5000);
    app_->m_UpdateLastMs = 4980;
    app_->m_UpdateFpsAverage = 60;
    app_->p_OnUpdate();
    EXPECT_EQ(50, app_->m_UpdateFps);
    EXPECT_EQ(59, app_->m_UpdateFpsAverage);
    EXPECT_EQ(5000, app_->m_UpdateLastMs);
    app_->p_OnUpdate();  // no time passed: the rate keeps its value
    EXPECT_EQ(50, app_->m_UpdateFps);
    EXPECT_EQ(58, app_->m_UpdateFpsAverage);
}

TEST_F(ShellTest, ResetHelpersClearTheirTables) {
    app_->m_Objects[5099] = 1;
    app_->m_Grid[4999999] = 1;
    app_->m_Vars[499] = 1;
    app_->m_Vars[500] = 7;
    app_->m_Particles[10 * 251] = 1;
    app_->m_Paused = 1;
    app_->m_RunOver = 1;
    app_->p_FlushGame();
    EXPECT_EQ(0, app_->m_Objects[5099]);
    EXPECT_EQ(0, app_->m_Grid[4999999]);
    EXPECT_EQ(0, app_->m_Vars[499]);
    EXPECT_EQ(7, app_->m_Vars[500]);
    EXPECT_EQ(1, app_->m_Particles[10 * 251]);  // records 0..250 only
    EXPECT_EQ(250, app_->m_ParticleCount);
    EXPECT_EQ(0, app_->m_Paused);
    EXPECT_EQ(0, app_->m_RunOver);

    app_->m_Particles[10 * 499] = 1;
    app_->p_ResetParticles(500);  // out of range: the current count is kept
    EXPECT_EQ(250, app_->m_ParticleCount);
    app_->p_ResetParticles(499);
    EXPECT_EQ(0, app_->m_Particles[10 * 499]);
}

}  // namespace
