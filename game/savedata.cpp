// The saved-state string: settings, badge flags and score tables as "|"-terminated decimal
// numbers, each block guarded by a check value; building it (p_Save) and reading it (p_Load).
//
// Layout (field numbers, 0-based): 0-24 settings (17 the display mode), 25 settings check;
// 26-33 badge words (flag 32w+b in bit b of word w), 34 badge check; then 8 score groups of 21
// fields from 35: best(g, j) at 35 + 21g + 2j, last(g, j) at 36 + 21g + 2j, the group check at
// 35 + 21g + 20. 203 numbers.
// Only while an assist is on or an action is bound does an assist block follow: at 203 the count
// n of its values, then the six assists, the seven bound keys and the seven bound pad buttons
// (button + 1, 0 for none), then its check value. Without the block every assist is off.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "game/app.h"
#include "input/input.h"

namespace {

constexpr int SETTINGS_COUNT = c_MyApp::SETTINGS_LEN;  // the saved state holds the whole table
constexpr int BADGE_WORDS = 8;
constexpr int BITS_PER_WORD = 32;
constexpr int SCORE_GROUPS = 8;   // groups written (elements up to 109); 3 are read back
constexpr int GROUP_FIELDS = 21;  // 10 best/last pairs and the check value
constexpr int GROUP_CHECK_OFFSET = 20;
constexpr int FIELD_DIGITS_READ = 63;  // a field is read from its first 63 characters
constexpr int PAD_MIN_POSITION = 64;
constexpr int PAD_MIN_SIZE = 8;
constexpr int PAD_DEFAULT_SIZE = 10;
constexpr int ASSIST_VALUES = c_MyApp::ASSISTS + 2 * c_MyApp::BINDINGS;
constexpr int FIRST_KEY_VALUE = c_MyApp::ASSISTS;
constexpr int FIRST_BUTTON_VALUE = FIRST_KEY_VALUE + c_MyApp::BINDINGS;

// [SECTION] Check-value weights: part of the saved format, never change them.
// All weights are odd, so changing any single number always changes its block's check value;
// every position (and, for the last lists, every group) has its own weight, so swapping two
// numbers of a block changes it too.
constexpr uint32_t SETTINGS_WEIGHTS[] = {
    0x98bd1edb, 0xfb514135, 0x356c5edf, 0x6c5bf4c3, 0x5f453533, 0x33973661, 0x6b4d6f11,
    0xf60757ab, 0x93029589, 0xcc206849, 0xb63dce5d, 0x58520423, 0x46a47f21, 0xb0afc9a3,
    0x9c6253dd, 0x162e0745, 0xb2e23f9b, 0xd62bc34d, 0x9c38721b, 0xd55d96af, 0x2e5cbbbf,
    0x6b08baf5, 0xe75dced7, 0x930280e3, 0x277a1545};
static_assert(std::size(SETTINGS_WEIGHTS) == SETTINGS_COUNT,
              "a saved setting without its own check weight would go unchecked");
constexpr uint32_t BEST_WEIGHTS[c_MyApp::SCORE_LIST_LEN] = {
    0x52feab75, 0xdb5751c3, 0xf1a3c085, 0x48d7f2eb, 0x853c5ba7,
    0x9f2fe88f, 0x7c365ad5, 0x8e61c5df, 0xfa5dd993, 0x0b88fc3f};
constexpr uint32_t LAST_WEIGHTS[SCORE_GROUPS][c_MyApp::SCORE_LIST_LEN] = {
    {0x1967e68f, 0xd79c9a27, 0xca561953, 0x8cef98ed, 0xbf4e515d, 0x4899f2a7, 0xe7821c7b, 0x3f89fc49,
     0xb96bbd75, 0xd7cf4245},
    {0xf590b7d1, 0xf041dd9d, 0x6653b1b7, 0xe1385acb, 0x240f18a1, 0x9d7245bd, 0x0d3f22ed, 0x9e633e1d,
     0xd5b85401, 0xf4dbf8e7},
    {0xd25ae5f5, 0xd1ec2459, 0x1d6e8275, 0x06e378a9, 0x747ef82f, 0xbf30603d, 0x420b2afd, 0x4971142d,
     0xb34e35c7, 0x8eaa8da1},
    {0x4f733921, 0xc4adfcd5, 0xef794e97, 0x9ac63f65, 0xd6ae889d, 0xa909e419, 0x21ad6fd1, 0xd54554bd,
     0x2cc438b3, 0xd419b35b},
    {0x82cc2f79, 0x8e159c61, 0x1a2cefe5, 0xad219953, 0xe9efa7dd, 0xf8a4ff97, 0x69a50663, 0x339bc403,
     0x24fcf18d, 0xfccab269},
    {0x1ed0cbc7, 0xa0e67ae1, 0x32fb071f, 0xf83b423b, 0xa54aa4b9, 0x632ba903, 0x44a1e3d5, 0x34f1f177,
     0x0f7693a1, 0x9e65d10d},
    {0x71031363, 0x3212fe67, 0x508570ed, 0xcd9ba837, 0xa66b9615, 0x65b1bfff, 0x2e433e35, 0x6d533ac7,
     0xaa6280eb, 0x4983dc89},
    {0xff2c8d2f, 0x9e6abd97, 0x67b6e14f, 0xed8307c9, 0xa7972e17, 0xa563d817, 0x5cec13cd, 0xed8a18c9,
     0x4412babd, 0xa7aa22d1}};

// The assist block's count, then each of its values.
constexpr uint32_t ASSIST_WEIGHTS[1 + ASSIST_VALUES] = {
    0x1ceac2cd, 0xbe0ae8fb, 0x217f871d, 0x8bb01461, 0x98e616ed, 0xb64ba4fd, 0x2d94628b,
    0x39f5c88f, 0x21eb4e09, 0xa34faab9, 0x76cf29a7, 0xc37f0ce9, 0x6ae5bc09, 0x35fef587,
    0x369cbd3f, 0x24f1e3cd, 0x6444f53b, 0x29b21b6d, 0xd79e9be5, 0xf488c78d, 0x218feaa7};

// 32-bit wrapping arithmetic for the check sums.
int32_t Wrap(uint32_t v) {
    return static_cast<int32_t>(v);
}
uint32_t Bits(int v) {
    return static_cast<uint32_t>(v);
}

int BestElement(int group, int j) {
    return c_MyApp::SCORE_LIST_LEN * group + j;
}
int LastElement(int group, int j) {
    return c_MyApp::SCORE_LAST_BASE + BestElement(group, j);
}

int SettingsCheck(const Array<int>& settings) {
    uint32_t sum = 0;
    for (int i = 0; i < SETTINGS_COUNT; ++i) sum += Bits(settings[i]) * SETTINGS_WEIGHTS[i];
    return Wrap(sum);
}

int BadgeWord(const Array<bool>& flags, int word) {
    uint32_t bits = 0;
    for (int b = 0; b < BITS_PER_WORD; ++b)
        if (flags[BITS_PER_WORD * word + b]) bits |= 1u << b;
    return Wrap(bits);
}

int BadgeCheck(const int* words) {
    uint32_t sum = 0;
    for (int w = 0; w < BADGE_WORDS; ++w) sum += Bits(words[w]);
    return Wrap(sum);
}

int GroupCheck(const Array<int>& scores, int group) {
    uint32_t sum = 0;
    for (int j = 0; j < c_MyApp::SCORE_LIST_LEN; ++j) {
        sum += Bits(scores[BestElement(group, j)]) * BEST_WEIGHTS[j];
        sum += Bits(scores[LastElement(group, j)]) * LAST_WEIGHTS[group][j];
    }
    return Wrap(sum);
}

void Append(std::string& out, int value) {
    out += std::to_string(value);
    out += '|';
}

bool IsCSpace(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A field read the C way: its first 63 characters narrowed to bytes, leading white space
// skipped, an optional sign, then decimal digits up to the first other character. Values
// beyond 32 bits wrap instead of overflowing.
int ReadNumber(const String& field) {
    int n = field.Length() < FIELD_DIGITS_READ ? field.Length() : FIELD_DIGITS_READ;
    int i = 0;
    while (i < n && IsCSpace(field[i] & 0xff)) ++i;
    bool negative = false;
    if (i < n && ((field[i] & 0xff) == '-' || (field[i] & 0xff) == '+'))
        negative = (field[i++] & 0xff) == '-';
    uint32_t value = 0;
    for (; i < n; ++i) {
        int c = field[i] & 0xff;
        if (c < '0' || c > '9') break;
        value = value * 10u + static_cast<uint32_t>(c - '0');
    }
    return Wrap(negative ? 0u - value : value);
}

// The parsed fields of a state string; a field past the end reads as 0.
struct Fields {
    Array<String> parts;
    int Count() const { return parts.Length(); }
    int At(int i) const { return i < Count() ? ReadNumber(parts[i]) : 0; }
};

void ResetSettings(c_MyApp& app) {
    for (int i = 0; i < SETTINGS_COUNT; ++i) app.m_Settings[i] = 0;
    app.m_Settings[c_MyApp::SETTING_AUDIO] = c_MyApp::AUDIO_SWITCH_ON;
}

void RejectSettings(c_MyApp& app) {
    vxPrint("Settings Checksum Invalid");
    ResetSettings(app);
}

// Reads the settings block when the string has one; returns the field of the first badge word.
int LoadSettings(c_MyApp& app, const Fields& fields) {
    if (fields.Count() < SETTINGS_COUNT) return 0;
    for (int i = 0; i < SETTINGS_COUNT; ++i) app.m_Settings[i] = fields.At(i);
    if (SettingsCheck(app.m_Settings) == fields.At(SETTINGS_COUNT)) {
        vxPrint("Settings Loaded");
    } else {
        RejectSettings(app);
    }
    return SETTINGS_COUNT + 1;
}

void RepairSettings(c_MyApp& app) {
    Array<int>& s = app.m_Settings;
    if (s[c_MyApp::SETTING_PAD_X] < PAD_MIN_POSITION) s[c_MyApp::SETTING_PAD_X] = PAD_MIN_POSITION;
    if (s[c_MyApp::SETTING_PAD_Y] < PAD_MIN_POSITION) s[c_MyApp::SETTING_PAD_Y] = PAD_MIN_POSITION;
    if (s[c_MyApp::SETTING_PAD_SIZE] < PAD_MIN_SIZE)
        s[c_MyApp::SETTING_PAD_SIZE] = PAD_DEFAULT_SIZE;
    s[c_MyApp::SETTING_OVERSCAN] = 1;
    vx_Game_overscan = 0;
}

void RejectBadges(c_MyApp& app) {
    vxPrint("Badge Checksum Invalid");
    for (int i = 0; i < c_MyApp::BADGE_FLAGS_LEN; ++i) app.m_BadgeFlags[i] = false;
}

// Reads the badge words starting at field `first` (their check value follows them).
void LoadBadges(c_MyApp& app, const Fields& fields, int first) {
    if (fields.Count() <= first + BADGE_WORDS) return;
    int words[BADGE_WORDS];
    for (int w = 0; w < BADGE_WORDS; ++w) {
        words[w] = fields.At(first + w);
        for (int b = 0; b < BITS_PER_WORD; ++b)
            app.m_BadgeFlags[BITS_PER_WORD * w + b] = ((Bits(words[w]) >> b) & 1u) != 0;
    }
    if (BadgeCheck(words) == fields.At(first + BADGE_WORDS)) {
        vxPrint("Badges Loaded");
        return;
    }
    RejectBadges(app);
}

void ClearScoreGroup(c_MyApp& app, int group) {
    for (int j = 0; j < c_MyApp::SCORE_LIST_LEN; ++j) {
        app.m_Scores[BestElement(group, j)] = 0;
        app.m_Scores[LastElement(group, j)] = 0;
    }
}

// Reads score group `group` from field `start`; a group whose check fails is zeroed.
void LoadScoreGroup(c_MyApp& app, const Fields& fields, int group, int start) {
    if (fields.Count() <= start + GROUP_CHECK_OFFSET) return;
    for (int j = 0; j < c_MyApp::SCORE_LIST_LEN; ++j) {
        app.m_Scores[BestElement(group, j)] = fields.At(start + 2 * j);
        app.m_Scores[LastElement(group, j)] = fields.At(start + 2 * j + 1);
    }
    if (GroupCheck(app.m_Scores, group) != fields.At(start + GROUP_CHECK_OFFSET))
        ClearScoreGroup(app, group);
}

// [SECTION] Assist block

// The assist block's values in saved order.
void AssistValues(const c_MyApp& app, int* values) {
    for (int a = 0; a < c_MyApp::ASSISTS; ++a) values[a] = app.m_Assists[a];
    for (int b = 0; b < c_MyApp::BINDINGS; ++b) {
        values[FIRST_KEY_VALUE + b] = app.m_BoundKey[b];
        values[FIRST_BUTTON_VALUE + b] = app.m_BoundButton[b];
    }
}

int AssistCheck(int count, const int* values) {
    uint32_t sum = Bits(count) * ASSIST_WEIGHTS[0];
    for (int i = 0; i < count; ++i) sum += Bits(values[i]) * ASSIST_WEIGHTS[1 + i];
    return Wrap(sum);
}

bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

// Values the game can hold: each assist one of its choices, a key code or a pad button.
bool AssistValuesValid(const int* values) {
    for (int a = 0; a < c_MyApp::ASSISTS; ++a)
        if (!InRange(values[a], 0, c_MyApp::p_AssistChoices(a) - 1)) return false;
    for (int b = 0; b < c_MyApp::BINDINGS; ++b) {
        if (!InRange(values[FIRST_KEY_VALUE + b], 0, KEY_COUNT - 1)) return false;
        if (!InRange(values[FIRST_BUTTON_VALUE + b], 0, JOY_BUTTONS)) return false;
    }
    return true;
}

void SetAssistValues(c_MyApp& app, const int* values) {
    for (int a = 0; a < c_MyApp::ASSISTS; ++a) app.m_Assists[a] = values[a];
    for (int b = 0; b < c_MyApp::BINDINGS; ++b) {
        app.m_BoundKey[b] = values[FIRST_KEY_VALUE + b];
        app.m_BoundButton[b] = values[FIRST_BUTTON_VALUE + b];
    }
}

void AppendAssists(const c_MyApp& app, std::string& out) {
    if (!app.p_AnyAssistOn()) return;
    int values[ASSIST_VALUES];
    AssistValues(app, values);
    Append(out, ASSIST_VALUES);
    for (int value : values) Append(out, value);
    Append(out, AssistCheck(ASSIST_VALUES, values));
}

// Reads the assist block at field `start`: every assist is off unless a whole, checked block of
// values the game can hold is there. A block with fewer values (an older game's) leaves the
// rest off.
void LoadAssists(c_MyApp& app, const Fields& fields, int start) {
    app.p_ClearAssists();
    if (fields.Count() <= start + 1) return;  // no block: the string has only its last, empty field
    const int count = fields.At(start);
    int values[ASSIST_VALUES] = {};
    bool whole = InRange(count, 1, ASSIST_VALUES) && fields.Count() > start + 1 + count;
    if (whole) {
        for (int i = 0; i < count; ++i) values[i] = fields.At(start + 1 + i);
        whole = AssistCheck(count, values) == fields.At(start + 1 + count);
    }
    if (!whole || !AssistValuesValid(values)) {
        vxPrint("Assists Checksum Invalid");
        return;
    }
    SetAssistValues(app, values);
    vxPrint("Assists Loaded");
}

// A state the host would not take as text (a special file): every block
// counts as damaged and is reset, with the messages of damaged blocks.
void LoadDamaged(c_MyApp& app) {
    RejectSettings(app);
    RepairSettings(app);
    RejectBadges(app);
    for (int g = 0; g < c_MyApp::SCORE_DIFFICULTIES; ++g) ClearScoreGroup(app, g);
    app.p_ClearAssists();
    vxPrint("Highscores Loaded");
}

}  // namespace

String c_MyApp::p_SaveString() {
    std::string out;
    for (int i = 0; i < SETTINGS_COUNT; ++i) Append(out, m_Settings[i]);
    Append(out, SettingsCheck(m_Settings));
    int words[BADGE_WORDS];
    for (int w = 0; w < BADGE_WORDS; ++w) {
        words[w] = BadgeWord(m_BadgeFlags, w);
        Append(out, words[w]);
    }
    Append(out, BadgeCheck(words));
    for (int g = 0; g < SCORE_GROUPS; ++g) {
        for (int j = 0; j < SCORE_LIST_LEN; ++j) {
            Append(out, m_Scores[BestElement(g, j)]);
            Append(out, m_Scores[LastElement(g, j)]);
        }
        Append(out, GroupCheck(m_Scores, g));
    }
    AppendAssists(*this, out);
    return String(out.c_str());
}

void c_MyApp::p_LoadString(const String& state) {
    Fields fields{state.Split("|")};
    int badgeStart = LoadSettings(*this, fields);
    RepairSettings(*this);
    LoadBadges(*this, fields, badgeStart);
    int scoreStart = badgeStart + BADGE_WORDS + 1;
    for (int g = 0; g < SCORE_DIFFICULTIES; ++g)
        LoadScoreGroup(*this, fields, g, scoreStart + GROUP_FIELDS * g);
    // The assist block follows a whole settings block only (an older or shorter string has none).
    if (badgeStart == SETTINGS_COUNT + 1) {
        LoadAssists(*this, fields, scoreStart + GROUP_FIELDS * SCORE_GROUPS);
    } else {
        p_ClearAssists();
    }
    vxPrint("Highscores Loaded");
}

int c_MyApp::p_Save() {
    String state = p_SaveString();
    if (vx_Game_DebugMode == 1) vxPrint(state);
    vx_app_SaveState(state);
    return 0;
}

int c_MyApp::p_Load() {
    String state = vx_app_LoadState();
    if (vx_Game_DebugMode == 1) vxPrint(state);
    if (vx_app_StateDamaged()) {
        LoadDamaged(*this);
    } else {
        p_LoadString(state);
    }
    return 0;
}

int c_MyApp::p_BestIndex(int place) {
    int d = std::clamp(m_Difficulty, 1, SCORE_DIFFICULTIES);
    return SCORE_LIST_LEN * (d - 1) + place;
}

int c_MyApp::p_LastIndex(int place) {
    return SCORE_LAST_BASE + p_BestIndex(place);
}
