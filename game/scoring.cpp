// The level clock and its read-out, the level-clear sequence and its time bonus, the time-out
// that ends a run, the sounds that mark progress and the key that skips a level. All of it runs
// inside p_Game: the clear check between drawing and turning the mirrors, the rest at the end.
#include <algorithm>
#include <cmath>

#include "game/app.h"
#include "game/play_vars.h"

namespace {

constexpr float CLEAR_BONUS_AFTER = 120;  // updates of celebration before the bonus
constexpr float CUE_30_SECONDS = 1800;    // clock cues, in updates left
constexpr float CUE_10_SECONDS = 600;
constexpr float BEEP_GAP = 60;        // the last five seconds beep once a second
constexpr float BEEP_LAST = 10;       // nextBeep below this: the beep is the time-out
constexpr float COUNTDOWN_END = -10;  // no beeps once the clock is this far past zero
constexpr float UPDATES_PER_SECOND = 60;
constexpr float READOUT_RIGHT = 48;  // the read-out is centred this far left of the right edge
constexpr float READOUT_TOP = 16;

}  // namespace

// [SECTION] Level-clear check

void c_MyApp::p_LevelClearCheck() {
    float& timer = m_Vars[pv::CLEAR_TIMER];
    if (m_Vars[pv::TARGETS_LAST] == 0) {
        timer += 1;
        if (timer == 1) {
            p_PlaySFX(SOUND_LEVEL_CLEARED, 1, 1, 0);
            p_StopTune();
        }
    }
    if (timer > CLEAR_BONUS_AFTER && m_RunOver == 0) {
        m_Score = static_cast<int>(m_Score + m_Vars[pv::TIME_LEFT]);
        p_Lev_Start();
        timer = 0;
    }
}

// Once the run is over its score is final: play goes on under the game-over overlay, but what
// happens there no longer counts.
void c_MyApp::p_AddPoints(int points) {
    if (m_RunOver == 0) m_Score += points;
}

// [SECTION] End of the play update

namespace {

void ClockReadout(c_MyApp& app) {
    app.p_Text(vx_Game_jscrw - READOUT_RIGHT, READOUT_TOP, app.p_ClockText(), 1, 1, 0);
}

// Beeps at 30 and 10 seconds left and through the last five seconds; the time-out sound and
// the music stopping come with the beep at -1.
void ClockCues(c_MyApp& app) {
    const float left = app.m_Vars[pv::TIME_LEFT];
    if (std::fabs(left - CUE_30_SECONDS) < 1) app.p_PlaySFX(c_MyApp::SOUND_CLOCK_BEEP, 1, 1, 0);
    if (std::fabs(left - CUE_10_SECONDS) < 1) app.p_PlaySFX(c_MyApp::SOUND_CLOCK_BEEP, 1, 1, 0);
    float& next = app.m_Vars[pv::NEXT_BEEP];
    if (left < next && left > COUNTDOWN_END) {
        if (next < BEEP_LAST) {
            app.p_PlaySFX(c_MyApp::SOUND_TIME_OUT, 1, 1, 0);
            app.p_StopTune();
        }
        next -= BEEP_GAP;
        app.p_PlaySFX(c_MyApp::SOUND_CLOCK_BEEP, 1, 1, 0);
    }
}

void LitSounds(c_MyApp& app) {
    if (app.m_LitCount > app.m_LitCountBefore) {
        app.p_PlaySFX(c_MyApp::SOUND_MORE_LIT, 0.29999995f * vx_random_Rnd() + 0.85f, 1, 0);
    } else if (app.m_LitCount < app.m_LitCountBefore) {
        app.p_PlaySFX(c_MyApp::SOUND_FEWER_LIT, 0.29999995f * vx_random_Rnd() + 0.85f, 1, 0);
    }
    if (app.m_Vars[pv::ALL_LIT] == 1 && app.m_Vars[pv::ALL_LIT_BEFORE] == 0) {
        app.p_PlaySFX(c_MyApp::SOUND_CHAIN_LIT, 0.6f * vx_random_Rnd() + 0.75f, 1, 0);
    }
}

// True once per press of the skip key, and again every SKIP_REPEAT_UPDATES built-level updates
// while it is held on. A level builds in a few updates, so without the count a tap would skip
// again as soon as the next level was built.
bool SkipDue(c_MyApp& app) {
    if (!app.p_PlayKey(c_MyApp::ACTION_SKIP, 1, 0)) {
        app.m_SkipHeld = 0;
        return false;
    }
    ++app.m_SkipHeld;
    if (app.m_SkipHeld != 1 && app.m_SkipHeld <= c_MyApp::SKIP_REPEAT_UPDATES) return false;
    app.m_SkipHeld = 1;
    return true;
}

}  // namespace

void c_MyApp::p_Play_EndOfUpdate() {
    const bool clockRuns = m_Vars[pv::CLEAR_TIMER] == 0;
    if (clockRuns) m_Vars[pv::TIME_LEFT] -= 1;
    p_SetRot(0);
    p_SetCol(255, 255, 255, 1);
    p_SetSize(2);
    drawBlend = BLEND_ALPHA;
    if (m_Vars[pv::TIME_LEFT] < 0) {
        m_RunOver = 1;
        m_GameOverReason = GAME_OVER_OUT_OF_TIME;
    }
    if (m_HideHud == 0) ClockReadout(*this);
    ClockCues(*this);
    p_ScoreDisplay();
    LitSounds(*this);
    if (m_RunOver == 0 && SkipDue(*this)) p_Lev_Start();
    // The guide's first prompts stand the clock as the caption does: the read-out keeps its
    // second while they wait.
    if (clockRuns && p_GuideHoldsClock()) m_Vars[pv::TIME_LEFT] += 1;
    p_Caption();
}

// The time left as minutes and seconds, seconds rounded up.
String c_MyApp::p_ClockText() {
    const int s = static_cast<int>(m_Vars[pv::TIME_LEFT] / UPDATES_PER_SECOND + 1);
    const int minutes = std::max(s / 60, 0);
    const int seconds = std::max(s - 60 * (s / 60), 0);
    return String(minutes) + ":" + p_rstr(seconds, 2, "0");
}
