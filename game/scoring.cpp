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
constexpr float READOUT_SCALE = 2;  // white at this size at rest
// As a clock cue comes the read-out grows to PULSE_SCALE in a warm yellow (at least 4.7 : 1
// against every level background, white 6 : 1), then eases back to rest over the pulse.
constexpr float PULSE_SCALE = 3;
constexpr float PULSE_RED = 255;
constexpr float PULSE_GREEN = 230;
constexpr float PULSE_BLUE = 60;
constexpr float REST_CHANNEL = 255;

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

// What the clock asks for in one update. Decided in one place, DueClockCue; the beep and the
// read-out's pulse both follow it.
struct ClockCue {
    int beeps = 0;         // clock beeps due now
    bool timeOut = false;  // the time-out sounds with the beep and the music stops
};

// Cues at 30 and 10 seconds left and through the last five seconds (counted down by nextBeep,
// advanced here); the cue at -1 is the time-out's.
ClockCue DueClockCue(c_MyApp& app) {
    ClockCue cue;
    const float left = app.m_Vars[pv::TIME_LEFT];
    if (std::fabs(left - CUE_30_SECONDS) < 1) cue.beeps += 1;
    if (std::fabs(left - CUE_10_SECONDS) < 1) cue.beeps += 1;
    float& next = app.m_Vars[pv::NEXT_BEEP];
    if (left < next && left > COUNTDOWN_END) {
        cue.timeOut = next < BEEP_LAST;
        next -= BEEP_GAP;
        cue.beeps += 1;
    }
    return cue;
}

void SoundClockCue(c_MyApp& app, const ClockCue& cue) {
    if (cue.timeOut) {
        app.p_PlaySFX(c_MyApp::SOUND_TIME_OUT, 1, 1, 0);
        app.p_StopTune();
    }
    for (int i = 0; i < cue.beeps; ++i) app.p_PlaySFX(c_MyApp::SOUND_CLOCK_BEEP, 1, 1, 0);
}

// The pulse eases back one update, or starts again with a cue.
void StepClockPulse(c_MyApp& app, const ClockCue& cue) {
    if (app.m_ClockPulse > 0) app.m_ClockPulse -= 1;
    if (cue.beeps > 0) app.m_ClockPulse = c_MyApp::CLOCK_PULSE_UPDATES;
}

float Towards(float rest, float pulsed, float weight) {
    return rest + (pulsed - rest) * weight;
}

// "M:SS", centred at its one place; during a pulse larger and yellow by the pulse's weight, which
// eases from 1 at the cue to 0 at rest (smoothstep of the share of the pulse left).
void ClockReadout(c_MyApp& app) {
    const float share = static_cast<float>(app.m_ClockPulse) / c_MyApp::CLOCK_PULSE_UPDATES;
    const float weight = share * share * (3 - 2 * share);
    app.p_SetSize(Towards(READOUT_SCALE, PULSE_SCALE, weight));
    app.p_SetCol(Towards(REST_CHANNEL, PULSE_RED, weight),
                 Towards(REST_CHANNEL, PULSE_GREEN, weight),
                 Towards(REST_CHANNEL, PULSE_BLUE, weight));
    app.p_Text(vx_Game_jscrw - READOUT_RIGHT, READOUT_TOP, app.p_ClockText(), 1, 1, 0);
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
    const ClockCue cue = DueClockCue(*this);
    StepClockPulse(*this, cue);
    if (m_HideHud == 0) ClockReadout(*this);
    SoundClockCue(*this, cue);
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
