// The two bitmap fonts. The game font: 128 cells of 16 x 16 units, frame n = character n + 32,
// each cell drawn centred on the pen, 7 units of advance plus the text drawer's kerning on a
// 10-unit line, white in a black rim with a drop shadow below, each inside its own advance, which
// starts 6.5 units before the pen; frames 96-110 hold pad prompts and 112-126 the matching
// keyboard keycaps. The default font: 96 cells of 10 x 16 pixels with a one-pixel border left and
// right that the loader cuts away.
#include <algorithm>
#include <string>

#include "images.h"
#include "palette.h"
#include "text.h"

namespace assetgen {

namespace {

using namespace palette;

constexpr float kAdvance = 7;  // units per glyph before kerning
// A glyph's advance starts here, 6.5 units before the pen at the cell's centre (8), so a plain
// letter's ink ends at its pen. The text drawer puts the first pen one advance after a line's
// origin and aligns on the advances before the last pen, so this way a line's ink starts half a
// unit after its origin, a centred line is centred (give or take its kerning) and a line set up
// to an edge keeps clear of it (the title menu's score column, whose last pen is 4.5 units inside
// the screen, and the difficulty names, which fill the name plates of their buttons). Every glyph
// moves the same way, so the spacing between glyphs stays as the advances make it.
constexpr float kBoxLeft = 8 - 6.5f;
// A letter's ink starts half a unit into its advance and ends half a unit before it ends: on
// whole units, so on whole pixels at every tier.
constexpr float kInkLeft = kBoxLeft + 0.5f;
constexpr float kOutline = 1;         // dark rim round every letter
constexpr float kThinOutline = 0.4f;  // the rim of a narrow letter with a wide body ("f")
constexpr float kMinSqueeze = 0.6f;   // a rim squeezes a letter to no less than this
constexpr Vec2 kShadow = {0, 1};      // and a drop shadow straight down, never sideways
constexpr float kBaseline = 11;       // the 10-unit line spans y 3..13, centred in the cell
constexpr float kCapEm = 9.6f;        // em size that gives capitals 7 units tall
constexpr float kPromptTop = 2.5f, kPromptBottom = 13.5f;

// The text drawer's per-letter change to the advance.
float kerning(char c) {
    const std::string wide = "wm", wider = "WM", narrow = "ifl", tight = "jskrztn";
    if (wide.find(c) != std::string::npos) return 2;
    if (wider.find(c) != std::string::npos) return 1;
    if (narrow.find(c) != std::string::npos) return -3;
    if (tight.find(c) != std::string::npos) return -1;
    return 0;
}

// Width of the rim round a letter whose ink, rim included, may take `room` units and whose body
// is `natural` units wide unsqueezed: the full rim, unless that would squeeze the body narrower
// than kMinSqueeze of its width (the crossbar of an "f" would vanish), then what is left, down to
// kThinOutline.
float rimFor(float room, float natural) {
    if (room - 2 * kOutline >= kMinSqueeze * natural) return kOutline;
    return std::max(kThinOutline, (room - kMinSqueeze * natural) / 2);
}

// A white letter inside a black rim, rim included within its own advance less half a unit at
// each end, so neighbours never cover each other and a line ends where its advances end.
void paintLetter(const Cell& cell, char c) {
    const Font& font = boldFont();
    const float room = kAdvance + kerning(c) - 1;
    Vec2 lo, hi;
    font.inkBox(c, kCapEm, 1.0f, &lo, &hi);
    const float natural = std::max(0.1f, hi.x - lo.x);
    const float rim = rimFor(room, natural);
    float stretch = std::min(1.0f, (room - 2 * rim) / natural);
    font.inkBox(c, kCapEm, stretch, &lo, &hi);
    Vec2 pen = {kInkLeft + room / 2 - (lo.x + hi.x) / 2, kBaseline};
    Canvas letter(cell.width, cell.height);
    Cell alone{&letter, 0, 0, cell.width, cell.height, cell.scale};
    for (int pass = 0; pass < 2; ++pass)  // twice: strokes narrower than a pixel come out solid
        font.drawChar(alone, c, pen, kCapEm, white(), stretch);
    fillHalo(cell, letter, withAlpha(black(), 0.6f), rim, kShadow);
    fillHalo(cell, letter, black(), rim, {0, 0});
    cell.canvas->paste(letter, 0, 0, cell.width, cell.height, cell.x, cell.y, 1);
}

// [SECTION] Prompt glyphs

// Centre of every prompt glyph: the middle of a box of kAdvance + 4, a unit before the pen (wider
// shoulder prompts keep the same centre so they stay inside the cell; their extra advance only
// adds space).
Vec2 promptCentre() {
    return {kBoxLeft + (kAdvance + 4) / 2, 8};
}

void shadowed(const Cell& cell, const Shape& shape, const Paint& paint) {
    fill(cell, moved(grown(shape, 0.6f), {1, 1}), withAlpha(ink(), 0.8f));
    fillOutlined(cell, shape, paint, ink(), 0.6f);
}

// Face buttons in a diamond: `lit` 0 left, 1 bottom, 2 right, 3 top; -1 none lit.
void paintFaceButtons(const Cell& cell, int lit) {
    const Vec2 c = promptCentre(), offsets[4] = {{-3.4f, 0}, {0, 3.4f}, {3.4f, 0}, {0, -3.4f}};
    for (int i = 0; i < 4; ++i) {
        Shape button = circle(c + offsets[i], i == lit ? 2.4f : 1.8f);
        shadowed(cell, button, i == lit ? white() : midGrey());
    }
}

// Shoulder buttons: `side` 0 left, 1 right; -1 draws the bare pressed plate.
void paintShoulder(const Cell& cell, int side) {
    const Vec2 c = promptCentre();
    Shape plate = box(c + Vec2{0, 1}, {4.5f, 3}, 1.8f);
    shadowed(cell, plate, side < 0 ? midGrey() : white());
    if (side >= 0) boldFont().draw(cell, side == 0 ? "L" : "R", c + Vec2{0, 3.2f}, 7, ink(), 0.5f);
}

// Small extra buttons: `kind` 0 back (two bars), 1 start (arrow).
void paintExtraButton(const Cell& cell, int kind) {
    const Vec2 c = promptCentre();
    shadowed(cell, box(c, {4.2f, 2.6f}, 2.6f), white());
    if (kind == 0) {
        fill(cell, box(c - Vec2{0, 0.9f}, {2, 0.4f}), ink());
        fill(cell, box(c + Vec2{0, 0.9f}, {2, 0.4f}), ink());
    } else {
        fill(cell, star(c + Vec2{0.3f, 0}, 3, 1.8f, 1.8f, 90), ink());
    }
}

// D-pad: `lit` 0 up, 1 down, 2 left, 3 right; -1 neutral.
void paintPadCross(const Cell& cell, int lit) {
    const Vec2 c = promptCentre();
    shadowed(cell, unite(box(c, {1.8f, 5}, 0.6f), box(c, {5, 1.8f}, 0.6f)), midGrey());
    const float angles[4] = {0, 180, 270, 90};
    if (lit >= 0) fill(cell, box(c + heading(angles[lit]) * 3.1f, {1.3f, 1.3f}, 0.4f), white());
}

void paintKeycap(const Cell& cell, float extra, char letter) {
    const Vec2 c = promptCentre();
    float half = extra > 4 ? 5.5f : 4.8f;
    Shape cap = box(c, {half, (kPromptBottom - kPromptTop) / 2 - 0.5f}, 1.5f);
    shadowed(cell, cap, linearGradient(c - Vec2{0, 5}, white(), c + Vec2{0, 5}, paleGrey()));
    if (letter != ' ')
        boldFont().draw(cell, std::string(1, letter), c + Vec2{0, 3}, 8, ink(), 0.5f);
}

// Pad prompts, frames 96..110, in the order of the escape letters J K L I U O Q E F W S A D,
// then the pressed face (109) and pressed shoulder (110) blink glyphs.
void paintPadPrompt(const Cell& cell, int index) {
    if (index < 4) paintFaceButtons(cell, index);
    if (index == 4 || index == 5) paintShoulder(cell, index - 4);
    if (index == 6 || index == 7) paintExtraButton(cell, index - 6);
    if (index >= 8 && index <= 12) paintPadCross(cell, index - 9);
    if (index == 13) paintFaceButtons(cell, -1);
    if (index == 14) paintShoulder(cell, -1);
}

void paintKeyPrompt(const Cell& cell, int index) {
    const std::string letters = "JKLIUOQEFWSAD";
    float extra = (index == 4 || index == 5) ? 6 : 4;
    paintKeycap(cell, extra, index < 13 ? letters[index] : ' ');
}

}  // namespace

void paintGameFont(const Cell& cell, int frame) {
    if (frame >= 1 && frame <= 94) paintLetter(cell, char(frame + 32));
    if (frame >= 96 && frame <= 110) paintPadPrompt(cell, frame - 96);
    if (frame >= 112 && frame <= 126) paintKeyPrompt(cell, frame - 112);
}

void paintDefaultFont(const Cell& cell, int frame) {
    if (frame < 1 || frame > 94) return;
    const Font& font = monoBoldFont();
    char c = char(frame + 32);
    Vec2 lo, hi;
    font.inkBox(c, 11, 1.0f, &lo, &hi);
    font.drawChar(cell, c, {5 - (lo.x + hi.x) / 2, 12}, 11, white());
}

}  // namespace assetgen
