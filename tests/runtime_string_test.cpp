// String: number formatting, slicing, splitting, joining, replacing, conversions, UTF-8 output
// and the text-file decoder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace {

// Checks String against tables of fixed results: how numbers, slices, splits, joins and
// replacements come out, and how bytes turn into 16-bit units and back. Units and Pieces turn
// results into plain ASCII so that a failed comparison can be read, and Loaded sends bytes through
// a real temporary file to reach the text decoder. Beside the values, several tests check
// SharesRep, because an operation that changes nothing must hand back the same representation
// instead of a copy.
String S(const char* text) {
    return String(text);
}

std::string Units(const String& s) {  // readable form for failure messages: ASCII or \uXXXX
    std::string out;
    for (int i = 0; i < s.Length(); ++i) {
        // The escape needs 7 bytes: a backslash, the u, four hex digits and the terminating zero.
        char buf[8];
        if (s[i] >= 0x20 && s[i] < 0x7F) {
            out += static_cast<char>(s[i]);
        } else {
            std::snprintf(buf, sizeof buf, "\\u%04X", s[i]);
            out += buf;
        }
    }
    return out;
}

std::vector<std::string> Pieces(const Array<String>& parts) {
    std::vector<std::string> out;
    for (int i = 0; i < parts.Length(); ++i) out.push_back(Units(parts[i]));
    return out;
}

String Loaded(const std::vector<unsigned char>& bytes) {
    FILE* f = std::tmpfile();
    // An empty vector may return a null data pointer, so nothing is written for it.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    // A stream must be repositioned between writing and reading; without this the load would also
    // start behind the data.
    std::rewind(f);
    String s = String::Load(f);
    std::fclose(f);
    return s;
}

}  // namespace

TEST(String, FloatFormatting) {
    const float inf = std::numeric_limits<float>::infinity();
    // The float shows up to 17 significant digits of its exact value, hence 0.1f as
    // 0.10000000149011612. Text without a point gets ".0" added, and that includes the infinities:
    // "inf" becomes "inf.0".
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {1.0f, "1.0"},   {0.5f, "0.5"},     {0.1f, "0.10000000149011612"},
        {-2.0f, "-2.0"}, {640.0f, "640.0"}, {1e20f, "1.0000000200408773e+20"},
        {inf, "inf.0"},  {-inf, "-inf.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Units(String(c.value)), c.text) << c.text;
}

TEST(String, IntFormattingAndParsing) {
    EXPECT_EQ(Units(String(-17)), "-17");
    EXPECT_EQ(Units(String(0)), "0");
    // The lowest int has no positive counterpart, so a formatter that negates first would overflow
    // here.
    EXPECT_EQ(Units(String(std::numeric_limits<int>::min())), "-2147483648");

    // Leading white space and one sign are skipped, then digits count up to the first other
    // character. The sign must touch its digit, so "- 4" gives 0, as does text without digits.
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"  42abc", 42}, {"abc", 0}, {"", 0}, {"-7", -7}, {"+5x", 5}, {"\t\n 12 3", 12}, {"- 4", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(S(c.text).ToInt(), c.value) << c.text;
    // The text is narrowed to low bytes: U+0131 reads as '1'.
    const Char units[] = {0x0131, '2'};
    EXPECT_EQ(String(units, 2).ToInt(), 12);
}

TEST(String, EightBitTextWidensSignedBytes) {
    String s("A\xE9");
    ASSERT_EQ(s.Length(), 2);
    EXPECT_EQ(s[0], 0x41);
    // The constructor sign-extends: byte 0xE9 is -23 as a signed char, which is 0xFFE9 in 16 bits.
    // FromChars takes the byte as unsigned and keeps 0xE9.
    EXPECT_EQ(s[1], 0xFFE9);
    EXPECT_EQ(String::FromChars("\xE9", 1)[0], 0xE9);
    EXPECT_STREQ(s.ToCString().c_str(), "A\xE9");  // low byte of each unit
}

TEST(String, EmptyAndSharing) {
    String a, b(""), c(static_cast<const Char*>(nullptr), 0);
    // A default string, an empty literal, a null pointer with length 0 and an empty slice must all
    // end in one shared representation.
    EXPECT_TRUE(a.SharesRep(b));
    EXPECT_TRUE(a.SharesRep(c));
    EXPECT_TRUE(a.SharesRep(S("x").Slice(1)));

    String x("abc");
    EXPECT_TRUE((a + x).SharesRep(x));
    EXPECT_TRUE((x + a).SharesRep(x));
    String xy = x + S("de");
    EXPECT_EQ(Units(xy), "abcde");
    EXPECT_EQ(Units(x), "abc");
    EXPECT_TRUE(x == S("abc"));
    EXPECT_FALSE(x == S("abd"));
    EXPECT_FALSE(x == S("ab"));
}

TEST(String, Slicing) {
    const String abc("abc");
    // Negative indexes count from the end, then both are clamped to 0..3: (-2, 99) becomes 1..3
    // and gives "bc", (1, -1) becomes 1..2 and gives "b". A start at or past the end gives the
    // empty string.
    const struct {
        int from, to;
        const char* result;
    } cases[] = {
        {-2, 99, "bc"}, {2, 1, ""}, {-99, 2, "ab"}, {1, -1, "b"},
        {3, 3, ""},     {5, 9, ""}, {0, -3, ""},    {-1, 3, "c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Units(abc.Slice(c.from, c.to)), c.result) << c.from << "," << c.to;
    EXPECT_TRUE(abc.Slice(0, 3).SharesRep(abc));
    EXPECT_TRUE(abc.Slice(-3, 99).SharesRep(abc));
    EXPECT_TRUE(abc.Slice(0).SharesRep(abc));
}

TEST(String, Splitting) {
    // Matches are taken from the left without overlap, so "aaa" cut at "aa" leaves "" and "a". An
    // empty separator cuts between units, which makes no pieces from empty text, while a real
    // separator makes one empty piece from it.
    const struct {
        const char* text;
        const char* separator;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {"abc", "", {"a", "b", "c"}},
        {"", ",", {""}},
        {"", "", {}},
        {",a,", ",", {"", "a", ""}},
        {"a::b::", "::", {"a", "b", ""}},
        {"aaa", "aa", {"", "a"}},
        {"abc", "x", {"abc"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pieces(S(c.text).Split(S(c.separator))), c.pieces) << c.text;

    String abc("abc");
    EXPECT_TRUE(abc.Split(S(",")).Length() == 1 && abc.Split(S(","))[0].SharesRep(abc));
    EXPECT_TRUE(S("").Split(S("")).SharesRep(Array<String>()));
}

TEST(String, Joining) {
    String dash("-"), x("x");
    EXPECT_TRUE(dash.Join(Array<String>()).SharesRep(String()));
    // A single piece needs no separator and comes back as it is, without a copy.
    EXPECT_TRUE(dash.Join(Array<String>(&x, 1)).SharesRep(x));
    EXPECT_EQ(Units(dash.Join(S("x,y").Split(S(",")))), "x-y");
    EXPECT_EQ(Units(S(", ").Join(S("a,,b").Split(S(",")))), "a, , b");
    EXPECT_EQ(Units(String().Join(S("a,b,c").Split(S(",")))), "abc");
}

TEST(String, Replacing) {
    const struct {
        const char* text;
        const char* find;
        const char* with;
        const char* result;
    } cases[] = {
        {"aaa", "aa", "b", "ba"},        {"abcabc", "bc", "X", "aXaX"}, {"abc", "abc", "", ""},
        {"a.b.c", ".", "::", "a::b::c"}, {"xyz", "q", "r", "xyz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Units(S(c.text).Replace(S(c.find), S(c.with))), c.result) << c.text;

    String text("no match here");
    EXPECT_TRUE(text.Replace(S("zz"), S("y")).SharesRep(text));
    // An empty search text counts as no match, so nothing is inserted between the units.
    EXPECT_TRUE(text.Replace(String(), S("y")).SharesRep(text));
}

TEST(String, SearchingAndCase) {
    String s("abcabc");
    EXPECT_EQ(s.Find(S("bc")), 1);
    EXPECT_EQ(s.Find(S("bc"), 2), 4);
    // From index 5 only one unit is left, too few for a two-unit match.
    EXPECT_EQ(s.Find(S("bc"), 5), -1);
    EXPECT_EQ(s.Find(S("abcabcd")), -1);
    EXPECT_TRUE(s.StartsWith(S("abc")));
    EXPECT_FALSE(s.StartsWith(S("bc")));
    EXPECT_TRUE(s.EndsWith(S("cabc")));
    EXPECT_FALSE(s.EndsWith(S("abcabca")));
    EXPECT_EQ(Units(S("MiXeD 12").ToLower()), "mixed 12");
    EXPECT_EQ(Units(S("MiXeD 12").ToUpper()), "MIXED 12");
}

TEST(String, Utf8Bytes) {
    // The units sit around the length limits: 0x07FF is the last that fits two bytes (DF BF), and
    // 0x20AC needs three (E2 82 AC).
    const Char units[] = {'A', 0x00E9, 0x07FF, 0x20AC, 0xFFFF};
    EXPECT_EQ(String(units, 5).ToUtf8(), "A\xC3\xA9\xDF\xBF\xE2\x82\xAC\xEF\xBF\xBF");
}

TEST(String, LoadingTextFiles) {
    // A byte order mark picks the encoding and is dropped; a spare last byte in UTF-16 is dropped
    // too. Without a UTF-16 mark, sequences of up to three bytes decode as UTF-8, and bytes that
    // form none become units of the same value. Four-byte sequences are not decoded here, unlike
    // in file names.
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        std::vector<Char> units;
    } cases[] = {
        {"empty", {}, {}},
        {"utf8 with mark", {0xEF, 0xBB, 0xBF, 0x41}, {0x41}},
        {"mark only", {0xEF, 0xBB, 0xBF}, {}},
        {"utf16 le", {0xFF, 0xFE, 0x41, 0x00}, {0x41}},
        {"utf16 be", {0xFE, 0xFF, 0x00, 0x41}, {0x41}},
        {"utf16 be odd byte", {0xFE, 0xFF, 0x20, 0xAC, 0x41}, {0x20AC}},
        {"utf8 plain", {'h', 0xC3, 0xA9, 0xE2, 0x82, 0xAC}, {'h', 0xE9, 0x20AC}},
        {"lone latin-1 byte", {0xE9}, {0xE9}},
        {"cut sequence", {'a', 0xE2, 0x82}, {'a', 0xE2, 0x82}},
        {"stray continuation", {0xBF, 'a'}, {0xBF, 'a'}},
        {"four-byte lead", {0xF0, 0x9F, 0x98, 0x80}, {0xF0, 0x9F, 0x98, 0x80}},
        {"invalid after mark", {0xEF, 0xBB, 0xBF, 0xFF}, {0xFF}},
        {"two bytes EF BB", {0xEF, 0xBB}, {0xEF, 0xBB}},
    };
    for (const auto& c : cases) {
        String s = Loaded(c.bytes);
        EXPECT_EQ(std::vector<Char>(s.Data(), s.Data() + s.Length()), c.units) << c.name;
        if (c.units.empty()) {
            EXPECT_TRUE(s.SharesRep(String())) << c.name;
        }
    }
}

TEST(String, LoadingReadsPastTheFirstBlock) {
    std::vector<unsigned char> bytes(10000, 'z');
    // Index 4096 is the first byte after 4096 others, so a byte lost or doubled at that boundary
    // would move the 'q'.
    bytes[4096] = 'q';
    String s = Loaded(bytes);
    ASSERT_EQ(s.Length(), 10000);
    EXPECT_EQ(s[4096], 'q');
    EXPECT_EQ(s[9999], 'z');
}

// File names decode to units that encode back to the very same bytes: UTF-8 beyond 16 bits as a
// surrogate pair, every byte of an ill-formed sequence as U+DC80 + byte.
TEST(String, FileNamesRoundTripByteForByte) {
    // U+1F3AE less 0x10000 is 0xF3AE, whose upper and lower ten bits give 0xD83C and 0xDFAE. A
    // byte that is not part of valid UTF-8 becomes 0xDC00 plus its value: 0xE9 gives 0xDCE9.
    // Overlong forms, encoded surrogates and values past U+10FFFF count as invalid, so each of
    // their bytes is escaped separately.
    const struct {
        const char* name;
        std::string bytes;
        std::vector<Char> units;
    } cases[] = {
        {"ascii", "data/x.png", {'d', 'a', 't', 'a', '/', 'x', '.', 'p', 'n', 'g'}},
        {"beyond 16 bits", "-\xF0\x9F\x8E\xAE", {'-', 0xD83C, 0xDFAE}},
        {"latin-1", "caf\xE9", {'c', 'a', 'f', 0xDCE9}},
        {"combining accent", "e\xCC\x81", {'e', 0x0301}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}},
        {"overlong", std::string("\xC0\x80", 2), {0xDCC0, 0xDC80}},
        {"encoded surrogate", "\xED\xA0\xBD", {0xDCED, 0xDCA0, 0xDCBD}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {0xDCF4, 0xDC90, 0xDC80, 0xDC80}},
        {"cut short", "\xF0\x9F\x8Ex", {0xDCF0, 0xDC9F, 0xDC8E, 'x'}},
        {"stray continuation", "\x80z", {0xDC80, 'z'}},
    };
    for (const auto& c : cases) {
        String name = String::FromFileName(c.bytes);
        EXPECT_EQ(c.units, std::vector<Char>(name.Data(), name.Data() + name.Length())) << c.name;
        EXPECT_EQ(c.bytes, name.ToFileName()) << c.name;
    }
    // Units no name decodes to: a lone high surrogate, and one before a non-surrogate.
    EXPECT_EQ("\xED\xA0\xBDx", String(std::vector<Char>{0xD83D, 'x'}.data(), 2).ToFileName());
}

TEST(String, CStringCopiesShareTheirBytes) {
    String::CString a = S("hello").ToCString();
    String::CString b = a;
    EXPECT_EQ(a.c_str(), b.c_str());
    // Assigning to b must drop only its own hold on the shared bytes; a still needs them.
    b = S("other").ToCString();
    EXPECT_STREQ(a.c_str(), "hello");
    EXPECT_STREQ(b.c_str(), "other");
}

TEST(String, StringRunsInRawStorage) {
    alignas(String) unsigned char raw[3 * sizeof(String)];
    String* strings = reinterpret_cast<String*>(raw);
    const String src[3] = {S("a"), S("b"), S("c")};
    // The storage holds no objects yet, so the strings must be constructed in place; plain
    // assignment would first release garbage.
    t_create(3, strings, src);
    EXPECT_TRUE(strings[1].SharesRep(src[1]));
    t_destroy(3, strings);
    // The same storage may be filled again only because t_destroy has ended the earlier strings.
    t_create(3, strings);
    EXPECT_TRUE(strings[2].SharesRep(String()));
    t_destroy(3, strings);
}
