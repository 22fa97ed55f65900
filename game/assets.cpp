// The asset bank: the resolution tier, bank image and font loading with their cell metrics, the
// loader that spreads every image and sound over 19 updates, and the loading screen it draws.
#include <algorithm>
#include <cmath>

#include "game/app.h"
#include "graphics/graphics.h"

namespace {
// Device side (pixels) above which tier 2 is loaded. A window of the design size, 640 x 480,
// shows the tier-1 art pixel for pixel; tier-2 art there would be halved by nearest sampling.
constexpr int TIER_2_ABOVE = 640;
constexpr int TIER_4_ABOVE = 1230;  // and above which tier 4 is loaded
constexpr int IMAGE_FLAGS = 1;      // every bank image is loaded with its handle centred
constexpr int FONT_CELL = 16;       // font glyph cells, virtual units
constexpr int FONT_GLYPHS = 128;
constexpr int FONT_SLOT = 90;
constexpr int FONT_ADVANCE = 7;
constexpr int FONT_LINE_HEIGHT = 10;
constexpr int LOGO_SLOT = 93;
constexpr int NONE = -1;
constexpr int SOUND_MENU_ENTER = 96;
constexpr int MENU_SOUND_STEP = 4;  // the step that plays the menu-enter sound

// One bank image: slot, file name and cell size in virtual units.
struct BankImage {
    int slot;
    const char* name;
    int cellWidth;
    int cellHeight;
    int frames;
};

constexpr BankImage BANK_IMAGES[] = {
    {1, "gfx", 36, 36, 49},
    {80, "BadgesA", 64, 64, 64},
    {85, "common/circle", 256, 256, 4},
    {86, "common/light", 32, 32, 4},
    {93, "common/VexloLogo", 256, 256, 1},
    {94, "common/dpad", 32, 32, 16},
    {95, "common/Buttons", 64, 64, 16},
    {96, "parts", 8, 8, 256},
    {97, "common/icons", 32, 32, 16},
    {98, "logo", 256, 128, 1},
    {99, "menu", 256, 256, 4},
};

// What one loader step loads: up to two bank images (or the font slot) and up to two sounds.
struct LoaderStep {
    int images[2];
    int sounds[2];
};

// Steps 1-18; index 0 is unused so that a step number indexes its row. Step 4 also plays the
// menu-enter sound; the font slot loads through p_LoadFont.
// clang-format off
constexpr LoaderStep LOADER_STEPS[] = {
    {{NONE, NONE}, {NONE, NONE}},
    {{97, NONE}, {96, NONE}},         // 1 icons
    {{95, NONE}, {1, NONE}},          // 2 buttons
    {{94, NONE}, {98, NONE}},         // 3 d-pad
    {{93, NONE}, {NONE, NONE}},       // 4 studio logo
    {{FONT_SLOT, NONE}, {99, NONE}},  // 5 font
    {{99, 98}, {95, NONE}},           // 6 menu backdrops, title logo
    {{80, 96}, {NONE, NONE}},         // 7 badges, particles
    {{85, 86}, {NONE, NONE}},         // 8 circle, light
    {{1, NONE}, {NONE, NONE}},        // 9 game sprites
    {{NONE, NONE}, {1, NONE}},        // 10
    {{NONE, NONE}, {2, NONE}},        // 11
    {{NONE, NONE}, {3, NONE}},        // 12
    {{NONE, NONE}, {4, NONE}},        // 13
    {{NONE, NONE}, {5, NONE}},        // 14
    {{NONE, NONE}, {6, 9}},           // 15
    {{NONE, NONE}, {7, NONE}},        // 16
    {{NONE, NONE}, {8, NONE}},        // 17
    {{NONE, NONE}, {10, NONE}},       // 18
};
// clang-format on
static_assert(sizeof(LOADER_STEPS) / sizeof(LOADER_STEPS[0]) == c_MyApp::LOADER_LAST_STEP + 1,
              "one row per loader step");

const BankImage* FindBankImage(int slot) {
    for (const BankImage& image : BANK_IMAGES) {
        if (image.slot == slot) return &image;
    }
    return nullptr;
}

// Loading-screen spinner arcs: 11 dots 4 degrees apart, alpha rising to the leading dot.
constexpr int SPINNER_DOTS = 11;
constexpr int SPINNER_DOT_STEP = 4;  // degrees
constexpr int SPINNER_TURN = 3;      // degrees per update
constexpr float BG_FADE = 0.875f;
}  // namespace

// [SECTION] Tier and file names
int c_MyApp::p_ChooseTier() {
    int width = vx_app_DeviceWidth();
    int height = vx_app_DeviceHeight();
    m_HdLevel = 1;
    imageScale = 1.0f;
    if (width > TIER_2_ABOVE || height > TIER_2_ABOVE) {
        m_HdLevel = 2;
        imageScale = 0.5f;
    }
    if (width > TIER_4_ABOVE || height > TIER_4_ABOVE) {
        m_HdLevel = 4;
        imageScale = 0.25f;
    }
    if (vx_Game_UseHDImages == 0) {
        m_HdLevel = 1;
        imageScale = 1.0f;
    }
    return 0;
}

String c_MyApp::p_ImageFile(String name) {
    if (m_HdLevel == 2) return name + String("-hd.png");
    if (m_HdLevel == 4) return name + String("-hd2.png");
    return name + String(".png");
}

// [SECTION] Bank loading
// A file that fails to load leaves the slot null; the metrics are written either way.
int c_MyApp::p_LoadImg(int slot, String name, int cellWidth, int cellHeight, int frames,
                       int flags) {
    String file = p_ImageFile(name);
    gc_assign(images[slot], static_cast<c_Image*>(nullptr));
    int pixelWidth = cellWidth * m_HdLevel;
    int pixelHeight = cellHeight * m_HdLevel;
    gc_assign(images[slot], vx_graphics_LoadImage2(file, pixelWidth, pixelHeight, frames, flags));
    fontMetrics[3 * slot] = pixelWidth;
    fontMetrics[3 * slot + 1] = pixelHeight;
    fontMetrics[3 * slot + 2] = frames;
    return 0;
}

// Advance and line height are virtual units at every tier; only the cells grow with the tier.
int c_MyApp::p_LoadFont(int slot, String name, int advance, int lineHeight) {
    String file = p_ImageFile(name);
    int cell = FONT_CELL * m_HdLevel;
    gc_assign(images[slot], vx_graphics_LoadImage2(file, cell, cell, FONT_GLYPHS, IMAGE_FLAGS));
    fontMetrics[3 * slot] = advance;
    fontMetrics[3 * slot + 1] = lineHeight;
    fontMetrics[3 * slot + 2] = FONT_GLYPHS;
    currentFont = slot;
    return 0;
}

void c_MyApp::p_LoadBankImage(int slot) {
    if (slot == FONT_SLOT) {
        p_LoadFont(FONT_SLOT, String("fonts/shadow_editundo"), FONT_ADVANCE, FONT_LINE_HEIGHT);
        return;
    }
    const BankImage* image = FindBankImage(slot);
    if (image) {
        p_LoadImg(image->slot, String(image->name), image->cellWidth, image->cellHeight,
                  image->frames, IMAGE_FLAGS);
    }
}

int c_MyApp::p_Reload() {
    bgRed = 0;
    bgGreen = 0;
    bgBlue = 0;
    bgAlpha = 1;
    p_ChooseTier();
    p_LoadBankImage(LOGO_SLOT);
    p_LoadBankImage(FONT_SLOT);
    m_LoadStep = 1;
    return 0;
}

// [SECTION] Loader
int c_MyApp::p_Loader() {
    p_ChooseTier();
    if (m_LoadStep >= 1 && m_LoadStep <= LOADER_LAST_STEP) {
        p_LoaderStep(m_LoadStep);
    } else {
        m_LoadStep = 0;
    }
    if (m_LoadStep > 0) ++m_LoadStep;
    p_WaitStart(1);
    return 0;
}

void c_MyApp::p_LoaderStep(int step) {
    const LoaderStep& work = LOADER_STEPS[step];
    for (int slot : work.images) {
        if (slot != NONE) p_LoadBankImage(slot);
    }
    for (int sound : work.sounds) {
        if (sound != NONE) p_LoadSFX(sound);
    }
    if (step == MENU_SOUND_STEP) p_PlaySFX(SOUND_MENU_ENTER, 1.0f, 1.0f, 0);
}

// [SECTION] Loading screen
int c_MyApp::p_WaitStart(int withSpinner) {
    bgTargetRed = 0;
    bgTargetGreen = 0;
    bgTargetBlue = 0;
    bgEasedRed *= BG_FADE;
    bgEasedGreen *= BG_FADE;
    bgEasedBlue *= BG_FADE;
    p_CLS2D(bgEasedRed, bgEasedGreen, bgEasedBlue, 1);
    m_SpinnerAngle += SPINNER_TURN;
    float cx = vx_Game_jscrw / 2;
    float cy = vx_Game_jscrh / 2;
    int side = static_cast<int>(std::min(vx_Game_jscrw, vx_Game_jscrh));
    if (withSpinner == 1) {
        p_SetCol(0, 125, 255);
        p_SpinnerArc(cx, cy, m_SpinnerAngle, 16, side * 0.45f);
    }
    p_SetCol(255, 255, 255, 1);
    p_SetSize(2);
    p_DrawImg(LOGO_SLOT, cx, vx_Game_jscrh * 0.48f, 0);
    p_SetSize(1);
    if (withSpinner == 1) {
        p_SetCol(255, 125, 0);
        p_SpinnerArc(cx, cy, m_SpinnerAngle + 120, 12, side * 0.4f);
        p_SpinnerArc(cx, cy, m_SpinnerAngle + 240, 8, side * 0.35f);
    }
    p_SetCol(255, 255, 255, 1);
    p_Text(cx, vx_Game_jscrh - 32, String("Loading..."), 1, 1, 0);
    return 0;
}

// One arc of dots round (cx, cy) in the current colour, the last and brightest dot leading.
void c_MyApp::p_SpinnerArc(float cx, float cy, float startAngle, float radius, float distance) {
    for (int j = 0; j < SPINNER_DOTS; ++j) {
        float angle = startAngle + SPINNER_DOT_STEP * j;
        p_Alpha(j / 10.0f);
        p_Oval(cx + vx_math_SinDeg(angle) * distance, cy - vx_math_CosDeg(angle) * distance, radius,
               radius);
    }
}
