// Bitmap text: p_Text lays a string out in the current font (advance plus kerning, prompt-glyph
// escapes, "\n" line breaks, alignment, the draw state's rotation and scale) and records one
// image record per visible glyph; p_rstr right-aligns a number with padding.
#include <algorithm>
#include <cmath>

#include "game/app.h"

namespace {
constexpr int FIRST_GLYPH_CODE = 32;  // font frame n shows character n + 32
constexpr int LAST_GLYPH_FRAME = 127;
constexpr int ESCAPE_MEASURED_ADVANCE = 2;  // measuring counts an escape as +2, drawing as +4/+6
constexpr int KEYBOARD_FRAME_OFFSET = 16;   // keyboard key caps sit 16 frames after pad glyphs
constexpr int BLINK_PERIOD_MS = 500;
constexpr int BLINK_ON_MS = 200;
constexpr int NO_BLINK = -1;
constexpr int DEFAULT_ESCAPE_ADVANCE = 4;

// A prompt escape: the letter after the escape character and the glyph it draws.
struct EscapeGlyph {
    Char letter;
    int padFrame;    // style 1; style 0 draws padFrame + 16
    int blinkFrame;  // style 1 while the blink is on, NO_BLINK when it never blinks
    int advance;     // replaces the kerning adjustment
};

// clang-format off
constexpr EscapeGlyph ESCAPES[] = {
    // letter, pad glyph, blink glyph, advance
    {'J', 96, 109, 4},
    {'K', 97, 109, 4},
    {'L', 98, 109, 4},
    {'I', 99, 109, 4},
    {'U', 100, 110, 6},
    {'O', 101, 110, 6},
    {'Q', 102, NO_BLINK, 4},
    {'E', 103, NO_BLINK, 4},
    {'F', 104, NO_BLINK, 4},
    {'W', 105, 104, 4},
    {'S', 106, 104, 4},
    {'A', 107, 104, 4},
    {'D', 108, 104, 4},
};
// clang-format on

// Extra advance of a character, in font pixels.
int Kerning(int code) {
    switch (code) {
        case 'w':
        case 'm':
            return 2;
        case 'W':
        case 'M':
            return 1;
        case 'i':
        case 'f':
        case 'l':
            return -3;
        case 'j':
        case 's':
        case 'k':
        case 'r':
        case 'z':
        case 't':
        case 'n':
            return -1;
        default:
            return 0;
    }
}

EscapeGlyph FindEscape(int letter) {
    for (const EscapeGlyph& glyph : ESCAPES) {
        if (glyph.letter == letter) return glyph;
    }
    return {static_cast<Char>(letter), letter, NO_BLINK, DEFAULT_ESCAPE_ADVANCE};
}

// Width the alignment uses: every character but the last, truncated after each one.
int MeasureLine(const String& line, int advance, float scaleX) {
    int width = 0;
    for (int i = 0; i < line.Length() - 1; ++i) {
        int adjust = Kerning(line[i]);
        if (line[i] == c_MyApp::TEXT_ESCAPE) {
            ++i;
            adjust = ESCAPE_MEASURED_ADVANCE;
        }
        width = static_cast<int>(width + (adjust + advance) * scaleX);
    }
    return width;
}

// Style 1 (game pad) shows the pad glyph, blinking 200 ms in every 500; style 0 the key cap.
int EscapeFrame(const c_MyApp& app, int padFrame, int blinkFrame) {
    if (app.m_ControlStyle != c_MyApp::CONTROL_STYLE_PAD) return padFrame + KEYBOARD_FRAME_OFFSET;
    bool blinkOn = vx_app_Millisecs() % BLINK_PERIOD_MS < BLINK_ON_MS;
    return (blinkOn && blinkFrame != NO_BLINK) ? blinkFrame : padFrame;
}
}  // namespace

int c_MyApp::p_TextWidth(String text) {
    return MeasureLine(String(" ") + text, p_FontMetric(currentFont, FONT_METRIC_WIDTH),
                       drawScaleX);
}

int c_MyApp::p_Text(float x, float y, String text, float alignX, float alignY, int imageOffset) {
    String line = String(" ") + text;
    int n = line.Length();
    int advance = p_FontMetric(currentFont, FONT_METRIC_WIDTH);
    int lineHeight = p_FontMetric(currentFont, FONT_METRIC_HEIGHT);
    float sx = drawScaleX;
    float sy = drawScaleY;
    float rho = drawRotation;
    int width = MeasureLine(line, advance, sx);
    float originX = x + vx_math_SinDeg(-rho - 90) * width * alignX * 0.5 +
                    vx_math_SinDeg(-rho) * lineHeight * sy * (alignY - 1) * 0.5;
    float originY = y - vx_math_CosDeg(-rho - 90) * width * alignX * 0.5 -
                    vx_math_CosDeg(-rho) * lineHeight * sy * (alignY - 1) * 0.5;
    float penX = originX;
    float penY = originY;
    int lines = 0;
    for (int i = 0; i < n; ++i) {
        int c = line[i] - FIRST_GLYPH_CODE;
        int adjust = Kerning(line[i]);
        if (line[i] == TEXT_ESCAPE) {
            if (i + 1 >= n) break;  // an escape with no letter after it ends the text
            ++i;
            EscapeGlyph glyph = FindEscape(line[i]);
            c = EscapeFrame(*this, glyph.padFrame, glyph.blinkFrame);
            adjust = glyph.advance;
        }
        float along = (adjust + advance) * sx;
        if (line[i] == '\\' && i + 1 < n && line[i + 1] == 'n') {
            ++i;
            ++lines;
            float across = lines * (adjust + lineHeight) * sy;
            penX = originX + vx_math_SinDeg(180 - rho) * across + vx_math_SinDeg(90 - rho) * along;
            penY = originY - vx_math_CosDeg(180 - rho) * across - vx_math_CosDeg(90 - rho) * along;
            continue;
        }
        if (c >= 1 && c <= LAST_GLYPH_FRAME) p_DrawImg(imageOffset + currentFont, penX, penY, c);
        if (c != -FIRST_GLYPH_CODE) {
            penX += vx_math_SinDeg(90 - rho) * along;
            penY -= vx_math_CosDeg(90 - rho) * along;
        }
    }
    return 0;
}

String c_MyApp::p_rstr(int value, int width, String pad) {
    String padded;
    for (int i = 0; i <= width; ++i) padded += pad;
    padded += String(value);
    return padded.Slice(std::max(0, padded.Length() - std::max(0, width)));
}
