// The generated art as the player sees it on the board: the mirror's glass lies on the side a
// beam must come from to be reflected, at any facing, through the game's real draw path; targets
// and bugs hold 3:1 contrast on every level background the generator picks, in every tint the
// game gives them, and so does the ring that marks the mirror in reach; the HUD score digits stand
// out from their rim; every glyph of the game font stays inside its advance, so the title menu's
// score lists end on a 640-wide screen.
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
    int first, last;  // frames
    bool heats;       // tinted (255 - 2e, 255 - e, 255) for heat e = 0..80, else white
};

const TintedSprite kBoardSprites[] = {{"bug", 7, 12, false}, {"target", 35, 41, true}};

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
            EXPECT_GE(worst, kMinContrast);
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

// Each glyph's ink, rim and shadow included, lies inside its advance: from half an advance
// before the pen to where the next glyph's advance starts (the text code centres a glyph on
// its pen; the kerning comes from the text code's own layout of the letter followed by "H").
// Texels less than half covered (anti-aliased fringes) are not ink here.
TEST_F(BoardArtTest, EveryGlyphStaysInsideItsAdvance) {
    app->p_ResetDraw();
    const int advance = app->p_FontMetric(app->currentFont, c_MyApp::FONT_METRIC_WIDTH);
    for (int tier : {1, 2, 4}) {
        const char* suffix = tier == 4 ? "-hd2" : tier == 2 ? "-hd" : "";
        const Png font = LoadPng(std::string("fonts/shadow_editundo") + suffix + ".png");
        ASSERT_FALSE(font.rgba.empty());
        const int cell = kFontCell * tier;
        for (int c = '!'; c <= '~'; ++c) {
            app->drawCount = 0;
            const char pair[3] = {char(c), 'H', 0};
            app->p_Text(0, 0, String(pair), 0, 0, 0);
            std::vector<DrawRecord> glyphs = ReadRecords(app);
            ASSERT_EQ(2u, glyphs.size());
            const double step = glyphs[1].x - glyphs[0].x;  // this letter's advance, kerned
            const int frame = c - 32, x0 = (frame % kFontColumns) * cell,
                      y0 = (frame / kFontColumns) * cell;
            int left = cell, right = -1;
            for (int y = y0; y < y0 + cell; ++y)
                for (int x = x0; x < x0 + cell; ++x)
                    if (font.at(x, y)[3] >= kHalfCovered)
                        left = std::min(left, x - x0), right = std::max(right, x - x0);
            ASSERT_GE(right, 0) << char(c);
            const double pen = cell / 2.0, from = pen - tier * advance / 2.0;
            EXPECT_GE(left, from) << "'" << char(c) << "' tier " << tier;
            EXPECT_LE(right + 1, from + tier * step) << "'" << char(c) << "' tier " << tier;
        }
    }
}

// With eight-digit scores in both lists, every glyph the title menu draws at 640 x 480 ends
// on the screen: the rightmost texel with any ink lies left of x = 640.
TEST_F(BoardArtTest, TitleScoreListsEndOnA640WideScreen) {
    const Png font = LoadPng("fonts/shadow_editundo.png");
    ASSERT_FALSE(font.rgba.empty());
    app->m_Difficulty = 2;
    app->m_MenuSel = 1;
    for (int i = 0; i < 10; ++i) {
        app->m_Scores[app->p_BestIndex(i)] = 99999999 - i;
        app->m_Scores[app->p_LastIndex(i)] = 88888888 - i;
    }
    app->m_Mode = MODE_MENU;
    host.Step(60);  // the menu has slid in
    seam.ResetCounts();
    host.Render();
    const int slot = app->currentFont;
    double inkRight = 0;
    int listEnds = 0;  // glyphs in the last column of the lists
    for (const Quad& q : QuadsOf(slot)) {
        if (q.centreX() < 0 || q.centreX() > 640) continue;
        listEnds += q.centreX() > 630;
        int fx = 0, fy = 0;
        FrameOrigin(q, slot, &fx, &fy);
        for (int ty = 0; ty < kFontCell; ++ty) {
            for (int tx = 0; tx < kFontCell; ++tx) {
                if (font.at(fx + tx, fy + ty)[3] == 0) continue;
                double x = 0, y = 0;
                OnScreen(q, kFontCell, tx + 1, ty + 0.5, &x, &y);
                inkRight = std::max(inkRight, x);
            }
        }
    }
    std::printf("rightmost ink of the title menu's text: x = %.2f\n", inkRight);
    EXPECT_GE(listEnds, 2 * 10) << "the last digit of the ten lines of both lists";
    EXPECT_LE(inkRight, 640.0);
}

}  // namespace
