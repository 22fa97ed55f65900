// The guide: its prompts in turn, each until the player has done what it asks, with the clock
// held for the first two; when it runs (a first run, or turned on) and that it turns itself off
// once it has run; the keys it names; its panel kept clear of the player, the mirror in reach and
// the target the beam is on, in readable contrast, its lines inside it whatever keys are bound;
// the Guide row; and the title menu's note.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game_fixture.h"
#include "input/input.h"

namespace {

using A = c_MyApp;

constexpr int EASY = 0;  // menu items
constexpr int HARD = 2;

class GuideTest : public GameFixture {
protected:
    GuideTest() : GameFixture(GuidedOptions()) {}
    static GameOptions GuidedOptions() {
        GameOptions options = MenuOptions();
        options.firstRunGuide = true;
        return options;
    }
    void TearDown() override {
        for (int key : {KEY_RIGHT, KEY_LEFT, KEY_UP, KEY_DOWN, KEY_SPACE, KEY_Z}) host.KeyUp(key);
    }
    void Updates(int n) {
        for (int i = 0; i < n; ++i) app->p_Game();
    }
    // A hand-built level 1 of a guided run at `step`: the player at (320, 400), a mirror out of
    // reach at (320, 240) in the source's beam, and a target out of every way.
    void GuidedBoard(int step) {
        EmptyBoard();
        app->m_GuideStep = step;
        app->m_GuidedRun = 1;
        Var(pv::PLAYER_Y) = 400;
        AddMirror(1, 320, 240, 270);  // its back to the beam
        AddObject(obj::LAST_RECORD, obj::KIND_TARGET, 600, 24);
        app->m_GuideTargets = 1;
        if (step == A::GUIDE_BURN) LightChain();
    }
    void LightChain() { Mirror(1)[rec::FACING] = app->p_SolvedFacing(1); }
    // The prompt's panel: the widest rectangle drawn.
    DrawRecord Panel() {
        DrawRecord panel{};
        for (const DrawRecord& r : ReadRecords(app))
            if (r.kind == A::KIND_RECT && r.sx > panel.sx) panel = r;
        return panel;
    }
    static bool Covers(const DrawRecord& panel, float x, float y, float half) {
        return x + half > panel.x && x - half < panel.x + panel.sx && y + half > panel.y &&
               y - half < panel.y + panel.sy;
    }
    std::string SavedGuide() { return SplitFields(ReadStateFile())[A::SETTING_GUIDE]; }
};

// [SECTION] The prompts in turn

// Each prompt, the clock while it waits, what the player does, and the prompt that follows.
TEST_F(GuideTest, EachPromptWaitsForItsTaskWithTheClockHeldForTheFirstTwo) {
    struct Case {
        const char* name;
        int step;
        bool clockHeld;
        std::function<void()> task;
        int next;
    };
    const Case cases[] = {
        {"walk", A::GUIDE_WALK, true, [&] { Var(pv::PLAYER_Y) = 270; }, A::GUIDE_TURN},
        {"turn", A::GUIDE_TURN, true,
         [&] {
             Var(pv::PLAYER_Y) = 270;
             host.KeyDown(KEY_SPACE);
             host.KeyDown(KEY_RIGHT);
         },
         A::GUIDE_LIGHT},
        {"light", A::GUIDE_LIGHT, false, [&] { LightChain(); }, A::GUIDE_BURN},
        {"burn", A::GUIDE_BURN, false, [&] { Object(obj::LAST_RECORD)[obj::KIND] = 0; },
         A::GUIDE_WATCH},
        {"burn, the chain broken", A::GUIDE_BURN, false, [&] { Mirror(1)[rec::FACING] = 270; },
         A::GUIDE_LIGHT},
        {"watch", A::GUIDE_WATCH, false, [&] { Var(pv::TIME_LEFT) = 1790; }, A::GUIDE_SKIP},
        {"late while lighting", A::GUIDE_LIGHT, false, [&] { Var(pv::TIME_LEFT) = 1790; },
         A::GUIDE_SKIP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuidedBoard(c.step);
        Updates(30);
        EXPECT_EQ(c.step, app->m_GuideStep) << "the prompt waits while its task is undone";
        EXPECT_EQ(c.clockHeld ? 5000 : 4970, Var(pv::TIME_LEFT));
        c.task();
        Updates(5);
        EXPECT_EQ(c.next, app->m_GuideStep);
        TearDown();
    }
}

// Fire held with no direction turns nothing, so the turn prompt stays.
TEST_F(GuideTest, HoldingFireAloneDoesNotPassTheTurnPrompt) {
    GuidedBoard(A::GUIDE_TURN);
    Var(pv::PLAYER_Y) = 270;
    host.KeyDown(KEY_SPACE);
    Updates(30);
    EXPECT_EQ(A::GUIDE_TURN, app->m_GuideStep);
}

// [SECTION] When the guide runs

TEST_F(GuideTest, AFirstEasyRunIsGuidedOnceAndTheStateSaysSo) {
    StartGame(EASY);
    ASSERT_EQ(A::GUIDE_WALK, app->m_GuideStep);
    host.Step(300);
    EXPECT_TRUE(Drew("2:30")) << "5 s standing still: the clock waits";
    EXPECT_TRUE(Drew("Walkuptoamirror"));

    Press(KEY_V);  // skip: level 1 has ended, and the guide with it
    host.Step(60);
    EXPECT_EQ(A::GUIDE_NONE, app->m_GuideStep);
    EXPECT_EQ(std::to_string(A::GUIDE_OFF), SavedGuide()) << "saved at once";
    EXPECT_FALSE(app->p_GuideWanted());

    app->m_Mode = MODE_RETURN_TO_MENU;
    host.Step();
    StartGame(EASY);
    EXPECT_EQ(A::GUIDE_NONE, app->m_GuideStep) << "never again until it is turned on";
    EXPECT_EQ(0, app->m_GuidedRun);
}

TEST_F(GuideTest, OnlyFirstRunsOnEasyOrNormalOrThoseTurnedOnAreGuided) {
    struct Case {
        const char* name;
        int guideSetting;
        int filedScore;
        int item;
        int step;
    };
    const Case cases[] = {
        {"first run, Easy", A::GUIDE_FIRST_RUN, 0, EASY, A::GUIDE_WALK},
        {"first run, Hard", A::GUIDE_FIRST_RUN, 0, HARD, A::GUIDE_NONE},
        {"a run already filed", A::GUIDE_FIRST_RUN, 120, EASY, A::GUIDE_NONE},
        {"turned on", A::GUIDE_ON, 120, EASY, A::GUIDE_WALK},
        {"turned off", A::GUIDE_OFF, 0, EASY, A::GUIDE_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->m_Mode = MODE_MENU;
        app->m_Settings[A::SETTING_GUIDE] = c.guideSetting;
        app->m_Scores[A::SCORE_LAST_BASE + A::SCORE_LIST_LEN] = c.filedScore;  // Normal's last run
        StartGame(c.item);
        EXPECT_EQ(c.step, app->m_GuideStep);
    }
}

// A first run that ends without the guide (on Hard) is filed, and the guide no longer waits for
// a first run.
TEST_F(GuideTest, FilingAnyRunEndsTheFirstRunsGuide) {
    StartGame(HARD);
    app->m_RunOver = 1;
    app->m_Mode = MODE_RETURN_TO_MENU;
    host.Step();
    EXPECT_FALSE(app->p_GuideWanted());
    EXPECT_EQ(std::to_string(A::GUIDE_OFF), SavedGuide());
}

// [SECTION] What the prompts say

TEST_F(GuideTest, PromptsNameTheKeysAndButtonsBoundNow) {
    struct Case {
        const char* name;
        int step;
        int style;
        int binding;
        int boundKey;
        int boundButton;
        const char* says;
    };
    const Case cases[] = {
        {"walk, keys", A::GUIDE_WALK, A::CONTROL_STYLE_KEYS, -1, 0, 0, "thearrowkeysorWASD"},
        {"walk, pad", A::GUIDE_WALK, A::CONTROL_STYLE_PAD, -1, 0, 0, "thestickorthed-pad"},
        {"walk, bound", A::GUIDE_WALK, A::CONTROL_STYLE_KEYS, A::BIND_LEFT, 'H', 0, "UpHDownRight"},
        {"turn, keys", A::GUIDE_TURN, A::CONTROL_STYLE_KEYS, -1, 0, 0, "HoldZandpressLeftorRight"},
        {"turn, bound Fire", A::GUIDE_TURN, A::CONTROL_STYLE_KEYS, A::BIND_FIRE, 'F', 0,
         "HoldFand"},
        {"turn, pad", A::GUIDE_TURN, A::CONTROL_STYLE_PAD, -1, 0, 0, "HoldPad1andpushthestick"},
        {"turn, bound button", A::GUIDE_TURN, A::CONTROL_STYLE_PAD, A::BIND_FIRE, 0, 3, "HoldPad3"},
        {"skip, keys", A::GUIDE_SKIP, A::CONTROL_STYLE_KEYS, -1, 0, 0, "Stuck?Vskips"},
        {"skip, pad", A::GUIDE_SKIP, A::CONTROL_STYLE_PAD, -1, 0, 0, "Stuck?Pad4skips"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->p_ClearAssists();
        if (c.binding >= 0) {
            app->m_BoundKey[c.binding] = c.boundKey;
            app->m_BoundButton[c.binding] = c.boundButton;
        }
        app->m_ControlStyle = c.style;
        GuidedBoard(c.step);
        Var(pv::TIME_LEFT) = c.step == A::GUIDE_SKIP ? 1000 : 5000;
        Updates(1);
        EXPECT_TRUE(Drew(c.says)) << DrawnText();
    }
}

TEST_F(GuideTest, WithGrabTheTurnPromptSaysGrab) {
    app->m_Assists[A::ASSIST_TURNING] = A::TURNING_GRAB;
    app->m_ControlStyle = A::CONTROL_STYLE_KEYS;
    GuidedBoard(A::GUIDE_TURN);
    Updates(1);
    EXPECT_TRUE(Drew("PressZtograbit")) << DrawnText();
}

// [SECTION] The panel

// Whatever keys are bound, the longest prompts keep every glyph, half its advance either side of
// where it is drawn, inside the panel; the longest with the keys and buttons the game starts
// with keeps the full size.
TEST_F(GuideTest, PromptsFitThePanelWithTheLongestKeyNamesBound) {
    struct Case {
        const char* name;
        int step;
        int turning;
        std::vector<std::pair<int, int>> bound;  // binding, key
    };
    const int keypad = KEY_NUM0;
    const Case cases[] = {
        {"walk, keypad",
         A::GUIDE_WALK,
         A::TURNING_HOLD_FIRE,
         {{A::BIND_UP, keypad + 8},
          {A::BIND_LEFT, keypad + 4},
          {A::BIND_DOWN, keypad + 2},
          {A::BIND_RIGHT, keypad + 6}}},
        {"turn held, Page Down and keypad",
         A::GUIDE_TURN,
         A::TURNING_HOLD_FIRE,
         {{A::BIND_FIRE, KEY_PAGEDOWN}, {A::BIND_LEFT, keypad + 4}, {A::BIND_RIGHT, keypad + 6}}},
        {"turn grabbed, Page Down and keypad",
         A::GUIDE_TURN,
         A::TURNING_GRAB,
         {{A::BIND_FIRE, KEY_PAGEDOWN}, {A::BIND_LEFT, keypad + 4}, {A::BIND_RIGHT, keypad + 6}}},
        {"turn, default pad", A::GUIDE_TURN, A::TURNING_HOLD_FIRE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->p_ClearAssists();
        app->m_Assists[A::ASSIST_TURNING] = c.turning;
        for (const auto& [binding, key] : c.bound) app->m_BoundKey[binding] = key;
        app->m_ControlStyle = c.bound.empty() ? A::CONTROL_STYLE_PAD : A::CONTROL_STYLE_KEYS;
        GuidedBoard(c.step);
        Updates(1);
        const DrawRecord panel = Panel();
        ASSERT_GT(panel.sx, 400) << "a panel is drawn";
        const float advance = app->p_FontMetric(app->currentFont, A::FONT_METRIC_WIDTH);
        int glyphs = 0;
        float left = panel.x + panel.sx, right = panel.x, smallest = 2;
        for (const DrawRecord& r : ReadRecords(app)) {
            if (r.kind != app->currentFont || r.y < panel.y || r.y > panel.y + panel.sy) continue;
            ++glyphs;
            smallest = std::min(smallest, r.sx);
            left = std::min(left, r.x - advance * r.sx / 2);
            right = std::max(right, r.x + advance * r.sx / 2);
        }
        EXPECT_GT(glyphs, 40);
        EXPECT_GE(left, panel.x) << DrawnText();
        EXPECT_LE(right, panel.x + panel.sx) << DrawnText();
        if (c.bound.empty()) {
            EXPECT_EQ(1.5f, smallest) << "the keys the game starts with fit at full size";
        }
    }
}

// White text of scale 1.5 at least on a fill that gives at least 7 : 1.
TEST_F(GuideTest, PanelTextIsReadable) {
    GuidedBoard(A::GUIDE_WALK);
    Updates(1);
    const DrawRecord panel = Panel();
    ASSERT_GT(panel.sx, 400) << "a panel is drawn";
    EXPECT_EQ(1, panel.alpha) << "opaque: nothing shows through";
    auto luminance = [](float r, float g, float b) {
        auto lin = [](float c) {
            c /= 255;
            return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
        };
        return 0.2126f * lin(r) + 0.7152f * lin(g) + 0.0722f * lin(b);
    };
    int glyphs = 0;
    for (const DrawRecord& r : ReadRecords(app)) {
        if (r.kind != app->currentFont || !Covers(panel, r.x, r.y, 0)) continue;
        ++glyphs;
        EXPECT_GE(r.sx, 1.5f);
        const float text = luminance(r.red, r.green, r.blue);
        const float fill = luminance(panel.red, panel.green, panel.blue);
        EXPECT_GE((text + 0.05f) / (fill + 0.05f), 7.0f);
    }
    EXPECT_GT(glyphs, 40);
}

// Wherever the player, the mirror in reach and the struck target stand, the panel covers none.
TEST_F(GuideTest, PanelKeepsClearOfThePlayerTheMirrorInReachAndTheStruckTarget) {
    struct Case {
        const char* name;
        float playerY;
        float mirrorY;
        float targetY;
    };
    const Case cases[] = {
        {"player at the top", 60, 90, 300},
        {"player at the foot", 440, 410, 300},
        {"player at the top, target at the foot", 60, 90, 440},
        {"player at the foot, target at the top", 440, 410, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyBoard();
        app->m_GuideStep = A::GUIDE_LIGHT;
        Var(pv::PLAYER_Y) = c.playerY;
        AddMirror(1, 320, c.mirrorY, 0);
        AddObject(3, obj::KIND_TARGET, 500, c.targetY);
        Source(500, -100, 180);  // straight down onto the target
        Updates(2);
        ASSERT_EQ(3, app->m_LastStruck) << "the beam ends on the target";
        ASSERT_NE(NO_NEAR_MIRROR, app->m_NearMirror);
        const DrawRecord panel = Panel();
        EXPECT_FALSE(Covers(panel, 320, c.playerY, 18));
        EXPECT_FALSE(Covers(panel, 320, c.mirrorY, 23));
        EXPECT_FALSE(Covers(panel, 500, c.targetY, 9));
    }
}

// Where it can, the panel hides no mirror or target at all: with targets along the top and the
// player in the middle, it goes to the foot.
TEST_F(GuideTest, PanelHidesNoMirrorOrTargetWhereItCan) {
    EmptyBoard();
    app->m_GuideStep = A::GUIDE_WALK;
    Var(pv::PLAYER_Y) = 240;
    for (int i = 0; i < 5; ++i) AddObject(i, obj::KIND_TARGET, 100 + 100 * i, 60);
    Updates(2);
    const DrawRecord panel = Panel();
    EXPECT_GT(panel.y, 240) << "at the foot";
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Covers(panel, 100 + 100 * i, 60, 9));
}

// [SECTION] The Guide row and the title menu's note

TEST_F(GuideTest, TheGuideRowTurnsTheGuideOnAndOffAndIsSaved) {
    app->m_OptionsOpen = 1;
    host.Step(A::OPTIONS_SLIDE_MAX + 1);
    while (app->m_OptCursor < 6) Press(KEY_DOWN);
    Hold(KEY_SPACE, 20);
    ASSERT_EQ(A::ASSIST_PAGE_ASSISTS, app->m_AssistPage);
    while (app->m_AssistCursor < A::ASSISTS + 1) Press(KEY_DOWN);
    EXPECT_TRUE(Drew("Guide:On")) << "a first run has the guide";
    Press(KEY_RIGHT);
    EXPECT_TRUE(Drew("Guide:Off"));
    Press(KEY_SPACE);
    EXPECT_TRUE(Drew("Guide:On"));
    Press(KEY_ESCAPE);
    Press(KEY_ESCAPE);
    host.Step(40);
    EXPECT_EQ(std::to_string(A::GUIDE_ON), SavedGuide());
}

TEST_F(GuideTest, AGuidedRunEndingEarlyLeavesANoteOnTheTitleMenuOnce) {
    StartGame(EASY);
    app->m_RunOver = 1;
    app->m_Mode = MODE_RETURN_TO_MENU;
    host.Step();
    EXPECT_TRUE(Drew("Toofast?Openthegear,thenAssists:"));
    host.Step(480);
    EXPECT_FALSE(Drew("Toofast?")) << "gone after a few seconds";

    StartGame(EASY);
    app->m_RunOver = 1;
    app->m_Mode = MODE_RETURN_TO_MENU;
    host.Step();
    EXPECT_FALSE(Drew("Toofast?")) << "an unguided run leaves no note";
}

}  // namespace
