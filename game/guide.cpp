// The guide: on level 1 of an Easy or Normal run, short prompts one at a time (walk to a mirror,
// turn it, light the chain, burn the targets, and the skip key once the clock falls below 30
// seconds), each until the player has done it, with the clock held for the first two. The
// prompts name the keys or pad buttons bound now, and stand in a panel placed clear of the
// player, the mirror in reach and the target the beam is on. Also the Guide row's value, which
// the settings keep, and the title menu's line on where the assists are after a short first run.
// Positions are virtual-screen units.
#include <algorithm>
#include <cmath>

#include "game/app.h"
#include "game/play_vars.h"
#include "input/input.h"

namespace {

using A = c_MyApp;

constexpr float GUIDE_CLOCK_LATE = 1800;  // the skip prompt comes below 30 s left, in updates
constexpr int GUIDE_LAST_LEVEL = 1;       // the prompts belong to the run's first level
constexpr int NOTE_LEVELS = 2;            // a guided run ending on these levels earns the note
constexpr int NOTE_UPDATES = 420;         // the note stays 7 s
constexpr int NOTE_FADE_UPDATES = 60;     // and fades out over its last second
constexpr float NOTE_TOP = 150;           // the note's panel on the title menu: under the logo,
constexpr float NOTE_WIDTH = 440;         // above the wheel

// The panel: white text at TEXT_SIZE on an opaque dark fill with a thin gold edge on top.
constexpr float TEXT_SIZE = 1.5f;
constexpr float TEXT_MARGIN = 10;  // the widest line keeps this from both sides of the panel
constexpr float LINE_PITCH = 15;   // the font's 10-unit line at TEXT_SIZE
constexpr float PANEL_WIDTH = 580;
constexpr float PANEL_HEIGHT = 48;
constexpr float PANEL_PAD_TOP = 10;  // from the panel's top to the first line's top
constexpr float PANEL_TOP = 40;      // the highest place: clear of the score and clock
constexpr float PANEL_FOOT = 12;     // room left under the lowest place
constexpr float PANEL_SCAN = 8;      // places between the highest and lowest tried this apart
constexpr float EDGE_HEIGHT = 2;
constexpr float PANEL_RED = 16, PANEL_GREEN = 20, PANEL_BLUE = 32;
constexpr float EDGE_RED = 255, EDGE_GREEN = 235, EDGE_BLUE = 150;  // the reach ring's gold
// Half sizes of what the panel keeps clear of, margins included.
constexpr float PLAYER_CLEAR = 24;
constexpr float MIRROR_CLEAR = 30;  // the mirror and its reach ring
constexpr float TARGET_CLEAR = 20;
constexpr int MUST_NOT_HIDE = 1000;  // outweighs every other mirror and target hidden at once

struct Box {
    float x, y, halfW, halfH;
};

bool PanelCovers(float panelY, const Box& box) {
    const float left = (vx_Game_jscrw - PANEL_WIDTH) / 2;
    return box.x + box.halfW > left && box.x - box.halfW < left + PANEL_WIDTH &&
           box.y + box.halfH > panelY && box.y - box.halfH < panelY + PANEL_HEIGHT;
}

// What the panel must not cover: the player, the mirror in reach and the target the beam ends
// on. Returns how many boxes it filled.
int KeepClear(c_MyApp& app, Box (&boxes)[3]) {
    int count = 0;
    boxes[count++] = {app.m_Vars[pv::PLAYER_X], app.m_Vars[pv::PLAYER_Y], PLAYER_CLEAR,
                      PLAYER_CLEAR};
    if (app.m_NearMirror != NO_NEAR_MIRROR)
        boxes[count++] = {app.m_Vars[pv::NEAR_MIRROR_X], app.m_Vars[pv::NEAR_MIRROR_Y],
                          MIRROR_CLEAR, MIRROR_CLEAR};
    const int struck = app.m_LastStruck;
    if (struck >= 0 && struck <= obj::LAST_RECORD) {
        const ObjectView o{app.p_ObjRec(struck)};
        if (o.kind() == obj::KIND_TARGET)
            boxes[count++] = {o.x(), o.y(), TARGET_CLEAR, TARGET_CLEAR};
    }
    return count;
}

// What a panel at panelY hides: MUST_NOT_HIDE for each of the player, the mirror in reach and the
// struck target that it covers, and 1 for each other mirror or live target.
int PanelCost(c_MyApp& app, float panelY) {
    Box boxes[3];
    const int count = KeepClear(app, boxes);
    int cost = 0;
    for (int i = 0; i < count; ++i)
        if (PanelCovers(panelY, boxes[i])) cost += MUST_NOT_HIDE;
    const int mirrors = static_cast<int>(app.m_Vars[pv::MIRROR_COUNT]);
    for (int k = 1; k <= mirrors; ++k) {
        const MirrorView m{app.p_MirrorRec(k)};
        if (PanelCovers(panelY, {m.x(), m.y(), MIRROR_CLEAR, MIRROR_CLEAR})) cost += 1;
    }
    for (int i = 0; i <= obj::LAST_RECORD; ++i) {
        const ObjectView o{app.p_ObjRec(i)};
        if (o.kind() == obj::KIND_TARGET &&
            PanelCovers(panelY, {o.x(), o.y(), TARGET_CLEAR, TARGET_CLEAR}))
            cost += 1;
    }
    return cost;
}

// The place that hides least: where the panel is, else the top, the foot, or the first place
// between them from the top that hides less than those.
float PanelY(c_MyApp& app) {
    const float lowest = vx_Game_jscrh - PANEL_FOOT - PANEL_HEIGHT;
    float best = std::clamp(app.m_GuidePanelY, PANEL_TOP, lowest);
    int bestCost = PanelCost(app, best);
    auto consider = [&](float y) {
        const int cost = PanelCost(app, y);
        if (cost < bestCost) {
            best = y;
            bestCost = cost;
        }
    };
    consider(PANEL_TOP);
    consider(lowest);
    for (float y = PANEL_TOP + PANEL_SCAN; y < lowest; y += PANEL_SCAN) consider(y);
    return best;
}

// `line` centred on x at TEXT_SIZE, or smaller where it would not fit `width` less the margins
// (long key names bound). Measured at size 1, where the width has no rounding: the span from the
// leading space's place to the last glyph's centre, which is also the span of the glyphs' edges.
void DrawLine(c_MyApp& app, float x, float y, float width, const String& line) {
    app.p_SetSize(1);
    const float span = static_cast<float>(app.p_TextWidth(line));
    const float glyph = static_cast<float>(app.p_FontMetric(app.currentFont, A::FONT_METRIC_WIDTH));
    const float size = std::min(TEXT_SIZE, (width - 2 * TEXT_MARGIN) / span);
    app.p_SetSize(size);
    app.p_Text(x - size * (span + glyph) / 2, y, line, 0, 0, 0);
}

// A panel `width` wide centred on x, its top at y, with its two lines, faded by alpha.
void DrawPanelAt(c_MyApp& app, float x, float y, float width, const std::array<String, 2>& lines,
                 float alpha) {
    const float left = x - width / 2;
    app.p_ResetDraw();
    app.p_SetCol(PANEL_RED, PANEL_GREEN, PANEL_BLUE, alpha);
    app.p_Rect(left, y, width, PANEL_HEIGHT);
    app.p_SetCol(EDGE_RED, EDGE_GREEN, EDGE_BLUE, alpha);
    app.p_Rect(left, y, width, EDGE_HEIGHT);
    app.p_SetCol(255, 255, 255, alpha);
    for (int i = 0; i < 2; ++i)
        DrawLine(app, x, y + PANEL_PAD_TOP + LINE_PITCH * i, width, lines[i]);
    app.p_ResetDraw();
}

bool OnPad(const c_MyApp& app) {
    return app.m_ControlStyle == A::CONTROL_STYLE_PAD;
}

// The name of binding's key, or of its pad button when the pad was the last input.
String Name(const c_MyApp& app, int binding) {
    return A::p_KeyName(OnPad(app) ? app.p_BindingButton(binding) : app.p_BindingKey(binding));
}

bool WalkKeysBound(const c_MyApp& app) {
    for (int b : {A::BIND_UP, A::BIND_LEFT, A::BIND_DOWN, A::BIND_RIGHT})
        if (app.m_BoundKey[b] != A::UNBOUND) return true;
    return false;
}

String WalkKeys(const c_MyApp& app) {
    if (OnPad(app)) return "the stick or the d-pad";
    if (!WalkKeysBound(app)) return "the arrow keys or W A S D";
    return Name(app, A::BIND_UP) + String(" ") + Name(app, A::BIND_LEFT) + String(" ") +
           Name(app, A::BIND_DOWN) + String(" ") + Name(app, A::BIND_RIGHT);
}

String TurnKeys(const c_MyApp& app) {
    if (OnPad(app)) return "push the stick left or right";
    return String("press ") + Name(app, A::BIND_LEFT) + String(" or ") + Name(app, A::BIND_RIGHT);
}

// No score has been filed on any difficulty: the state is a first run's.
bool NoRunFiled(const c_MyApp& app) {
    for (int d = 0; d < A::SCORE_DIFFICULTIES; ++d) {
        for (int j = 0; j < A::SCORE_LIST_LEN; ++j) {
            const int place = A::SCORE_LIST_LEN * d + j;
            if (app.m_Scores[place] != 0 || app.m_Scores[A::SCORE_LAST_BASE + place] != 0)
                return false;
        }
    }
    return true;
}

// The guide has run: it stays off until the player turns it on, and the state says so now
// (quitting with F4 saves nothing).
void Finish(c_MyApp& app) {
    app.m_GuideStep = A::GUIDE_NONE;
    app.m_Settings[A::SETTING_GUIDE] = A::GUIDE_OFF;
    app.p_Save();
}

// The step after `step` once its task is done in this update, else `step`.
int NextStep(c_MyApp& app, int step) {
    switch (step) {
        case A::GUIDE_WALK:
            return app.m_NearMirror != NO_NEAR_MIRROR ? A::GUIDE_TURN : step;
        case A::GUIDE_TURN:
            return app.m_TurnedBy != 0 ? A::GUIDE_LIGHT : step;
        case A::GUIDE_LIGHT:
            if (app.m_Vars[pv::ALL_LIT] != 1) return step;
            app.m_GuideTargets = static_cast<int>(app.m_Vars[pv::TARGETS_NOW]);
            return A::GUIDE_BURN;
        case A::GUIDE_BURN:  // back to lighting when the chain breaks before a target bursts
            if (app.m_Vars[pv::TARGETS_NOW] < app.m_GuideTargets) return A::GUIDE_WATCH;
            return app.m_Vars[pv::ALL_LIT] == 1 ? step : A::GUIDE_LIGHT;
        default:
            return step;
    }
}

}  // namespace

bool c_MyApp::p_GuideWanted() const {
    const int guide = m_Settings[SETTING_GUIDE];
    return guide == GUIDE_ON || (guide == GUIDE_FIRST_RUN && NoRunFiled(*this));
}

void c_MyApp::p_SetGuideWanted(bool on) {
    m_Settings[SETTING_GUIDE] = on ? GUIDE_ON : GUIDE_OFF;
}

void c_MyApp::p_GuideStartRun() {
    const bool taught = m_Difficulty == DIFFICULTY_EASY || m_Difficulty == DIFFICULTY_NORMAL;
    m_GuidedRun = p_GuideWanted() && taught ? 1 : 0;
    m_GuideStep = m_GuidedRun != 0 ? GUIDE_WALK : GUIDE_NONE;
    m_GuidePanelY = PANEL_TOP;
}

bool c_MyApp::p_GuideHoldsClock() const {
    return m_GuideStep == GUIDE_WALK || m_GuideStep == GUIDE_TURN;
}

void c_MyApp::p_GuideUpdate() {
    if (m_GuideStep == GUIDE_NONE) return;
    if (m_Vars[pv::LEVEL] > GUIDE_LAST_LEVEL || m_RunOver != 0) {
        Finish(*this);
        return;
    }
    const int hit = p_FirstHit();  // the prompts follow the last input: keys or the pad
    if (hit != 0) m_ControlStyle = hit >= KEY_JOY0 ? CONTROL_STYLE_PAD : CONTROL_STYLE_KEYS;
    m_GuideStep = NextStep(*this, m_GuideStep);
    const bool late = m_Vars[pv::TIME_LEFT] < GUIDE_CLOCK_LATE && m_Vars[pv::CLEAR_TIMER] == 0;
    if (late && m_GuideStep >= GUIDE_LIGHT) m_GuideStep = GUIDE_SKIP;
    if (m_GuideStep == GUIDE_WATCH) return;
    m_GuidePanelY = PanelY(*this);
    DrawPanelAt(*this, vx_Game_jscrw / 2, m_GuidePanelY, PANEL_WIDTH, p_GuidePrompt(), 1);
}

std::array<String, 2> c_MyApp::p_GuidePrompt() const {
    switch (m_GuideStep) {
        case GUIDE_WALK:
            return {String("Walk up to a mirror with ") + WalkKeys(*this) + String("."),
                    "A gold ring shows round the mirror you can turn."};
        case GUIDE_TURN:
            return {m_Assists[ASSIST_TURNING] == TURNING_GRAB
                        ? String("Press ") + Name(*this, BIND_FIRE) + String(" to grab it, then ") +
                              TurnKeys(*this) + String(".")
                        : String("Hold ") + Name(*this, BIND_FIRE) + String(" and ") +
                              TurnKeys(*this) + String(" to turn it."),
                    "The clock waits until you have turned it."};
        case GUIDE_LIGHT:
            return {"Light every mirror, in any order you like.",
                    "The route ends on a mirror that sees the targets."};
        case GUIDE_BURN:
            return {"The whole chain is lit and the beam is hot.",
                    "Sweep it over the targets to burn them."};
        case GUIDE_SKIP:
            return {
                String("Stuck? ") + Name(*this, BIND_SKIP) + String(" skips to the next level,"),
                "without the time bonus."};
        default:
            return {String(), String()};
    }
}

void c_MyApp::p_GuideRunFiled() {
    if (m_GuidedRun != 0 && m_Vars[pv::LEVEL] <= NOTE_LEVELS) m_AssistNoteUpdates = NOTE_UPDATES;
    m_GuidedRun = 0;
    m_GuideStep = GUIDE_NONE;
    if (m_Settings[SETTING_GUIDE] == GUIDE_FIRST_RUN) m_Settings[SETTING_GUIDE] = GUIDE_OFF;
}

void c_MyApp::p_DrawAssistNote() {
    if (m_AssistNoteUpdates <= 0) return;
    m_AssistNoteUpdates -= 1;
    const float alpha = std::min(1.0f, m_AssistNoteUpdates / static_cast<float>(NOTE_FADE_UPDATES));
    const float x = (vx_Game_jscrw - m_PanelWidth) / 2;  // the space left of the score panel
    DrawPanelAt(*this, x, NOTE_TOP, NOTE_WIDTH,
                {"Too fast? Open the gear, then Assists:", "slower play, easier turning and more."},
                alpha);
}
