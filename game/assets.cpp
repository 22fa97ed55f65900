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
constexpr int FONT_ADVANCE = 7;
constexpr int FONT_LINE_HEIGHT = 10;
constexpr int NONE = -1;
constexpr int MENU_SOUND_STEP = 4;  // the step that plays the menu-enter sound

// One bank image: slot, file name and cell size in virtual units.
struct BankImage {
    int slot;
    const char* name;
    int cellWidth;
    int cellHeight;
    int frames;
};

using A = c_MyApp;

constexpr BankImage BANK_IMAGES[] = {
    {A::SLOT_SPRITES, "gfx", 36, 36, 49},
    {A::SLOT_BADGES, "BadgesA", 64, 64, 64},
    {A::SLOT_CIRCLE, "common/circle", 256, 256, 4},
    {A::SLOT_LIGHT, "common/light", 32, 32, 4},
    {A::SLOT_STUDIO_LOGO, "common/VexloLogo", 256, 256, 1},
    {A::SLOT_DPAD, "common/dpad", 32, 32, 16},
    {A::SLOT_BUTTONS, "common/Buttons", 64, 64, 16},
    {A::SLOT_PARTICLES, "parts", 8, 8, 256},
    {A::SLOT_ICONS, "common/icons", 32, 32, 16},
    {A::SLOT_TITLE_LOGO, "logo", 256, 128, 1},
    {A::SLOT_BACKDROP, "menu", 256, 256, 4},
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
    {{A::SLOT_ICONS, NONE}, {A::SOUND_MENU_ENTER, NONE}},                  // 1
    {{A::SLOT_BUTTONS, NONE}, {A::SOUND_MORE_LIT, NONE}},                  // 2
    {{A::SLOT_DPAD, NONE}, {A::SOUND_CONFIRM, NONE}},                      // 3
    {{A::SLOT_STUDIO_LOGO, NONE}, {NONE, NONE}},                           // 4
    {{A::SLOT_FONT, NONE}, {A::SOUND_TICK, NONE}},                         // 5
    {{A::SLOT_BACKDROP, A::SLOT_TITLE_LOGO}, {A::SOUND_SPARE, NONE}},      // 6
    {{A::SLOT_BADGES, A::SLOT_PARTICLES}, {NONE, NONE}},                   // 7
    {{A::SLOT_CIRCLE, A::SLOT_LIGHT}, {NONE, NONE}},                       // 8
    {{A::SLOT_SPRITES, NONE}, {NONE, NONE}},                               // 9
    {{NONE, NONE}, {A::SOUND_MORE_LIT, NONE}},                             // 10
    {{NONE, NONE}, {A::SOUND_FEWER_LIT, NONE}},                            // 11
    {{NONE, NONE}, {A::SOUND_MIRROR_TURN, NONE}},                          // 12
    {{NONE, NONE}, {A::SOUND_TARGET_BURST, NONE}},                         // 13
    {{NONE, NONE}, {A::SOUND_TARGET_HEAT, NONE}},                          // 14
    {{NONE, NONE}, {A::SOUND_CLOCK_BEEP, A::SOUND_TIME_OUT}},              // 15
    {{NONE, NONE}, {A::SOUND_CHAIN_LIT, NONE}},                            // 16
    {{NONE, NONE}, {A::SOUND_BUG, NONE}},                                  // 17
    {{NONE, NONE}, {A::SOUND_LEVEL_CLEARED, NONE}},                        // 18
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

}  // namespace

// [SECTION] Tier and file names
namespace {

// The tier for the device: 2 above 640 pixels on either side, 4 above 1230, 1 otherwise or when
// HD images are off.
void ChooseTier(c_MyApp& app) {
    int width = vx_app_DeviceWidth();
    int height = vx_app_DeviceHeight();
    app.m_HdLevel = 1;
    app.imageScale = 1.0f;
    if (width > TIER_2_ABOVE || height > TIER_2_ABOVE) {
        app.m_HdLevel = 2;
        app.imageScale = 0.5f;
    }
    if (width > TIER_4_ABOVE || height > TIER_4_ABOVE) {
        app.m_HdLevel = 4;
        app.imageScale = 0.25f;
    }
    if (vx_Game_UseHDImages == 0) {
        app.m_HdLevel = 1;
        app.imageScale = 1.0f;
    }
}

}  // namespace

String c_MyApp::p_ImageFile(String name) {
    if (m_HdLevel == 2) return name + String("-hd.png");
    if (m_HdLevel == 4) return name + String("-hd2.png");
    return name + String(".png");
}

// [SECTION] Bank loading
namespace {

// A file that fails to load leaves the slot null; the metrics are written either way.
void LoadImg(c_MyApp& app, int slot, String name, int cellWidth, int cellHeight, int frames) {
    String file = app.p_ImageFile(name);
    gc_assign(app.images[slot], static_cast<c_Image*>(nullptr));
    int pixelWidth = cellWidth * app.m_HdLevel;
    int pixelHeight = cellHeight * app.m_HdLevel;
    gc_assign(app.images[slot],
              vx_graphics_LoadImage2(file, pixelWidth, pixelHeight, frames, IMAGE_FLAGS));
    app.p_FontMetric(slot, c_MyApp::FONT_METRIC_WIDTH) = pixelWidth;
    app.p_FontMetric(slot, c_MyApp::FONT_METRIC_HEIGHT) = pixelHeight;
    app.p_FontMetric(slot, c_MyApp::FONT_METRIC_FRAMES) = frames;
}

void LoadBankImage(c_MyApp& app, int slot) {
    if (slot == c_MyApp::SLOT_FONT) {
        app.p_LoadFont(c_MyApp::SLOT_FONT, String("fonts/shadow_editundo"), FONT_ADVANCE,
                       FONT_LINE_HEIGHT);
        return;
    }
    const BankImage* image = FindBankImage(slot);
    if (image) {
        LoadImg(app, image->slot, String(image->name), image->cellWidth, image->cellHeight,
                image->frames);
    }
}

}  // namespace

// Advance and line height are virtual units at every tier; only the cells grow with the tier.
int c_MyApp::p_LoadFont(int slot, String name, int advance, int lineHeight) {
    String file = p_ImageFile(name);
    int cell = FONT_CELL * m_HdLevel;
    gc_assign(images[slot], vx_graphics_LoadImage2(file, cell, cell, FONT_GLYPHS, IMAGE_FLAGS));
    p_FontMetric(slot, FONT_METRIC_WIDTH) = advance;
    p_FontMetric(slot, FONT_METRIC_HEIGHT) = lineHeight;
    p_FontMetric(slot, FONT_METRIC_FRAMES) = FONT_GLYPHS;
    currentFont = slot;
    return 0;
}

int c_MyApp::p_Reload() {
    bgRed = 0;
    bgGreen = 0;
    bgBlue = 0;
    bgAlpha = 1;
    ChooseTier(*this);
    LoadBankImage(*this, SLOT_STUDIO_LOGO);
    LoadBankImage(*this, SLOT_FONT);
    m_LoadStep = 1;
    return 0;
}

// [SECTION] Loader
namespace {

void RunLoaderStep(c_MyApp& app, int step) {
    const LoaderStep& work = LOADER_STEPS[step];
    for (int slot : work.images) {
        if (slot != NONE) LoadBankImage(app, slot);
    }
    for (int sound : work.sounds) {
        if (sound != NONE) app.p_LoadSFX(sound);
    }
    if (step == MENU_SOUND_STEP) app.p_PlaySFX(c_MyApp::SOUND_MENU_ENTER, 1.0f, 1.0f, 0);
}

}  // namespace

int c_MyApp::p_Loader() {
    ChooseTier(*this);
    if (m_LoadStep >= 1 && m_LoadStep <= LOADER_LAST_STEP) {
        RunLoaderStep(*this, m_LoadStep);
    } else {
        m_LoadStep = 0;
    }
    if (m_LoadStep > 0) ++m_LoadStep;
    p_WaitStart(1);
    return 0;
}

// [SECTION] Loading screen
namespace {

// Loading-screen spinner arcs: 11 dots 4 degrees apart, alpha rising to the leading dot.
constexpr int SPINNER_DOTS = 11;
constexpr int SPINNER_DOT_STEP = 4;  // degrees
constexpr int SPINNER_TURN = 3;      // degrees per update
constexpr float BG_FADE = 0.875f;

// One arc of dots round (cx, cy) in the current colour, the last and brightest dot leading.
void SpinnerArc(c_MyApp& app, float cx, float cy, float startAngle, float radius, float distance) {
    for (int j = 0; j < SPINNER_DOTS; ++j) {
        float angle = startAngle + SPINNER_DOT_STEP * j;
        app.p_Alpha(j / 10.0f);
        app.p_Oval(cx + vx_math_SinDeg(angle) * distance, cy - vx_math_CosDeg(angle) * distance,
                   radius, radius);
    }
}

}  // namespace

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
        SpinnerArc(*this, cx, cy, m_SpinnerAngle, 16, side * 0.45f);
    }
    p_SetCol(255, 255, 255, 1);
    p_SetSize(2);
    p_DrawImg(SLOT_STUDIO_LOGO, cx, vx_Game_jscrh * 0.48f, 0);
    p_SetSize(1);
    if (withSpinner == 1) {
        p_SetCol(255, 125, 0);
        SpinnerArc(*this, cx, cy, m_SpinnerAngle + 120, 12, side * 0.4f);
        SpinnerArc(*this, cx, cy, m_SpinnerAngle + 240, 8, side * 0.35f);
    }
    p_SetCol(255, 255, 255, 1);
    p_Text(cx, vx_Game_jscrh - 32, String("Loading..."), 1, 1, 0);
    return 0;
}
