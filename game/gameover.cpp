// The score read-out during play, the game-over overlay, place names and the filing of a
// finished run's score into the best and last tables. Positions are virtual-screen units,
// timers count updates.
#include <algorithm>
#include <cstdlib>

#include "game/app.h"

namespace {

constexpr int LAST_PLACE_NAMED = 30;       // p_Nth names places 1..30
constexpr int SCORE_DIGITS = 8;            // score and next-place target, zero-padded
constexpr int SCORE_EASE_DIVISOR = 6;      // the shown score closes 1/6 of the gap per update
constexpr int GAME_OVER_PLAY_FRAMES = 90;  // overlay frames over the frozen board
constexpr int GAME_OVER_MENU_START = 75;   // timer when the menu takes over
constexpr int GAME_OVER_MENU_FADE = 2;     // timer decrease per update in the menu
constexpr float INPUT_BLOCK_FRAMES = 240;  // key-repeat wait while the overlay is up

}  // namespace

String c_MyApp::p_Nth(int n) {
    if (n < 1 || n > LAST_PLACE_NAMED) return String();
    const char* suffix = "th";
    bool teen = n >= 11 && n <= 13;
    if (!teen && n % 10 == 1) suffix = "st";
    if (!teen && n % 10 == 2) suffix = "nd";
    if (!teen && n % 10 == 3) suffix = "rd";
    return String(n) + String(suffix);
}

namespace {

// Place (1..10) that m_Score takes in the best list of m_Difficulty, 0 for none: a score equal
// to an entry takes that entry's place.
int PlaceOfScore(c_MyApp& app) {
    for (int i = 0; i < c_MyApp::SCORE_LIST_LEN; ++i)
        if (app.m_Score >= app.m_Scores[app.p_BestIndex(i)]) return i + 1;
    return 0;
}

}  // namespace

String c_MyApp::p_MyNth() {
    int place = PlaceOfScore(*this);
    if (place == 1) return String("1st!");
    return p_Nth(place);
}

// Files the finished run's score s for m_Difficulty and saves: into the best list above the
// first entry strictly lower than s (so an equal score goes below; one that beats nothing is
// not filed), and always at the head of the last list.
int c_MyApp::p_LoadMenu() {
    int s = m_Score;
    for (int p = 0; p < SCORE_LIST_LEN; ++p) {
        if (m_Scores[p_BestIndex(p)] >= s) continue;
        for (int k = SCORE_LIST_LEN - 1; k > p; --k)
            m_Scores[p_BestIndex(k)] = m_Scores[p_BestIndex(k - 1)];
        m_Scores[p_BestIndex(p)] = s;
        break;
    }
    for (int k = SCORE_LIST_LEN - 1; k > 0; --k)
        m_Scores[p_LastIndex(k)] = m_Scores[p_LastIndex(k - 1)];
    m_Scores[p_LastIndex(0)] = s;
    p_Save();
    return 0;
}

// [SECTION] Score read-out during play
namespace {

void EaseShownScore(c_MyApp& app) {
    int step = -((app.m_ShownScore - app.m_Score) / SCORE_EASE_DIVISOR);
    int eased = app.m_ShownScore + step;
    app.m_ShownScore = std::abs(eased - app.m_Score) < SCORE_EASE_DIVISOR ? app.m_Score : eased;
}

// The next place to reach and its score: a zero entry counts as beaten, and the walk looks at
// every entry from the tenth up to the second.
String NextPlaceLine(c_MyApp& app) {
    int q = c_MyApp::SCORE_LIST_LEN;
    int target = app.m_Scores[app.p_BestIndex(q - 1)];
    for (int k = c_MyApp::SCORE_LIST_LEN - 1; k >= 1; --k) {
        int entry = app.m_Scores[app.p_BestIndex(k)];
        if (entry < app.m_Score || entry == 0) {
            q = k - 1;
            target = app.m_Scores[app.p_BestIndex(k - 1)];
        }
    }
    return app.p_Nth(q + 1) + String(" ") + app.p_rstr(target, SCORE_DIGITS, "0");
}

}  // namespace

int c_MyApp::p_ScoreDisplay() {
    EaseShownScore(*this);
    if (m_HideHud == 1) return 0;
    p_SetSize(2);
    p_SetCol(100, 255, 100, 0.4f);
    p_Text(vx_Game_jscrw / 2, 28, p_rstr(m_ShownScore, SCORE_DIGITS, "0"), 1, 1, 0);
    p_SetSize(1);
    p_SetCol(255, 255, 100, 0.3f);
    p_Text(vx_Game_jscrw / 2, 10, NextPlaceLine(*this), 1, 1, 0);
    return 0;
}

// [SECTION] Game-over overlay
namespace {

void DrawCurtainAndBars(c_MyApp& app, int t, float y0) {
    float w = vx_Game_jscrw;
    float h = vx_Game_jscrh;
    float o = vx_Game_overscan + 1;
    app.p_SetCol(0, 0, 0, std::min(t / 40.0f, 0.7f));
    app.p_Rect(-o, -o, w + 2 * o, h + 2 * o);
    app.p_SetCol(255, 255, 0, 0.5f);
    app.p_Rect(-1, 0.45f * h - 8, 2 * y0, 16);
    app.p_SetCol(255, 128, 0, 0.5f);
    app.p_Rect(w - 2 * y0, 0.55f * h - 8, 2 * y0 + 1, 16);
}

void DrawReasonWords(c_MyApp& app, float y0) {
    const char* first = "GAME";
    const char* second = "OVER";
    if (app.m_GameOverReason == c_MyApp::GAME_OVER_OUT_OF_TIME) {
        first = "Out of";
        second = "Time";
    } else if (app.m_GameOverReason == c_MyApp::GAME_OVER_QUIT) {
        first = "Quit";
        second = "Game";
    }
    app.p_SetSize(4);
    app.p_SetCol(255, 180, 180, 1);
    app.p_Text(0.35f * vx_Game_jscrw, y0, first, 1, 1, 0);
    app.p_Text(0.65f * vx_Game_jscrw, vx_Game_jscrh - y0, second, 1, 1, 0);
}

void DrawNewHighscore(c_MyApp& app, float y0) {
    if (PlaceOfScore(app) == 0) return;
    float w = vx_Game_jscrw;
    float y = vx_Game_jscrh - y0 / 1.5f;
    app.p_SetSize(1);
    app.p_SetCol(0, 125, 255, 0.5f);
    app.p_Rect(0.35f * w, y - 16, 0.3f * w, 32);
    app.p_SetSize(2);
    app.p_SetCol(100, 255, 100, 1);
    app.p_Text(w / 2, y, String("New Highscore\\n           ") + app.p_MyNth(), 0.5f, 2, 0);
}

}  // namespace

int c_MyApp::p_GameOver() {
    int t = m_GameOverTimer;
    if (t > 0) {
        m_Vars[VAR_KEY_REPEAT_TIMER] = INPUT_BLOCK_FRAMES;
        p_HoldLatches();
        float y0 = std::min(12.0f * t, static_cast<float>(static_cast<int>(0.45f * vx_Game_jscrh)));
        p_ResetDraw();
        DrawCurtainAndBars(*this, t, y0);
        DrawReasonWords(*this, y0);
        DrawNewHighscore(*this, y0);
        p_ResetDraw();
    }
    if (m_Mode == MODE_PLAY) {
        if (++m_GameOverTimer >= GAME_OVER_PLAY_FRAMES) {
            m_Mode = MODE_RETURN_TO_MENU;
            m_GameOverTimer = GAME_OVER_MENU_START;
            p_StopTune();
        }
    } else if (m_Mode < MODE_PLAY) {
        m_GameOverTimer = std::max(m_GameOverTimer - GAME_OVER_MENU_FADE, 0);
    }
    return 0;
}
