// Saved state: the string's layout, round trips, block-by-block damage handling, the short
// string rules and the settings repair, the state file written through the host, state files
// the host will not read as text (special files), and files larger than it reads whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game_fixture.h"

namespace {

// Checks how the game's state string is written, read back and repaired when parts of it are
// damaged. The string is a run of numbers, each followed by a bar: settings and their check, badge
// words and their check, then score groups with a check each. A typical test fills the app's
// arrays with distinct values, saves, splits the string into fields, alters some, joins and loads
// them, then compares the arrays and the printed messages. A block that fails its check is reset
// alone, so the tests also look at the blocks that must survive.
constexpr int FIELDS_IN_FILE = 204;  // 203 numbers and the empty field after the last "|"
constexpr int SETTINGS_CHECK_FIELD = 25;
// Eight words of 32 flags hold the 256 badge flags in fields 26 to 33, which puts their check in
// field 34.
constexpr int FIRST_BADGE_FIELD = 26;
constexpr int BADGE_CHECK_FIELD = 34;
constexpr int FIRST_SCORE_FIELD = 35;
// Ten pairs of best and last score and one check make 10 * 2 + 1 = 21 fields. Place j has its best
// score at offset 2 * j and its last score at 2 * j + 1. Fields 35 to 202 have room for (203 - 35)
// / 21 = 8 groups, of which the tests compare the first three.
constexpr int GROUP_FIELDS = 21;

class SaveDataTest : public GameFixture {
protected:
    SaveDataTest() : GameFixture(MenuOptions()) {}
    // Distinct values everywhere, including negative badge words (flags 31 and 255 set) and
    // settings the loader keeps unchanged (pad position >= 64, pad size >= 8, overscan 1).
    void FillDistinctState() {
        for (int i = 0; i < c_MyApp::SETTINGS_LEN; ++i) app->m_Settings[i] = 100 + 7 * i;
        // The loader forces this setting to 1, so another value would break the round-trip
        // comparisons.
        app->m_Settings[c_MyApp::SETTING_OVERSCAN] = 1;
        for (int i = 0; i < c_MyApp::BADGE_FLAGS_LEN; ++i) app->m_BadgeFlags[i] = (i * 7) % 3 == 0;
        app->m_BadgeFlags[31] = true;
        app->m_BadgeFlags[255] = true;
        // Best scores take indexes 0 to 29 and last scores 30 to 59, ten per difficulty. Index 12
        // holds 13012 and index 42 holds 43042, so a value stored in the wrong place shows.
        for (int i = 0; i < 60; ++i) app->m_Scores[i] = 1000 * (i + 1) + i;
    }

    // Wipes the arrays between saving and loading; otherwise a load that did nothing would still
    // compare equal.
    void ClearState() {
        std::fill_n(app->m_Settings.Data(), c_MyApp::SETTINGS_LEN, 0);
        std::fill_n(app->m_BadgeFlags.Data(), c_MyApp::BADGE_FLAGS_LEN, false);
        std::fill_n(app->m_Scores.Data(), 60, 0);
    }

    // Loads `state` and returns what was printed.
    std::string Load(const std::string& state) {
        testing::internal::CaptureStdout();
        // The length is passed along because a damaged state may contain zero bytes, which would
        // end a C string early.
        app->p_LoadString(String::FromChars(state.data(), static_cast<int>(state.size())));
        return testing::internal::GetCapturedStdout();
    }

    std::string Saved() { return app->p_SaveString().ToUtf8(); }

    // Returns a separate vector, so the expected values stay put while a load rewrites the app's
    // array.
    std::vector<int> Copy(const Array<int>& a, int from, int count) {
        return std::vector<int>(a.Data() + from, a.Data() + from + count);
    }
    std::vector<bool> Flags() {
        return std::vector<bool>(app->m_BadgeFlags.Data(),
                                 app->m_BadgeFlags.Data() + c_MyApp::BADGE_FLAGS_LEN);
    }
};

TEST_F(SaveDataTest, StringHas203BarTerminatedDecimalNumbers) {
    FillDistinctState();
    std::string state = Saved();
    ASSERT_EQ('|', state.back());
    std::vector<std::string> fields = SplitFields(state);
    ASSERT_EQ(FIELDS_IN_FILE, static_cast<int>(fields.size()));
    EXPECT_EQ("", fields.back());
    for (int i = 0; i < FIELDS_IN_FILE - 1; ++i) {
        const std::string& f = fields[i];
        ASSERT_FALSE(f.empty()) << "field " << i;
        EXPECT_EQ(std::string::npos, f.find_first_not_of("-0123456789")) << f;
        // Converting to a number and back must give the same text, which rules out leading zeros
        // and "-0".
        EXPECT_EQ(f, std::to_string(std::stoll(f))) << "no padding, field " << i;
    }
    EXPECT_EQ(std::to_string(100 + 7 * 3), fields[3]);
    // Flag 31 makes badge word 0 negative; best(1, 2) and last(1, 2) sit in group 1.
    EXPECT_EQ('-', fields[FIRST_BADGE_FIELD][0]);
    // Group 1 starts at field 35 + 21 = 56, so place 2 has its best score in field 60 and its last
    // score in field 61.
    EXPECT_EQ(std::to_string(app->m_Scores[12]), fields[FIRST_SCORE_FIELD + GROUP_FIELDS + 4]);
    EXPECT_EQ(std::to_string(app->m_Scores[42]), fields[FIRST_SCORE_FIELD + GROUP_FIELDS + 5]);
}

TEST_F(SaveDataTest, SaveThenLoadRestoresSettingsBadgesAndTheThreeDifficulties) {
    FillDistinctState();
    std::vector<int> settings = Copy(app->m_Settings, 0, c_MyApp::SETTINGS_LEN);
    std::vector<bool> flags = Flags();
    std::vector<int> scores = Copy(app->m_Scores, 0, 60);
    std::string state = Saved();
    ClearState();
    std::string out = Load(state);
    EXPECT_EQ("Settings Loaded\nBadges Loaded\nHighscores Loaded\n", out);
    EXPECT_EQ(settings, Copy(app->m_Settings, 0, c_MyApp::SETTINGS_LEN));
    EXPECT_EQ(flags, Flags());
    EXPECT_EQ(scores, Copy(app->m_Scores, 0, 60));
}

TEST_F(SaveDataTest, ChangingOneScoreResetsOnlyThatDifficulty) {
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE("difficulty " + std::to_string(d + 1));
        FillDistinctState();
        std::vector<int> settings = Copy(app->m_Settings, 0, c_MyApp::SETTINGS_LEN);
        std::vector<bool> flags = Flags();
        std::vector<int> scores = Copy(app->m_Scores, 0, 60);
        std::vector<std::string> fields = SplitFields(Saved());
        // Appending a digit keeps the field a valid number, so only the group's check can notice
        // it: for d = 0, field 42 goes from 34033 to 340331.
        fields[FIRST_SCORE_FIELD + GROUP_FIELDS * d + 7] += "1";  // last(d, 3) changed
        // The messages are the same as for an undamaged string; a reset score group shows only in
        // the scores themselves.
        EXPECT_EQ("Settings Loaded\nBadges Loaded\nHighscores Loaded\n", Load(JoinFields(fields)));
        for (int j = 0; j < 10; ++j) {
            scores[10 * d + j] = 0;
            // Best and last scores share one check, so both halves of the difficulty are lost
            // together: for d = 1, indexes 10 to 19 and 40 to 49.
            scores[30 + 10 * d + j] = 0;
        }
        EXPECT_EQ(scores, Copy(app->m_Scores, 0, 60));
        EXPECT_EQ(settings, Copy(app->m_Settings, 0, c_MyApp::SETTINGS_LEN));
        EXPECT_EQ(flags, Flags());
    }
}

TEST_F(SaveDataTest, SwappedPairsFailTheirBlocksCheck) {
    struct Case {
        const char* name;
        int a, b;
    };
    // A swap keeps the plain sum of a block, so these cases fail only if the check depends on
    // position as well.
    const Case cases[] = {
        {"two settings", 1, 2},
        {"best and last of one place", FIRST_SCORE_FIELD, FIRST_SCORE_FIELD + 1},
        {"two best places", FIRST_SCORE_FIELD + 2, FIRST_SCORE_FIELD + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillDistinctState();
        std::vector<std::string> fields = SplitFields(Saved());
        std::swap(fields[c.a], fields[c.b]);
        std::string out = Load(JoinFields(fields));
        if (c.a < SETTINGS_CHECK_FIELD) {
            EXPECT_EQ("Settings Checksum Invalid\nBadges Loaded\nHighscores Loaded\n", out);
        } else {
            // The fill put 1000 and 31030 here, so zeros prove that group 0 was reset.
            EXPECT_EQ(0, app->m_Scores[0]);
            EXPECT_EQ(0, app->m_Scores[30]);
        }
    }
}

TEST_F(SaveDataTest, DamagedSettingsAreResetAndRepaired) {
    FillDistinctState();
    std::vector<std::string> fields = SplitFields(Saved());
    fields[SETTINGS_CHECK_FIELD] = "12";
    std::vector<int> scores = Copy(app->m_Scores, 0, 60);
    EXPECT_EQ("Settings Checksum Invalid\nBadges Loaded\nHighscores Loaded\n",
              Load(JoinFields(fields)));
    // After the reset to 0 the repair still runs, which is why five settings end with other
    // values.
    std::vector<int> expected(c_MyApp::SETTINGS_LEN, 0);
    expected[c_MyApp::SETTING_AUDIO] = 1;
    expected[c_MyApp::SETTING_PAD_X] = 64;
    expected[c_MyApp::SETTING_PAD_Y] = 64;
    expected[c_MyApp::SETTING_PAD_SIZE] = 10;
    expected[c_MyApp::SETTING_OVERSCAN] = 1;
    EXPECT_EQ(expected, Copy(app->m_Settings, 0, c_MyApp::SETTINGS_LEN));
    EXPECT_EQ(scores, Copy(app->m_Scores, 0, 60));
}

TEST_F(SaveDataTest, DamagedBadgesAreClearedWhileTheOtherBlocksLoad) {
    FillDistinctState();
    std::vector<std::string> fields = SplitFields(Saved());
    // Word 3 covers flags 96 to 127. The value 5 would set 96 and 98, while the fill sets
    // multiples of 3 such as 96 and 99, so the word no longer fits its check. All 256 flags are
    // then cleared, not just these 32.
    fields[FIRST_BADGE_FIELD + 3] = "5";
    std::vector<int> scores = Copy(app->m_Scores, 0, 60);
    EXPECT_EQ("Settings Loaded\nBadge Checksum Invalid\nHighscores Loaded\n",
              Load(JoinFields(fields)));
    EXPECT_EQ(std::vector<bool>(c_MyApp::BADGE_FLAGS_LEN, false), Flags());
    EXPECT_EQ(scores, Copy(app->m_Scores, 0, 60));
}

TEST_F(SaveDataTest, OverscanComesBackAsOneAndPadSettingsAreRaised) {
    FillDistinctState();
    app->m_Settings[c_MyApp::SETTING_OVERSCAN] = 7;
    app->m_Settings[c_MyApp::SETTING_PAD_X] = 3;
    app->m_Settings[c_MyApp::SETTING_PAD_Y] = 64;
    app->m_Settings[c_MyApp::SETTING_PAD_SIZE] = 7;
    // The odd values are saved with a matching check, so the load accepts the block and the
    // changes below come from the repair alone.
    std::string state = Saved();
    vx_Game_overscan = 12;
    EXPECT_EQ("Settings Loaded\nBadges Loaded\nHighscores Loaded\n", Load(state));
    EXPECT_EQ(1, app->m_Settings[c_MyApp::SETTING_OVERSCAN]);
    EXPECT_EQ(0, vx_Game_overscan);
    EXPECT_EQ(64, app->m_Settings[c_MyApp::SETTING_PAD_X]);
    EXPECT_EQ(64, app->m_Settings[c_MyApp::SETTING_PAD_Y]);
    // A size below the minimum of 8 is raised to 10, not to 8.
    EXPECT_EQ(10, app->m_Settings[c_MyApp::SETTING_PAD_SIZE]);
}

// With fewer than 25 fields there is no settings block: fields 0-7 are badge words and 8 their
// check. The score groups would start at field 9, but a group needs 21 fields, more than such a
// string can hold, so the scores keep their values.
TEST_F(SaveDataTest, StringsOf9To24FieldsAreReadAsBadges) {
    FillDistinctState();
    std::vector<bool> flags = Flags();
    std::vector<int> scores = Copy(app->m_Scores, 0, 60);
    std::vector<std::string> saved = SplitFields(Saved());
    // Takes nine fields, 26 to 34: the eight words and their check, which become fields 0 to 8 of
    // the short string.
    std::vector<std::string> badges(saved.begin() + FIRST_BADGE_FIELD,
                                    saved.begin() + BADGE_CHECK_FIELD + 1);
    // The fill would leave 128 here, so 44 shows that the load did not touch the settings.
    app->m_Settings[4] = 44;
    for (int count = 8; count <= 24; ++count) {
        SCOPED_TRACE(std::to_string(count) + " fields");
        std::vector<std::string> fields = badges;
        // With a count of 8 this cuts off the check; above 9 it adds zeros, at most 24 - 9 = 15,
        // still fewer than a score group needs.
        fields.resize(count, "0");
        std::fill_n(app->m_BadgeFlags.Data(), c_MyApp::BADGE_FLAGS_LEN, false);
        std::string out = Load(JoinFields(fields));
        if (count == 8) {
            EXPECT_EQ("Highscores Loaded\n", out) << "no room for the badge check";
            continue;
        }
        EXPECT_EQ("Badges Loaded\nHighscores Loaded\n", out);
        EXPECT_EQ(flags, Flags());
        EXPECT_EQ(44, app->m_Settings[4]) << "settings keep their start-up values";
        EXPECT_EQ(scores, Copy(app->m_Scores, 0, 60));
    }
}

TEST_F(SaveDataTest, DamagedFilesLoadWithoutACrash) {
    FillDistinctState();
    std::string valid = Saved();
    struct Case {
        const char* name;
        std::string state;
        const char* printed;
    };
    std::vector<std::string> fields = SplitFields(valid);
    // Thirty fields hold the settings with their check but only four of the eight badge words.
    // Without a badge check that block is skipped, and no badge message is printed.
    std::vector<std::string> truncated(fields.begin(), fields.begin() + 30);
    std::vector<std::string> huge = fields;
    huge[0] = "99999999999999999999999";
    huge[1] = "-99999999999999999999999";
    // The binary text gives its length because it starts with a zero byte. Its four bars make five
    // fields, too few for a badge block, so only the score message appears.
    const Case cases[] = {
        {"empty", "", "Highscores Loaded\n"},
        {"garbage", "the quick brown fox", "Highscores Loaded\n"},
        {"truncated in the badges", JoinFields(truncated), "Settings Loaded\nHighscores Loaded\n"},
        {"binary", std::string("\0\xff\xfe\x01|\x80\x7f|||\xc3\x28", 12), "Highscores Loaded\n"},
        {"numbers beyond 32 bits", JoinFields(huge),
         "Settings Checksum Invalid\nBadges Loaded\nHighscores Loaded\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.printed, Load(c.state));
        EXPECT_EQ(1, app->m_Settings[c_MyApp::SETTING_OVERSCAN]);
    }
}

TEST_F(SaveDataTest, StateFileSurvivesADamagedLoadAndIsRewrittenWhole) {
    FillDistinctState();
    app->p_Save();
    std::string written = ReadStateFile();
    EXPECT_EQ(Saved(), written);
    // Settings here have at most three digits and a bar, so byte 40 falls in field 10, inside the
    // settings block.
    WriteStateFile(written.substr(0, 40) + "x" + written.substr(41));
    ClearState();
    testing::internal::CaptureStdout();
    app->p_Load();
    testing::internal::GetCapturedStdout();
    // Saving after the damaged load must replace the whole file with fresh checks, which the field
    // count and the clean messages below confirm.
    app->p_Save();
    std::vector<std::string> fields = SplitFields(ReadStateFile());
    EXPECT_EQ(FIELDS_IN_FILE, static_cast<int>(fields.size()));
    EXPECT_EQ("Settings Loaded\nBadges Loaded\nHighscores Loaded\n", Load(ReadStateFile()));
}

// A FIFO or /dev/zero loads as a state whose every block is damaged: the damaged blocks'
// messages, settings reset and repaired, badges and scores cleared. A file larger than the limit
// loads by its first MAX_STATE_BYTES, as the same content at the limit does.
TEST_F(SaveDataTest, SpecialStateFilesLoadAsDamagedAndLargeOnesByTheirStart) {
    FillDistinctState();
    const std::string valid = Saved();
    // The valid string ends in a bar, so the sevens land in the field after the last number and
    // are not read as state. The string must be shorter than the limit, or the unsigned
    // subtraction would wrap.
    const std::string padded = valid + std::string(VxGame::MAX_STATE_BYTES - valid.size(), '7');
    struct Case {
        const char* name;
        // ASSERT_EQ needs a function returning void and leaves only that function, so a failed
        // setup does not stop the loop.
        std::function<void()> make;
        const char* printed;
    };
    const Case cases[] = {
        {"fifo", [] { ASSERT_EQ(0, mkfifo(".vantorstate", 0600)); },
         "Settings Checksum Invalid\nBadge Checksum Invalid\nHighscores Loaded\n"},
        {"symlink to /dev/zero", [] { ASSERT_EQ(0, symlink("/dev/zero", ".vantorstate")); },
         "Settings Checksum Invalid\nBadge Checksum Invalid\nHighscores Loaded\n"},
        {"one byte too large", [&] { WriteStateFile(padded + "|"); },
         "State file ./.vantorstate is larger than 1 MiB: only its first 1 MiB is read\n"
         "Settings Loaded\nBadges Loaded\nHighscores Loaded\n"},
        {"at the limit", [&] { WriteStateFile(padded); },
         "Settings Loaded\nBadges Loaded\nHighscores Loaded\n"},
    };
    std::vector<int> reset(c_MyApp::SETTINGS_LEN, 0);
    reset[c_MyApp::SETTING_AUDIO] = 1;
    reset[c_MyApp::SETTING_PAD_X] = 64;
    reset[c_MyApp::SETTING_PAD_Y] = 64;
    reset[c_MyApp::SETTING_PAD_SIZE] = 10;
    reset[c_MyApp::SETTING_OVERSCAN] = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // mkfifo and symlink fail if the name exists, and a plain write would go into the FIFO or
        // through the link left by the case before.
        ASSERT_EQ(0, system("rm -f .vantorstate"));
        c.make();
        // Filling again before the load makes sure that zeros found afterwards come from this
        // load, not from the previous case.
        FillDistinctState();
        testing::internal::CaptureStdout();
        alarm(20);  // a FIFO read as a file would block for good: end the test program instead
        app->p_Load();
        // Cancels the pending alarm, which would otherwise end the program during a later case or
        // test.
        alarm(0);
        EXPECT_EQ(c.printed, testing::internal::GetCapturedStdout());
        if (std::string(c.printed).find("Invalid") == std::string::npos) {
            EXPECT_EQ(valid, Saved());
            continue;
        }
        EXPECT_EQ(reset, Copy(app->m_Settings, 0, c_MyApp::SETTINGS_LEN));
        EXPECT_EQ(std::vector<bool>(c_MyApp::BADGE_FLAGS_LEN, false), Flags());
        EXPECT_EQ(std::vector<int>(60, 0), Copy(app->m_Scores, 0, 60));
    }
}

}  // namespace
