// No state of the board is told by colour alone. On every play background the level generator
// can pick (each of its hues, plain and under the backdrop pattern), and as a player with
// protanopia, deuteranopia or tritanopia sees it, each pair below differs by at least 3:1 in
// luminance contrast, or else by a shape or a motion that this test finds, and that itself holds
// 3:1 against what it lies on:
//   a lit mirror and an unlit one         contrast
//   the hot beam and the cold one         motion: green pulse dots run along the hot beam only
//   a heating target and a cold one       shape: the dark cracks of its heat overlay
//   the ring round the mirror in reach    contrast with the board
//   a bug                                 contrast with the board
// Colours are read from the draw records the game makes and from the generated sprite sheet, and
// blended as the renderer blends them. A sprite's representative colour is the mean, in linear
// light, of the texels that carry what is compared (named at each pair).
#include "colour_vision.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "game_fixture.h"
#include "graphics/image_decode.h"

namespace {

using colour::Linear;
using colour::Srgb;
using colour::Vision;

constexpr int kSprites = c_MyApp::SLOT_SPRITES;  // image "gfx": 36 x 36 cells, 7 a row
constexpr int kCell = 36;
constexpr int kColumns = 7;
constexpr double kMinContrast = 3.0;
constexpr double kBackdropAlpha = 0.05;  // the white backdrop pattern drawn over the board
constexpr int kOpaque = 250;             // texels at least this opaque belong to a body
constexpr int kHalfCovered = 128;
constexpr double kRimLuminance = 0.02;  // texels darker than this are a sprite's black rim
constexpr Srgb kWhite = {255, 255, 255};

// [SECTION] The sprite sheet

class SpriteSheet {
public:
    // The 1x tier of image "gfx" from the data folder beside the test.
    SpriteSheet() {
        const char* dir = std::getenv("LUMA_BUILD_DIR");
        const std::string path = std::string(dir ? dir : ".") + "/data/gfx.png";
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return;
        int depth = 0;
        unsigned char* data = vx_decode_image(f, &width_, &height_, &depth);
        std::fclose(f);
        if (data && depth == 4) rgba_.assign(data, data + size_t(width_) * height_ * 4);
        std::free(data);
    }
    bool Loaded() const { return width_ == kCell * kColumns && !rgba_.empty(); }

    const unsigned char* At(int frame, int x, int y) const {
        const int px = (frame % kColumns) * kCell + x, py = (frame / kColumns) * kCell + y;
        return &rgba_[(size_t(py) * width_ + px) * 4];
    }

    // The texels (x + kCell * y) of `frame` that make its body: opaque and not its black rim.
    std::vector<int> Body(int frame) const {
        std::vector<int> texels;
        for (int t = 0; t < kCell * kCell; ++t) {
            const unsigned char* c = At(frame, t % kCell, t / kCell);
            if (c[3] >= kOpaque && colour::Luminance(colour::ToLinear(Srgb{
                                       double(c[0]), double(c[1]), double(c[2])})) >= kRimLuminance)
                texels.push_back(t);
        }
        return texels;
    }

    const unsigned char* Texel(int frame, int t) const { return At(frame, t % kCell, t / kCell); }

private:
    int width_ = 0, height_ = 0;
    std::vector<unsigned char> rgba_;
};

// A texel of a heat overlay that draws a crack: at least half covered and red-brown (green under
// kCrackGreenShare of red), where the overlay's glow and sparks are gold.
constexpr double kCrackGreenShare = 0.6;
bool IsCrack(const unsigned char* texel) {
    return texel[3] >= kHalfCovered && texel[1] < kCrackGreenShare * texel[0];
}

// [SECTION] Backgrounds and what a dichromat sees of them

struct Ground {
    Srgb colour;
    std::string name;
};

// Every play background: the background of each hue the generator can draw, truncated as the
// play update clears with it, plain and lit by the backdrop pattern.
std::vector<Ground> LevelGrounds() {
    std::vector<Ground> grounds;
    for (int h = 0; h <= hue::LAST; ++h) {
        const LevelColour c = levelColour(h + hue::BACKGROUND_TURN);
        const Srgb plain = {std::trunc(c.channel[0]), std::trunc(c.channel[1]),
                            std::trunc(c.channel[2])};
        const std::string name = "hue " + std::to_string(h);
        grounds.push_back({plain, name});
        grounds.push_back({colour::Over(kWhite, kBackdropAlpha, plain), name + " + backdrop"});
    }
    return grounds;
}

using Patch = std::vector<Srgb>;  // drawn colours whose mean stands for a thing on screen

double SeenLuminance(const Patch& patch, Vision v) {
    colour::Mean mean;
    for (const Srgb& c : patch) mean.Add(colour::Simulate(colour::ToLinear(c), v));
    return colour::Luminance(mean.Value());
}

// The least contrast of a pair, with where it was found (the background) and the vision.
struct Worst {
    double contrast = 1e9;
    std::string where;
    Vision vision = colour::PROTANOPIA;

    void Take(const Worst& w) {
        if (w.contrast < contrast) *this = w;
    }
    void Print(const char* pair) const {
        std::printf("%-34s worst %-22s %-13s contrast %5.2f\n", pair, where.c_str(),
                    colour::VisionName(vision), contrast);
    }
};

// The least contrast, over every ground and vision, between the two patches `draw(ground)`
// returns.
template <class Draw>
Worst WorstOver(const std::vector<Ground>& grounds, Draw draw) {
    Worst worst;
    for (const Ground& g : grounds) {
        const std::pair<Patch, Patch> pair = draw(g.colour);
        for (int v = 0; v < colour::VISION_COUNT; ++v) {
            const Vision vision = Vision(v);
            const double c = colour::Contrast(SeenLuminance(pair.first, vision),
                                              SeenLuminance(pair.second, vision));
            worst.Take({c, g.name, vision});
        }
    }
    return worst;
}

// [SECTION] The board, drawn by the game

class ColourVisionTest : public GameFixture {
protected:
    ColourVisionTest() : GameFixture(PlayOptions()) {}

    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(sheet.Loaded()) << "gfx.png beside the test";
        EmptyBoard();
    }

    // The records of one play update.
    std::vector<DrawRecord> Update() {
        host.Step();
        return ReadRecords(app);
    }

    // The sprite records drawn at (x, y).
    static std::vector<DrawRecord> SpritesAt(const std::vector<DrawRecord>& records, float x,
                                             float y) {
        std::vector<DrawRecord> found;
        for (const DrawRecord& r : records)
            if (r.kind == kSprites && r.x == x && r.y == y) found.push_back(r);
        return found;
    }

    static Srgb TintOf(const DrawRecord& r) { return {r.red, r.green, r.blue}; }

    SpriteSheet sheet;
    const std::vector<Ground> grounds = LevelGrounds();
};

TEST(ColourVisionMaths, GreyStaysGreyAndEachDichromatConfusesItsOwnPair) {
    for (int v = 0; v < colour::VISION_COUNT; ++v) {
        SCOPED_TRACE(colour::VisionName(Vision(v)));
        const Linear grey = colour::Simulate({0.4, 0.4, 0.4}, Vision(v));
        EXPECT_NEAR(0.4, grey.r, 1e-5);
        EXPECT_NEAR(0.4, grey.g, 1e-5);
        EXPECT_NEAR(0.4, grey.b, 1e-5);
    }
    // A green and a colour that differs from it only along one dichromat's confusion line: that
    // dichromat sees them alike, the others do not.
    struct Confusion {
        Vision vision;
        Srgb a, b;
    };
    const Confusion pairs[] = {{colour::PROTANOPIA, {90, 150, 60}, {196, 134, 59}},
                               {colour::DEUTERANOPIA, {90, 150, 60}, {196, 96, 69}}};
    for (const Confusion& pair : pairs) {
        for (int v = 0; v < colour::VISION_COUNT; ++v) {
            SCOPED_TRACE(std::string(colour::VisionName(pair.vision)) + "'s pair seen with " +
                         colour::VisionName(Vision(v)));
            const Linear a = colour::Simulate(colour::ToLinear(pair.a), Vision(v));
            const Linear b = colour::Simulate(colour::ToLinear(pair.b), Vision(v));
            const double apart = std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
            if (v == pair.vision) {
                EXPECT_LT(apart, 0.01);
            } else {
                EXPECT_GT(apart, 0.15);
            }
        }
    }
    EXPECT_NEAR(21.0, colour::Contrast(colour::Luminance({1, 1, 1}), 0), 1e-9);
}

// a. A lit mirror against an unlit one: the texels of the mirror's body (opaque in both frames)
// that change when it lights, its glass and lamps, drawn unlit and lit.
TEST_F(ColourVisionTest, LitMirrorStandsOutFromAnUnlitOne) {
    const int unlit = sprite::MIRROR, lit = sprite::MIRROR + 1;
    std::vector<int> changed;
    for (int t = 0; t < kCell * kCell; ++t) {
        const unsigned char *a = sheet.Texel(unlit, t), *b = sheet.Texel(lit, t);
        if (a[3] >= kOpaque && b[3] >= kOpaque && !std::equal(a, a + 3, b)) changed.push_back(t);
    }
    ASSERT_GT(changed.size(), 100u);
    const Worst worst = WorstOver(grounds, [&](Srgb ground) {
        std::pair<Patch, Patch> drawn;
        for (int t : changed) {
            drawn.first.push_back(colour::Drawn(sheet.Texel(unlit, t), kWhite, 1, ground));
            drawn.second.push_back(colour::Drawn(sheet.Texel(lit, t), kWhite, 1, ground));
        }
        return drawn;
    });
    worst.Print("lit vs unlit mirror");
    EXPECT_GE(worst.contrast, kMinContrast);
}

// b. The hot beam against the cold one: the band's nine lines, each in the colour and alpha the
// trace records, drawn over the board, stand for it. What tells the hot beam is its pulse: square
// dots at every tenth step, one step further along at each update, none on the cold beam; each
// dot holds 3:1 against the board.
TEST_F(ColourVisionTest, HotBeamCarriesRunningPulseDotsTheColdOneLacks) {
    constexpr float kDotSize = 7;  // a dot's corner lies half its size, rounded down, up and left
    constexpr float kDotOffset = 3;
    constexpr int kPulseEvery = 10;  // steps from one dot to the next
    struct Beam {
        std::vector<DrawRecord> lines, dots;
    };
    auto trace = [&]() {
        Beam b;
        for (const DrawRecord& r : Update()) {
            if (r.kind == c_MyApp::KIND_LINE) b.lines.push_back(r);
            if (r.kind == c_MyApp::KIND_RECT && r.sx == kDotSize) b.dots.push_back(r);
        }
        return b;
    };
    // The source sends the beam right from x = -128: with no mirror the chain is complete and
    // the beam hot; a mirror off its path makes it cold.
    std::vector<Beam> hot;
    for (int update = 0; update < 3; ++update) hot.push_back(trace());
    AddMirror(1, 320, 60, 0);
    const Beam cold = trace();
    ASSERT_EQ(9u, cold.lines.size()) << "one band of nine lines";
    EXPECT_TRUE(cold.dots.empty()) << "the cold beam has no pulse";

    const float sourceX = Mirror(0)[rec::X], beamY = Mirror(0)[rec::Y];
    auto stepOf = [&](const DrawRecord& dot) {
        return static_cast<int>(std::lround((dot.x + kDotOffset - sourceX) / beam::STEP));
    };
    int phase = -1;  // the step, modulo kPulseEvery, that carries the dots
    for (const Beam& b : hot) {
        ASSERT_EQ(9u, b.lines.size());
        ASSERT_GE(b.dots.size(), 10u) << "a dot every tenth step across the screen";
        const int first = stepOf(b.dots[0]) % kPulseEvery;
        for (const DrawRecord& dot : b.dots) {
            EXPECT_EQ(kDotSize, dot.sy);
            EXPECT_EQ(beamY - kDotOffset, dot.y);
            EXPECT_EQ(first, stepOf(dot) % kPulseEvery) << "dot at " << dot.x;
        }
        if (phase >= 0) {
            EXPECT_EQ((phase + 1) % kPulseEvery, first) << "the dots run one step on";
        }
        phase = first;
    }
    // The band narrows to a point mid-segment (its lines cross there) and is drawn over the
    // dots, so a dot shows as a square standing out of the beam onto the board.
    const DrawRecord& dot = hot[0].dots[0];
    const Worst dots = WorstOver(grounds, [&](Srgb ground) {
        return std::make_pair(Patch{colour::Over(TintOf(dot), dot.alpha, ground)}, Patch{ground});
    });
    dots.Print("pulse dot vs board");
    EXPECT_GE(dots.contrast, kMinContrast);

    const Worst band = WorstOver(grounds, [&](Srgb ground) {
        std::pair<Patch, Patch> drawn;
        for (const DrawRecord& r : hot[0].lines)
            drawn.first.push_back(colour::Over(TintOf(r), r.alpha, ground));
        for (const DrawRecord& r : cold.lines)
            drawn.second.push_back(colour::Over(TintOf(r), r.alpha, ground));
        return drawn;
    });
    band.Print("hot vs cold beam (colour only)");
}

// c. A heating target against a cold one: each look's body, drawn in the tint and with the heat
// overlay that the object pass records for a heat, stands for it; the colour alone is compared at
// full heat (80, as far as the tint goes). What tells a heating target is the shape of its
// overlay: from heat 10 on, cracks cross the body, and their mean holds 3:1 against the rest of
// the body for every dichromat; a cold target's overlay has no crack on its body.
TEST_F(ColourVisionTest, HeatingTargetShowsCracksAColdOneLacks) {
    constexpr int kCold = 0, kFirstCracks = 10, kFullHeat = 80;
    constexpr int kLooks = sprite::HEAT - sprite::TARGET;  // frames 35..41
    struct Target {
        int body = 0, overlay = 0;  // frames
        Srgb tint = kWhite;
    };
    const float x = 500, y = 100;  // off the beam's path
    auto draw = [&](int look, int heat) {
        AddObject(0, obj::KIND_TARGET, x, y);
        Object(0)[obj::LOOK] = static_cast<float>(look);
        Object(0)[obj::HEAT] = static_cast<float>(heat);
        const std::vector<DrawRecord> sprites = SpritesAt(Update(), x, y);
        Target drawn;
        EXPECT_EQ(2u, sprites.size()) << "the target and its heat overlay";
        if (sprites.size() != 2) return drawn;
        EXPECT_EQ(sprites[0].red, sprites[1].red) << "the overlay is drawn in the target's tint";
        drawn.body = static_cast<int>(sprites[0].frame);
        drawn.overlay = static_cast<int>(sprites[1].frame);
        drawn.tint = TintOf(sprites[0]);
        return drawn;
    };
    auto seen = [&](const Target& target, const std::vector<int>& texels, Srgb ground) {
        Patch p;
        for (int t : texels) {
            const Srgb under = colour::Drawn(sheet.Texel(target.body, t), target.tint, 1, ground);
            p.push_back(colour::Drawn(sheet.Texel(target.overlay, t), target.tint, 1, under));
        }
        return p;
    };
    Worst colourOnly, cracks;
    for (int look = 0; look < kLooks; ++look) {
        SCOPED_TRACE("look " + std::to_string(look));
        const Target cold = draw(look, kCold);
        ASSERT_EQ(sprite::TARGET + look, cold.body);
        const std::vector<int> body = sheet.Body(cold.body);
        auto split = [&](const Target& target) {
            std::pair<std::vector<int>, std::vector<int>> parts;  // cracked, plain
            for (int t : body)
                (IsCrack(sheet.Texel(target.overlay, t)) ? parts.first : parts.second).push_back(t);
            return parts;
        };
        EXPECT_TRUE(split(cold).first.empty()) << "a cold target's body has no crack";
        const Target full = draw(look, kFullHeat);
        colourOnly.Take(WorstOver(grounds, [&](Srgb ground) {
            return std::make_pair(seen(cold, body, ground), seen(full, body, ground));
        }));
        for (int heat = kFirstCracks; heat <= kFullHeat; ++heat) {
            const Target heating = draw(look, heat);
            const auto parts = split(heating);
            ASSERT_FALSE(parts.first.empty()) << "no crack at heat " << heat;
            // The body is opaque: any one background shows the same cracks.
            Worst w = WorstOver({grounds.front()}, [&](Srgb ground) {
                return std::make_pair(seen(heating, parts.first, ground),
                                      seen(heating, parts.second, ground));
            });
            w.where = "heat " + std::to_string(heat) + ", look " + std::to_string(look);
            cracks.Take(w);
        }
    }
    colourOnly.Print("cold vs hot target (colour only)");
    cracks.Print("cracks vs the target's body");
    EXPECT_GE(cracks.contrast, kMinContrast);
}

// d. The ring round the mirror in reach against the board: its light band (the opaque texels
// inside its dark edges) in the tint and alpha play draws it with.
TEST_F(ColourVisionTest, ReachRingStandsOutFromTheBoard) {
    AddMirror(1, 320, 60, 0);
    Var(pv::PLAYER_X) = 320;
    Var(pv::PLAYER_Y) = 90;
    std::vector<DrawRecord> rings;
    for (const DrawRecord& r : SpritesAt(Update(), 320, 60))
        if (r.frame == sprite::REACH_MARKER) rings.push_back(r);
    ASSERT_EQ(1u, rings.size()) << "the ring round the mirror in reach";
    const std::vector<int> band = sheet.Body(sprite::REACH_MARKER);
    ASSERT_GT(band.size(), 100u);
    const Worst worst = WorstOver(grounds, [&](Srgb ground) {
        std::pair<Patch, Patch> drawn;
        for (int t : band)
            drawn.first.push_back(colour::Drawn(sheet.Texel(sprite::REACH_MARKER, t),
                                                TintOf(rings[0]), rings[0].alpha, ground));
        drawn.second.push_back(ground);
        return drawn;
    });
    worst.Print("reach ring vs board");
    EXPECT_GE(worst.contrast, kMinContrast);
}

// e. A bug against the board: the body of each frame of its walk (the opaque texels inside its
// black rim) in the tint and alpha the object pass draws it with.
TEST_F(ColourVisionTest, BugStandsOutFromTheBoard) {
    const float x = 200, y = 100;
    AddObject(0, obj::KIND_BUG, x, y);
    const std::vector<DrawRecord> bugs = SpritesAt(Update(), x, y);
    ASSERT_EQ(1u, bugs.size());
    Worst worst;
    for (int frame = sprite::BUG; frame <= sprite::BUG + sprite::BUG_LAST_OFFSET; ++frame) {
        const std::vector<int> body = sheet.Body(frame);
        ASSERT_GT(body.size(), 100u);
        worst.Take(WorstOver(grounds, [&](Srgb ground) {
            std::pair<Patch, Patch> drawn;
            for (int t : body)
                drawn.first.push_back(
                    colour::Drawn(sheet.Texel(frame, t), TintOf(bugs[0]), bugs[0].alpha, ground));
            drawn.second.push_back(ground);
            return drawn;
        }));
    }
    worst.Print("bug vs board");
    EXPECT_GE(worst.contrast, kMinContrast);
}

}  // namespace
