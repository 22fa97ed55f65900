// Bitmap text: glyph positions and frames recorded by p_Text (alignment, kerning, prompt escapes
// and their blink, line breaks, rotation, the empty text) and p_rstr's padding.
#include "game_fixture.h"

namespace {

// The font's metrics are set to advance 16 and line height 10 so positions read easily.
class TextTest : public GameFixture {
protected:
    static constexpr int ADVANCE = 16;
    static constexpr int LINE_HEIGHT = 10;

    void SetUp() override {
        GameFixture::SetUp();
        app->p_FontMetric(app->currentFont, c_MyApp::FONT_METRIC_WIDTH) = ADVANCE;
        app->p_FontMetric(app->currentFont, c_MyApp::FONT_METRIC_HEIGHT) = LINE_HEIGHT;
        app->p_CLS2D(0, 0, 0, 1);
    }

    std::vector<DrawRecord> Draw(const String& text, float alignX, float alignY) {
        app->p_CLS2D();
        app->p_Text(100, 50, text, alignX, alignY, 0);
        return ReadRecords(app);
    }
};

TEST_F(TextTest, AlignmentUsesTheMeasuredWidth) {
    std::vector<DrawRecord> left = Draw(String("AB"), 0, 1);
    ASSERT_EQ(2u, left.size());
    EXPECT_EQ(app->currentFont, left[0].kind);
    EXPECT_EQ('A' - 32, left[0].frame);
    EXPECT_EQ('B' - 32, left[1].frame);
    EXPECT_FLOAT_EQ(116, left[0].x);
    EXPECT_FLOAT_EQ(50, left[0].y);
    EXPECT_FLOAT_EQ(132, left[1].x);

    std::vector<DrawRecord> centred = Draw(String("AB"), 1, 1);  // width 32: space and A
    EXPECT_FLOAT_EQ(100, centred[0].x);
    EXPECT_FLOAT_EQ(116, centred[1].x);

    std::vector<DrawRecord> top = Draw(String("AB"), 0, 0);  // top of the line at y
    EXPECT_FLOAT_EQ(55, top[0].y);
}

TEST_F(TextTest, KerningChangesTheAdvance) {
    std::vector<DrawRecord> r = Draw(String("mix"), 0, 1);
    ASSERT_EQ(3u, r.size());
    EXPECT_FLOAT_EQ(116, r[0].x);
    EXPECT_FLOAT_EQ(116 + 18, r[1].x);       // m: +2
    EXPECT_FLOAT_EQ(116 + 18 + 13, r[2].x);  // i: -3
}

TEST_F(TextTest, EscapeDrawsThePromptForTheControlStyle) {
    struct Case {
        int style;
        double clockMs;
        char16_t letter;
        int frame;
    };
    const Case cases[] = {
        {0, 1100, u'K', 113}, {0, 1100, u'X', 104}, {1, 1300, u'K', 97},
        {1, 1100, u'K', 109},  // style 1 blinks while the clock modulo 500 is below 200
        {1, 1100, u'Q', 102},  // Q never blinks
        {0, 1100, u'U', 116},
    };
    for (const Case& c : cases) {
        app->m_ControlStyle = c.style;
        host.SetTimeMs(c.clockMs);
        std::u16string text = u"\u00ac";
        text += c.letter;
        text += u"A";
        std::vector<DrawRecord> r = Draw(Text16(text), 0, 1);
        ASSERT_EQ(2u, r.size());
        EXPECT_EQ(c.frame, r[0].frame) << "style " << c.style << " letter " << char(c.letter);
        float extra = (c.letter == u'U') ? 6 : 4;
        EXPECT_FLOAT_EQ(116 + ADVANCE + extra, r[1].x);  // the extra advance replaces kerning
    }
}

TEST_F(TextTest, EscapeMeasuresAsTwoWhileDrawingFour) {
    std::vector<DrawRecord> r = Draw(Text16(u"\u00acKA"), 2, 1);
    // Measured: space 16, escape 16 + 2, A not measured: W = 34; ends at x, so origin 100 - 34.
    EXPECT_FLOAT_EQ(100 - 34 + 16, r[0].x);
}

TEST_F(TextTest, LineBreakStartsBelowAtTheSameX) {
    std::vector<DrawRecord> r = Draw(String("ab\\ncd"), 0, 1);
    ASSERT_EQ(4u, r.size());
    EXPECT_EQ('c' - 32, r[2].frame);
    EXPECT_NEAR(r[0].x, r[2].x, 1e-3);
    EXPECT_NEAR(r[0].y + LINE_HEIGHT, r[2].y, 1e-3);
    EXPECT_NEAR(r[2].x + ADVANCE, r[3].x, 1e-3);
}

TEST_F(TextTest, RotatedTextRunsDownwards) {
    app->p_CLS2D();
    app->p_SetRot(90);  // drawRotation -90
    app->p_Text(100, 50, String("AB"), 0, 1, 0);
    std::vector<DrawRecord> r = ReadRecords(app);
    ASSERT_EQ(2u, r.size());
    EXPECT_NEAR(100, r[0].x, 1e-3);
    EXPECT_NEAR(66, r[0].y, 1e-3);
    EXPECT_NEAR(100, r[1].x, 1e-3);
    EXPECT_NEAR(82, r[1].y, 1e-3);
    EXPECT_EQ(-90, r[0].rot);
}

TEST_F(TextTest, ScaleMultipliesTheAdvance) {
    app->p_CLS2D();
    app->p_SetSize(2);
    app->p_Text(100, 50, String("AB"), 0, 1, 0);
    std::vector<DrawRecord> r = ReadRecords(app);
    EXPECT_FLOAT_EQ(132, r[0].x);
    EXPECT_FLOAT_EQ(164, r[1].x);
    EXPECT_EQ(2, r[0].sx);
}

TEST_F(TextTest, NothingDrawableRecordsNothing) {
    EXPECT_TRUE(Draw(String(""), 1, 1).empty());
    EXPECT_TRUE(Draw(String("   "), 1, 1).empty());
    EXPECT_TRUE(Draw(Text16(u"\u00ac"), 0, 1).empty());  // an escape with no letter
}

TEST_F(TextTest, RstrPadsAndKeepsTheLastDigits) {
    struct Case {
        int value, width;
        const char* pad;
        const char* expected;
    };
    const Case cases[] = {
        {42, 8, "0", "00000042"},
        {123456789, 4, "0", "6789"},
        {7, 11, " ", "          7"},
        {5, 0, "0", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(String(c.expected), app->p_rstr(c.value, c.width, String(c.pad)))
            << c.value << " in " << c.width;
    }
}

}  // namespace
