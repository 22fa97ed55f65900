// The assists: what each one is called, the words for its values, the line that says what it
// does, the status line printed as a run starts, the game speed it sets, and the actions a player
// may bind keys and pad buttons to. Value 0 of every assist, and no binding, is the game as it
// always played.
#include <iterator>
#include <string>

#include "game/app.h"

namespace {

struct AssistInfo {
    const char* name;           // row name on the assist screen
    int choices;                // values 0 .. choices - 1
    const char* values[4];      // each value in words, as the assist screen shows it
    const char16_t* status[4];  // each value as the status line names it (value 0 never is)
    const char* help;           // the line under the rows while the row is chosen
};

constexpr AssistInfo ASSIST_TABLE[c_MyApp::ASSISTS] = {
    {"Game Speed",
     4,
     {"100 %", "80 %", "60 %", "40 %"},
     {u"", u"game speed 80 %", u"game speed 60 %", u"game speed 40 %"},
     "The clock, bugs and turning all run slower."},
    {"Turning",
     2,
     {"Hold Fire", "Grab"},
     {u"", u"turning grab"},
     "Grab: Fire takes hold of a mirror, Fire or Back lets go."},
    {"Tap Turn",
     3,
     {"Smooth", "1 Degree", "0.25 Degree"},
     {u"", u"tap turn 1\u00b0", u"tap turn 0.25\u00b0"},
     "A short tap turns a mirror by exactly this much."},
    {"Bugs",
     4,
     {"Normal", "Slow", "Few", "Off"},
     {u"", u"bugs slow", u"bugs few", u"bugs off"},
     "Slow: half pace. Few: one at a time, less often. Off: none."},
    {"Route Hint",
     2,
     {"Off", "On"},
     {u"", u"route hint"},
     "Marks where a lit chain should end to burn the most targets."},
    {"Walking",
     2,
     {"Stop at Mirrors", "Slide Round"},
     {u"", u"walking slide"},
     "Slide Round: walking into a mirror slides along its edge."},
};

// Share of full speed for each game-speed value.
constexpr float SPEEDS[] = {1.0f, 0.8f, 0.6f, 0.4f};
static_assert(std::size(SPEEDS) == 4, "one speed per game-speed value");

// The play action each binding drives, in binding order.
constexpr int BINDING_ACTIONS[c_MyApp::BINDINGS] = {
    c_MyApp::ACTION_UP,      c_MyApp::ACTION_DOWN, c_MyApp::ACTION_LEFT, c_MyApp::ACTION_RIGHT,
    c_MyApp::ACTION_BUTTON1, c_MyApp::ACTION_BACK, c_MyApp::ACTION_SKIP};

bool ValidAssist(int assist) {
    return assist >= 0 && assist < c_MyApp::ASSISTS;
}

}  // namespace

int c_MyApp::p_AssistChoices(int assist) {
    return ValidAssist(assist) ? ASSIST_TABLE[assist].choices : 1;
}

String c_MyApp::p_AssistName(int assist) {
    return ValidAssist(assist) ? String(ASSIST_TABLE[assist].name) : String();
}

String c_MyApp::p_AssistValueText(int assist, int value) {
    if (!ValidAssist(assist) || value < 0 || value >= ASSIST_TABLE[assist].choices) return String();
    return String(ASSIST_TABLE[assist].values[value]);
}

String c_MyApp::p_AssistHelp(int assist) {
    return ValidAssist(assist) ? String(ASSIST_TABLE[assist].help) : String();
}

int c_MyApp::p_BindingAction(int binding) {
    return binding >= 0 && binding < BINDINGS ? BINDING_ACTIONS[binding] : -1;
}

bool c_MyApp::p_AnyAssistOn() const {
    for (int value : m_Assists)
        if (value != 0) return true;
    for (int b = 0; b < BINDINGS; ++b)
        if (m_BoundKey[b] != UNBOUND || m_BoundButton[b] != UNBOUND) return true;
    return false;
}

String c_MyApp::p_AssistStatus() const {
    if (!p_AnyAssistOn()) return String();
    std::u16string line = u"Assists: ";
    const char16_t* separator = u"";
    for (int a = 0; a < ASSISTS; ++a) {
        if (m_Assists[a] == 0) continue;
        line += separator;
        line += ASSIST_TABLE[a].status[m_Assists[a]];
        separator = u", ";
    }
    bool bound = false;
    for (int b = 0; b < BINDINGS; ++b)
        bound = bound || m_BoundKey[b] != UNBOUND || m_BoundButton[b] != UNBOUND;
    if (bound) {
        line += separator;
        line += u"controls remapped";
    }
    return String(reinterpret_cast<const Char*>(line.data()), static_cast<int>(line.size()));
}

float c_MyApp::p_GameSpeed() const {
    const int value = m_Assists[ASSIST_SPEED];
    return value >= 0 && value < static_cast<int>(std::size(SPEEDS)) ? SPEEDS[value] : 1.0f;
}

void c_MyApp::p_ClearAssists() {
    m_Assists.fill(0);
    m_BoundKey.fill(UNBOUND);
    m_BoundButton.fill(UNBOUND);
}
