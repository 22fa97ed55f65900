// The generated art as the player sees it: the mirror's glass lies on the side a beam must come
// from to be reflected, at any facing, through the game's real draw path; targets hold 3:1 and
// bugs 4.5:1 contrast on every level background the generator picks, in every tint the game
// gives them, and the ring that marks the mirror in reach holds 3:1 too; the HUD score digits
// stand out from their rim; every glyph of the game font stays inside its advance. On the title
// menu at 640 x 480, through the same draw path and in the art of every tier: the score lists end
// two pixels inside the window, and the difficulty wheel's buttons lie on the screen and hold
// their labels.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "graphics/glseam.h"
#include "graphics/graphics.h"
#include "graphics/image_decode.h"

namespace {

constexpr int kSpriteSlot = 1;  // image "gfx", 36 x 36 cells, 7 frames a row
constexpr int kSpriteCell = 36;
constexpr int kSpriteColumns = 7;
constexpr int kFontCell = 16;  // game font cells, 16 a row
constexpr int kFontColumns = 16;
constexpr double kAdvanceBeforePen = 6.5;  // units of a glyph's advance left of its pen
constexpr double kMinContrast = 3.0;
constexpr double kBackdropAlpha = 0.05;  // the white backdrop pattern drawn over the board

// [SECTION] Pixels and colour

struct Rgb {
    double r, g, b;  // 0..255, sRGB
};

// A decoded PNG as RGBA, whatever the file held.
struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

Png LoadPng(const std::string& name) {
    const char* dir = std::getenv("LUMA_BUILD_DIR");
    std::string path = std::string(dir ? dir : ".") + "/data/" + name;
    Png p;
    int depth = 0;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return p;
    unsigned char* data = vx_decode_image(f, &p.width, &p.height, &depth);
    std::fclose(f);
    const size_t count = size_t(p.width) * p.height;
    for (size_t i = 0; data && i < count; ++i) {
        const unsigned char* s = data + i * depth;
        if (depth == 4) p.rgba.insert(p.rgba.end(), s, s + 4);
        if (depth == 2) p.rgba.insert(p.rgba.end(), {s[0], s[0], s[0], s[1]});
    }
    std::free(data);
    return p;
}

const char* TierSuffix(int tier) {
    return tier == 4 ? "-hd2" : tier == 2 ? "-hd" : "";
}

// One tier of an image, with the size of its cells in texels.
struct TierImage {
    Png png;
    int cell = 0, columns = 0;
    const unsigned char* at(int frame, int tx, int ty) const {
        return png.at((frame % columns) * cell + tx, (frame / columns) * cell + ty);
    }
};

TierImage LoadTier(const std::string& name, int cellUnits, int columns, int tier) {
    return {LoadPng(name + TierSuffix(tier) + ".png"), cellUnits * tier, columns};
}

double Linear(double channel) {
    double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(Rgb c) {
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

double Contrast(Rgb a, Rgb b) {
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A texel tinted by the vertex colour and drawn at `alpha` over `ground` (alpha blending).
Rgb Drawn(const unsigned char* texel, Rgb tint, double alpha, Rgb ground) {
    double a = alpha * texel[3] / 255.0;
    auto channel = [&](int k, double t, double g) {
        return a * texel[k] * t / 255.0 + (1 - a) * g;
    };
    return {channel(0, tint.r, ground.r), channel(1, tint.g, ground.g),
            channel(2, tint.b, ground.b)};
}

// [SECTION] Sprite texels

// The opaque texels of one frame split into its dark rim and its body, each ordered by
// luminance; the median texel of each stands for it.
struct SpriteTexels {
    std::vector<const unsigned char*> outline, fill;
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;  // opaque extent, texels
    double darkEdgeShare = 0;  // silhouette-edge texels that are part of the dark rim
};

constexpr int kOpaque = 250;
constexpr int kHalfCovered = 128;
constexpr double kOutlineLuminance = 0.02;

bool IsOpaque(const Png& p, int x, int y) {
    return p.at(x, y)[3] >= kOpaque;
}

SpriteTexels SpriteOf(const Png& p, int cell, int columns, int frame) {
    SpriteTexels s;
    const int x0 = (frame % columns) * cell, y0 = (frame / columns) * cell;
    int edges = 0, darkEdges = 0;
    auto lum = [](const unsigned char* t) {
        return Luminance({double(t[0]), double(t[1]), double(t[2])});
    };
    for (int y = y0; y < y0 + cell; ++y) {
        for (int x = x0; x < x0 + cell; ++x) {
            if (!IsOpaque(p, x, y)) continue;
            const unsigned char* t = p.at(x, y);
            bool dark = lum(t) < kOutlineLuminance;
            (dark ? s.outline : s.fill).push_back(t);
            s.minX = std::min(s.minX, x - x0), s.maxX = std::max(s.maxX, x - x0);
            s.minY = std::min(s.minY, y - y0), s.maxY = std::max(s.maxY, y - y0);
            bool edge = x == x0 || y == y0 || x == x0 + cell - 1 || y == y0 + cell - 1 ||
                        p.at(x - 1, y)[3] < 128 || p.at(x + 1, y)[3] < 128 ||
                        p.at(x, y - 1)[3] < 128 || p.at(x, y + 1)[3] < 128;
            edges += edge;
            darkEdges += edge && dark;
        }
    }
    auto byLuminance = [&](const unsigned char* a, const unsigned char* b) {
        return lum(a) < lum(b);
    };
    std::sort(s.outline.begin(), s.outline.end(), byLuminance);
    std::sort(s.fill.begin(), s.fill.end(), byLuminance);
    s.darkEdgeShare = edges ? double(darkEdges) / edges : 0;
    return s;
}

const unsigned char* Median(const std::vector<const unsigned char*>& texels) {
    return texels[texels.size() / 2];
}

// [SECTION] Level backgrounds

// Every play background the level generator picks: levels are started from twenty thousand
// seeds, so every hue it can choose comes up; each colour also appears lit by the backdrop
// pattern.
std::vector<Rgb> LevelBackgrounds(c_MyApp* app) {
    std::set<std::vector<int>> seen;
    std::vector<Rgb> grounds;
    for (int seed = 1; seed <= 20000; ++seed) {
        vx_random_Seed = seed * 7919;
        app->p_Lev_Start();
        std::vector<int> c = {int(app->m_Vars[pv::BACKGROUND_RED]),
                              int(app->m_Vars[pv::BACKGROUND_GREEN]),
                              int(app->m_Vars[pv::BACKGROUND_BLUE])};
        if (!seen.insert(c).second) continue;
        Rgb plain = {double(c[0]), double(c[1]), double(c[2])};
        grounds.push_back(plain);
        grounds.push_back({plain.r + kBackdropAlpha * (255 - plain.r),
                           plain.g + kBackdropAlpha * (255 - plain.g),
                           plain.b + kBackdropAlpha * (255 - plain.b)});
    }
    return grounds;
}

// The play background of hue `degrees`, as the generator computes it.
Rgb BackgroundOfHue(double degrees) {
    auto channel = [&](int k) {
        return std::trunc(75 + 25 * std::sin((degrees + 180 + 120.0 * k) * M_PI / 180));
    };
    return {channel(0), channel(1), channel(2)};
}

// [SECTION] Mirrors on the real draw path

class BoardArtTest : public GameFixture {
protected:
    BoardArtTest() : GameFixture(PlayOptions()) {}
    void SetUp() override {
        GameFixture::SetUp();
        seam.SetRecording(true);
        vx_gl_set(&seam);
    }
    void TearDown() override { vx_gl_set(nullptr); }

    // Corners (device pixels) and texture coordinates of every quad drawn from image `slot`.
    struct Quad {
        NullVertex v[4];  // top-left, top-right, bottom-right, bottom-left of the frame
        float centreX() const { return (v[0].x + v[2].x) / 2; }
        float centreY() const { return (v[0].y + v[2].y) / 2; }
    };
    std::vector<Quad> QuadsOf(int slot) {
        const GLuint texture = app->images[slot]->m_surface->texture;
        std::vector<Quad> quads;
        for (const NullDraw& draw : seam.Draws()) {
            if (!draw.textured || draw.texture != texture || !draw.indexed) continue;
            for (size_t i = 0; i + 3 < draw.vertices.size(); i += 4) {
                Quad q;
                std::copy(draw.vertices.begin() + i, draw.vertices.begin() + i + 4, q.v);
                quads.push_back(q);
            }
        }
        return quads;
    }

    // The frame's top-left texel in the image, read back from a quad's texture coordinates.
    void FrameOrigin(const Quad& q, int slot, int* x, int* y) {
        const gxtkSurface* s = app->images[slot]->m_surface;
        *x = static_cast<int>(std::lround(q.v[0].u / s->uScale));
        *y = static_cast<int>(std::lround(q.v[0].v / s->vScale));
    }

    // Where the centre of texel (tx, ty) of a `cell`-texel frame lands on the device.
    static void OnScreen(const Quad& q, int cell, double tx, double ty, double* x, double* y) {
        double s = tx / cell, t = ty / cell;
        *x = q.v[0].x + s * (q.v[1].x - q.v[0].x) + t * (q.v[3].x - q.v[0].x);
        *y = q.v[0].y + s * (q.v[1].y - q.v[0].y) + t * (q.v[3].y - q.v[0].y);
    }

    NullGlSeam seam;
};

// A beam that strikes a mirror's front (the game lights the mirror) comes from the side where
// the drawn sprite shows its bright glass; the dark housing faces away from it.
TEST_F(BoardArtTest, MirrorGlassFacesTheBeamThatLightsIt) {
    const Png gfx = LoadPng("gfx.png");
    ASSERT_EQ(kSpriteCell * kSpriteColumns, gfx.width);
    const float mirrorX = 320, mirrorY = 240;
    for (float facing : {0.0f, 45.0f, 90.0f, 200.0f, 300.0f}) {
        SCOPED_TRACE("facing " + std::to_string(facing));
        EmptyBoard();
        const float travel = facing + 20;  // a front hit, 20 degrees off square
        const double toSourceX = -std::sin(travel * M_PI / 180),
                     toSourceY = std::cos(travel * M_PI / 180);
        Source(mirrorX + 150 * toSourceX, mirrorY + 150 * toSourceY, travel);
        AddMirror(1, mirrorX, mirrorY, facing);
        host.Step();
        ASSERT_EQ(1, Mirror(1)[rec::LIT]) << "the beam did not strike the front";
        seam.ResetCounts();
        host.Render();
        std::vector<Quad> mirrors;
        for (const Quad& q : QuadsOf(kSpriteSlot))
            if (std::fabs(q.centreX() - mirrorX) < 2 && std::fabs(q.centreY() - mirrorY) < 2)
                mirrors.push_back(q);
        ASSERT_EQ(1u, mirrors.size());
        int fx = 0, fy = 0;
        FrameOrigin(mirrors[0], kSpriteSlot, &fx, &fy);
        EXPECT_EQ(kSpriteCell * 1, fx) << "not the lit frame";
        EXPECT_EQ(0, fy);
        double sum[2] = {0, 0};  // luminance on the beam's side, on the far side
        int count[2] = {0, 0};
        for (int ty = 0; ty < kSpriteCell; ++ty) {
            for (int tx = 0; tx < kSpriteCell; ++tx) {
                const unsigned char* t = gfx.at(fx + tx, fy + ty);
                if (t[3] < kOpaque) continue;
                double x = 0, y = 0;
                OnScreen(mirrors[0], kSpriteCell, tx + 0.5, ty + 0.5, &x, &y);
                double side = (x - mirrorX) * toSourceX + (y - mirrorY) * toSourceY;
                if (std::fabs(side) < 1.5) continue;
                int k = side > 0 ? 0 : 1;
                sum[k] += Luminance({double(t[0]), double(t[1]), double(t[2])});
                ++count[k];
            }
        }
        ASSERT_GT(count[0], 40);
        ASSERT_GT(count[1], 40);
        double beamSide = sum[0] / count[0], farSide = sum[1] / count[1];
        std::printf("facing %3.0f: mean luminance %.2f on the beam's side, %.2f behind\n", facing,
                    beamSide, farSide);
        EXPECT_GT(beamSide, 3 * farSide);
    }
}

// The lit frame is told from the unlit one at a glance: its glass is warm, not cool.
TEST(BoardArt, LitMirrorGlowsWarmWhereTheUnlitOneIsCool) {
    const Png gfx = LoadPng("gfx.png");
    ASSERT_FALSE(gfx.rgba.empty());
    double warmth[2];
    for (int frame : {0, 1}) {
        SpriteTexels s = SpriteOf(gfx, kSpriteCell, kSpriteColumns, frame);
        ASSERT_FALSE(s.fill.empty());
        double sum = 0;
        const size_t brightest = s.fill.size() / 4;
        for (size_t i = s.fill.size() - brightest; i < s.fill.size(); ++i)
            sum += double(s.fill[i][0]) - double(s.fill[i][2]);
        warmth[frame] = sum / brightest;  // red over blue of the brightest quarter
    }
    EXPECT_LT(warmth[0], -40) << "unlit glass is not cool";
    EXPECT_GT(warmth[1], 40) << "lit glass is not warm";
}

// [SECTION] Targets and bugs on every level background

struct TintedSprite {
    const char* name;
    int first, last;     // frames
    bool heats;          // tinted (255 - 2e, 255 - e, 255) for heat e = 0..80, else white
    double minContrast;  // on its worst background, in its worst tint
};

// Bugs are small and walk over everything, so they are held to more than targets, which are
// bigger and fixed where the player looks for them.
const TintedSprite kBoardSprites[] = {{"bug", 7, 12, false, 4.5},
                                      {"target", 35, 41, true, kMinContrast}};

std::vector<Rgb> TintsOf(const TintedSprite& sprite) {
    std::vector<Rgb> tints;
    for (int e = 0; e <= (sprite.heats ? 80 : 0); ++e)
        tints.push_back({255.0 - 2 * e, 255.0 - e, 255});
    return tints;
}

// Better of the rim's and the body's contrast with `ground` under `tint`.
double BestContrast(const SpriteTexels& s, Rgb tint, Rgb ground) {
    double fill = Contrast(Drawn(Median(s.fill), tint, 1, ground), ground);
    double outline =
        s.outline.empty() ? 0 : Contrast(Drawn(Median(s.outline), tint, 1, ground), ground);
    return std::max(fill, outline);
}

// Figures for review: per sprite, the worst of its frames and tints on six hues spread over
// the range (plain background, no backdrop).
void PrintContrastTable(const Png& gfx) {
    std::printf("%-8s", "hue");
    for (int hue = 0; hue < 360; hue += 60) std::printf("%7d", hue);
    std::printf("\n");
    for (const TintedSprite& sprite : kBoardSprites) {
        std::printf("%-8s", sprite.name);
        for (int hue = 0; hue < 360; hue += 60) {
            double worst = 1e9;
            for (int frame = sprite.first; frame <= sprite.last; ++frame) {
                SpriteTexels s = SpriteOf(gfx, kSpriteCell, kSpriteColumns, frame);
                for (Rgb tint : TintsOf(sprite))
                    worst = std::min(worst, BestContrast(s, tint, BackgroundOfHue(hue)));
            }
            std::printf("%7.2f", worst);
        }
        std::printf("\n");
    }
}

TEST_F(BoardArtTest, TargetsAndBugsStandOutOnEveryLevelBackground) {
    const Png gfx = LoadPng("gfx.png");
    ASSERT_FALSE(gfx.rgba.empty());
    const std::vector<Rgb> grounds = LevelBackgrounds(app);
    for (int hue = 0; hue <= 360; ++hue) {
        Rgb c = BackgroundOfHue(hue);
        bool found = std::any_of(grounds.begin(), grounds.end(),
                                 [&](Rgb g) { return g.r == c.r && g.g == c.g && g.b == c.b; });
        ASSERT_TRUE(found) << "the sweep missed hue " << hue;
    }
    for (const TintedSprite& sprite : kBoardSprites) {
        for (int frame = sprite.first; frame <= sprite.last; ++frame) {
            SCOPED_TRACE(std::string(sprite.name) + " frame " + std::to_string(frame));
            SpriteTexels s = SpriteOf(gfx, kSpriteCell, kSpriteColumns, frame);
            ASSERT_GT(s.fill.size(), 100u);
            double worst = 1e9;
            for (Rgb tint : TintsOf(sprite))
                for (Rgb ground : grounds) worst = std::min(worst, BestContrast(s, tint, ground));
            EXPECT_GE(worst, sprite.minContrast);
            std::printf("%-7s frame %2d  min contrast over every background %.2f\n", sprite.name,
                        frame, worst);
            EXPECT_GE(s.darkEdgeShare, 0.9) << "no dark outline";
            EXPECT_GE(std::max(s.maxX - s.minX, s.maxY - s.minY) + 1, 30);
            EXPECT_GE(std::min(s.maxX - s.minX, s.maxY - s.minY) + 1, 24);
        }
    }
    PrintContrastTable(gfx);
}

// The ring that marks the mirror in reach, in the tint and alpha play draws it with, holds 3:1
// on every level background, and a dark edge rims it where it crosses brighter things.
TEST_F(BoardArtTest, ReachMarkerStandsOutOnEveryLevelBackground) {
    const Png gfx = LoadPng("gfx.png");
    ASSERT_FALSE(gfx.rgba.empty());
    EmptyBoard();
    AddMirror(1, 320, 240, 0);
    Var(pv::PLAYER_X) = 320;
    Var(pv::PLAYER_Y) = 270;
    host.Step();
    const std::vector<DrawRecord> records = ReadRecords(app);
    const auto marker = std::find_if(records.begin(), records.end(), [](const DrawRecord& r) {
        return r.kind == kSpriteSlot && r.frame == sprite::REACH_MARKER;
    });
    ASSERT_NE(records.end(), marker) << "no reach marker drawn";
    const Rgb tint = {marker->red, marker->green, marker->blue};
    const SpriteTexels s = SpriteOf(gfx, kSpriteCell, kSpriteColumns, sprite::REACH_MARKER);
    ASSERT_GT(s.fill.size(), 100u);
    double worst = 1e9;
    for (Rgb ground : LevelBackgrounds(app))
        worst =
            std::min(worst, Contrast(Drawn(Median(s.fill), tint, marker->alpha, ground), ground));
    std::printf("reach marker: min contrast over every background %.2f\n", worst);
    EXPECT_GE(worst, kMinContrast);
    EXPECT_GE(s.darkEdgeShare, 0.9) << "no dark edge";
}

// [SECTION] Text

// The score line's digits, in the colour and alpha the score display draws them with, against
// every level background: the digit's white body against its own black rim holds 3:1 (the
// alpha of the line keeps the body alone from reaching it against the board).
TEST_F(BoardArtTest, HudScoreDigitsStandOutFromTheirRim) {
    const Png font = LoadPng("fonts/shadow_editundo.png");
    ASSERT_FALSE(font.rgba.empty());
    EmptyBoard();
    app->m_Score = 12345678;  // one "8": the score line's
    app->m_ShownScore = 12345678;
    host.Step();
    std::vector<DrawRecord> digits;  // of the line that shows the eight digits of the score
    for (const DrawRecord& r : ReadRecords(app))
        if (r.kind == app->currentFont && r.frame == '8' - 32) digits.push_back(r);
    ASSERT_EQ(1u, digits.size()) << "the score line";
    const Rgb tint = {digits[0].red, digits[0].green, digits[0].blue};
    const double alpha = digits[0].alpha;
    const std::vector<Rgb> grounds = LevelBackgrounds(app);
    double worstRim = 1e9, worstBody = 1e9, worstEdge = 1e9;
    for (int digit = 0; digit <= 9; ++digit) {
        SpriteTexels s = SpriteOf(font, kFontCell, kFontColumns, '0' + digit - 32);
        ASSERT_FALSE(s.outline.empty()) << "digit " << digit << " has no rim";
        ASSERT_FALSE(s.fill.empty());
        const unsigned char* body = s.fill.back();  // the white of the digit
        for (Rgb ground : grounds) {
            Rgb drawnBody = Drawn(body, tint, alpha, ground);
            Rgb drawnRim = Drawn(Median(s.outline), tint, alpha, ground);
            worstRim = std::min(worstRim, Contrast(drawnBody, drawnRim));
            worstBody = std::min(worstBody, Contrast(drawnBody, ground));
            worstEdge = std::min(worstEdge, Contrast(drawnRim, ground));
        }
    }
    std::printf(
        "score digits (%g, %g, %g) at alpha %g: body/rim %.2f, body/background %.2f, "
        "rim/background %.2f (minima over every background)\n",
        tint.r, tint.g, tint.b, alpha, worstRim, worstBody, worstEdge);
    EXPECT_GE(worstRim, kMinContrast);
}

// Each glyph's ink, rim and shadow included, lies inside its advance: from 6.5 units before the
// pen (the text code centres a glyph's cell on its pen) to where the next glyph's advance starts
// (the kerning comes from the text code's own layout of the letter followed by "H"). Texels
// less than half covered (anti-aliased fringes) are not ink here.
TEST_F(BoardArtTest, EveryGlyphStaysInsideItsAdvance) {
    app->p_ResetDraw();
    for (int tier : {1, 2, 4}) {
        const TierImage font = LoadTier("fonts/shadow_editundo", kFontCell, kFontColumns, tier);
        ASSERT_FALSE(font.png.rgba.empty());
        const int cell = font.cell;
        for (int c = '!'; c <= '~'; ++c) {
            app->drawCount = 0;
            const char pair[3] = {char(c), 'H', 0};
            app->p_Text(0, 0, String(pair), 0, 0, 0);
            std::vector<DrawRecord> glyphs = ReadRecords(app);
            ASSERT_EQ(2u, glyphs.size());
            const double step = glyphs[1].x - glyphs[0].x;  // this letter's advance, kerned
            int left = cell, right = -1;
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x)
                    if (font.at(c - 32, x, y)[3] >= kHalfCovered)
                        left = std::min(left, x), right = std::max(right, x);
            ASSERT_GE(right, 0) << char(c);
            const double pen = cell / 2.0, from = pen - tier * kAdvanceBeforePen;
            EXPECT_GE(left, from) << "'" << char(c) << "' tier " << tier;
            EXPECT_LE(right + 1, from + tier * step) << "'" << char(c) << "' tier " << tier;
        }
    }
}

// [SECTION] Title menu

constexpr int kButtonsColumns = 4;  // image "common/Buttons", 64 x 64 cells
constexpr int kButtonCell = 64;
constexpr int kFirstWheelButton = 0;  // frames 0-2: Easy, Normal, Hard
constexpr int kLastWheelButton = 2;
constexpr int kScreenWidth = 640, kScreenHeight = 480;
constexpr double kEdgeMargin = 2;  // pixels of the window the score lists leave clear

class TitleMenuArtTest : public BoardArtTest {
protected:
    // The menu at rest, wheel in focus with item `selected` chosen, rendered through the seam.
    void ShowMenu(int selected) {
        app->m_MenuSel = selected;
        app->m_WheelTarget = -c_MyApp::WHEEL_STEP_ANGLE * selected;
        app->m_WheelAngle = app->m_WheelTarget;
        app->m_MenuFocus = 1;  // the wheel
        app->m_Mode = MODE_MENU;
        host.Step(60);  // the menu has slid in
        seam.ResetCounts();
        host.Render();
    }

    // The frame a quad of image `slot` shows (the image has `columns` frames a row).
    int FrameOf(const Quad& q, int slot, int columns) {
        const gxtkSurface* s = app->images[slot]->m_surface;
        const double cell = (q.v[1].u - q.v[0].u) / s->uScale;  // texels of the loaded tier
        int x = 0, y = 0;
        FrameOrigin(q, slot, &x, &y);
        return static_cast<int>(std::lround(y / cell)) * columns +
               static_cast<int>(std::lround(x / cell));
    }

    // Where device point (x, y) falls in a quad's frame, as fractions 0..1 of the frame.
    static void InFrame(const Quad& q, double x, double y, double* s, double* t) {
        const double ax = q.v[1].x - q.v[0].x, ay = q.v[1].y - q.v[0].y;
        const double bx = q.v[3].x - q.v[0].x, by = q.v[3].y - q.v[0].y;
        const double px = x - q.v[0].x, py = y - q.v[0].y, det = ax * by - ay * bx;
        *s = (px * by - py * bx) / det;
        *t = (ax * py - ay * px) / det;
    }

    // Calls `visit(x, y)` with the device point of the centre of every texel of the quad's frame
    // in `image` whose alpha is at least `minAlpha`.
    template <class Visit>
    static void ForEachInk(const Quad& q, int frame, const TierImage& image, int minAlpha,
                           Visit visit) {
        for (int ty = 0; ty < image.cell; ++ty) {
            for (int tx = 0; tx < image.cell; ++tx) {
                if (image.at(frame, tx, ty)[3] < minAlpha) continue;
                double x = 0, y = 0;
                OnScreen(q, image.cell, tx + 0.5, ty + 0.5, &x, &y);
                visit(x, y);
            }
        }
    }

    // The device area the texels of any ink of a quad's frame cover (each texel counted out to
    // its half diagonal, whatever the quad's turn).
    struct Extent {
        double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    };
    static Extent InkExtent(const Quad& q, int frame, const TierImage& image) {
        Extent e;
        ForEachInk(q, frame, image, 1, [&](double x, double y) {
            e.left = std::min(e.left, x), e.right = std::max(e.right, x);
            e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
        });
        const double reach =
            std::hypot(q.v[1].x - q.v[0].x, q.v[1].y - q.v[0].y) / image.cell * std::sqrt(0.5);
        return {e.left - reach, e.right + reach, e.top - reach, e.bottom + reach};
    }

    // Every wheel button drawn, each with the glyph quads of its label, which are the next
    // quads drawn, one per letter of the item's name.
    struct WheelItem {
        Quad button;
        int frame = 0;
        std::vector<Quad> label;
    };
    std::vector<WheelItem> WheelItems() {
        const GLuint buttons = app->images[c_MyApp::SLOT_BUTTONS]->m_surface->texture;
        const GLuint font = app->images[app->currentFont]->m_surface->texture;
        std::vector<std::pair<GLuint, Quad>> drawn;  // every textured quad, in drawing order
        for (const NullDraw& draw : seam.Draws()) {
            for (size_t i = 0; draw.textured && i + 3 < draw.vertices.size(); i += 4) {
                Quad q;
                std::copy(draw.vertices.begin() + i, draw.vertices.begin() + i + 4, q.v);
                drawn.push_back({draw.texture, q});
            }
        }
        std::vector<WheelItem> items;
        for (size_t i = 0; i < drawn.size(); ++i) {
            if (drawn[i].first != buttons) continue;
            const int frame = FrameOf(drawn[i].second, c_MyApp::SLOT_BUTTONS, kButtonsColumns);
            if (frame < kFirstWheelButton || frame > kLastWheelButton) continue;
            WheelItem item{drawn[i].second, frame, {}};
            const size_t letters = vx_Game_MenuSet[2 * frame].Length();
            for (size_t k = i + 1;
                 k < drawn.size() && drawn[k].first == font && item.label.size() < letters; ++k)
                item.label.push_back(drawn[k].second);
            items.push_back(item);
        }
        return items;
    }
};

// With eight-digit scores in both lists, the title menu's text at 640 x 480 ends at least two
// pixels inside the window's right edge, rim, shadow and faintest fringe included, in the art
// of every tier.
TEST_F(TitleMenuArtTest, ScoreListsEndTwoPixelsInsideTheWindow) {
    app->m_Difficulty = 2;
    for (int i = 0; i < c_MyApp::SCORE_LIST_LEN; ++i) {
        app->m_Scores[app->p_BestIndex(i)] = 99999999 - i;
        app->m_Scores[app->p_LastIndex(i)] = 88888888 - i;
    }
    ShowMenu(1);  // Normal: the lists of difficulty 2
    const int slot = app->currentFont;
    for (int tier : {1, 2, 4}) {
        SCOPED_TRACE("tier " + std::to_string(tier));
        const TierImage font = LoadTier("fonts/shadow_editundo", kFontCell, kFontColumns, tier);
        ASSERT_FALSE(font.png.rgba.empty());
        double inkRight = 0;
        int listEnds = 0;  // glyphs in the last column of the lists
        for (const Quad& q : QuadsOf(slot)) {
            if (q.centreX() < 0 || q.centreX() > kScreenWidth) continue;
            listEnds += q.centreX() > kScreenWidth - 10;
            inkRight = std::max(inkRight, InkExtent(q, FrameOf(q, slot, kFontColumns), font).right);
        }
        std::printf("tier %d: rightmost ink of the title menu's text at x = %.2f\n", tier,
                    inkRight);
        EXPECT_EQ(2 * c_MyApp::SCORE_LIST_LEN, listEnds)
            << "the last digit of the ten lines of both lists";
        EXPECT_LE(inkRight, kScreenWidth - kEdgeMargin);
    }
}

// With each difficulty chosen in turn, at every tier: every button on the visible part of the
// wheel (turned 0 to 180 degrees from straight up round the hub) lies wholly on the screen, and
// every texel of its label's ink (rim and shadow included, anti-aliased fringes not) lies on the
// opaque part of its button. The one item turned past straight up leaves by the left edge.
TEST_F(TitleMenuArtTest, WheelButtonsLieOnScreenAndHoldTheirLabels) {
    const int fontSlot = app->currentFont;
    for (int selected = 0; selected < c_MyApp::MENU_ITEMS; ++selected) {
        ShowMenu(selected);
        const std::vector<WheelItem> items = WheelItems();
        ASSERT_EQ(size_t(c_MyApp::MENU_ITEMS), items.size());
        for (int tier : {1, 2, 4}) {
            const TierImage buttons =
                LoadTier("common/Buttons", kButtonCell, kButtonsColumns, tier);
            const TierImage font = LoadTier("fonts/shadow_editundo", kFontCell, kFontColumns, tier);
            ASSERT_FALSE(buttons.png.rgba.empty());
            ASSERT_FALSE(font.png.rgba.empty());
            for (const WheelItem& item : items) {
                SCOPED_TRACE("selected " + std::to_string(selected) + ", item " +
                             std::to_string(item.frame) + ", tier " + std::to_string(tier));
                ASSERT_FALSE(item.label.empty()) << "no label over the button";
                const double angle =
                    c_MyApp::WHEEL_STEP_ANGLE * item.frame + 48 + app->m_WheelAngle;
                const Extent e = InkExtent(item.button, item.frame, buttons);
                if (angle >= 0) {
                    EXPECT_GE(e.left, 0);
                    EXPECT_LE(e.right, kScreenWidth);
                    EXPECT_GE(e.top, 0);
                    EXPECT_LE(e.bottom, kScreenHeight);
                }
                int outside = 0, ink = 0;
                for (const Quad& glyph : item.label) {
                    ForEachInk(glyph, FrameOf(glyph, fontSlot, kFontColumns), font, kHalfCovered,
                               [&](double x, double y) {
                                   double s = 0, t = 0;
                                   InFrame(item.button, x, y, &s, &t);
                                   const int tx = static_cast<int>(std::floor(s * buttons.cell));
                                   const int ty = static_cast<int>(std::floor(t * buttons.cell));
                                   const bool inCell =
                                       tx >= 0 && ty >= 0 && tx < buttons.cell && ty < buttons.cell;
                                   ++ink;
                                   outside +=
                                       !inCell || buttons.at(item.frame, tx, ty)[3] < kOpaque;
                               });
                }
                EXPECT_GT(ink, 0);
                EXPECT_EQ(0, outside) << "label texels off the button, of " << ink;
                if (tier == 2)
                    std::printf("selected %d, item %d: button spans x %.1f..%.1f, y %.1f..%.1f\n",
                                selected, item.frame, e.left, e.right, e.top, e.bottom);
            }
        }
    }
}

}  // namespace
