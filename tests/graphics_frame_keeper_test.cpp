// gxtkFrameKeeper, as data: what a kept frame must draw given the frame the window shows. The
// whole device for a first frame or after anything that may have changed the window's pixels;
// nothing for the same frame again; only the tiles around the primitives that changed (a
// texture written counts as a change of the primitives drawn with it); whole frames only when
// the host cannot present part of one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "graphics/device.h"
#include "graphics/frame_keeper.h"

namespace {

constexpr int T = gxtkDamageGrid::TILE;
constexpr int WIDTH = 640, HEIGHT = 480;
constexpr uint32_t WHITE = 0xFFFFFFFF;
const std::vector<gxtkRect> WHOLE = {{0, 0, WIDTH, HEIGHT}};

// A rectangle the game draws, as the device keeps it: a quad of its colour and state.
struct Quad {
    float x, y, w, h;
    uint32_t color = WHITE;
    bool additive = false;
    gxtkSurface* surface = nullptr;
    int textureVersion = 0;
};

// A 10 x 10 quad in the middle of tile (column, row), at least 11 pixels from its edges.
Quad At(int column, int row, uint32_t color = WHITE, bool additive = false) {
    return {column * T + 11.0f, row * T + 11.0f, 10, 10, color, additive};
}

const Quad BACKGROUND = {0, 0, WIDTH, HEIGHT, 0xFF000028};

gxtkBatchState StateOf(const Quad& q) {
    gxtkBatchState state;
    state.kind = gxtkGraphics::BATCH_QUADS;
    state.surface = q.surface;
    state.textureVersion = q.textureVersion;
    state.additive = q.additive;
    return state;
}

bool SameState(const gxtkBatchState& p, const gxtkBatchState& q) {
    return p.surface == q.surface && p.textureVersion == q.textureVersion &&
           p.additive == q.additive;
}

gxtkFrameSetup FrameSetup(float clearRed = 0, int width = WIDTH, int context = 1) {
    gxtkFrameSetup setup;
    setup.width = width;
    setup.height = HEIGHT;
    setup.clear[0] = clearRed;
    setup.context = context;
    return setup;
}

bool TileDrawn(const std::vector<gxtkRect>& rects, std::pair<int, int> tile) {
    const int x = tile.first * T + 16, y = tile.second * T + 16;
    return std::any_of(rects.begin(), rects.end(), [&](const gxtkRect& r) {
        return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
    });
}

class FrameKeeperTest : public ::testing::Test {
protected:
    // Keeps one frame of quads (a batch per run of quads in the same state, as the device
    // batches them; texture coordinates of untextured quads left as new garbage every time, of
    // textured ones 0) and returns what
    // Finish decides.
    std::vector<gxtkRect> Frame(const std::vector<Quad>& quads, bool partial = true,
                                const gxtkFrameSetup& setup = FrameSetup()) {
        keeper.Start(setup);
        std::vector<gxtkVertex> batch;
        gxtkBatchState state;
        for (const Quad& q : quads) {
            if (!batch.empty() && !SameState(state, StateOf(q))) {
                keeper.Keep(state, batch.data(), static_cast<int>(batch.size()));
                batch.clear();
            }
            state = StateOf(q);
            const float junk = q.surface ? 0 : static_cast<float>(garbage++);
            batch.push_back({q.x, q.y, junk, junk, q.color});
            batch.push_back({q.x + q.w, q.y, junk, junk, q.color});
            batch.push_back({q.x + q.w, q.y + q.h, junk, junk, q.color});
            batch.push_back({q.x, q.y + q.h, junk, junk, q.color});
        }
        if (!batch.empty()) keeper.Keep(state, batch.data(), static_cast<int>(batch.size()));
        return keeper.Finish(partial);
    }

    gxtkFrameKeeper keeper;
    int garbage = 0;
};

// [SECTION] Whole or nothing

TEST_F(FrameKeeperTest, TheFirstFrameIsDrawnWholeAndTheSameFrameAgainNotAtAll) {
    const std::vector<Quad> frame = {BACKGROUND, At(1, 1), At(2, 1, WHITE, true)};
    for (bool partial : {true, false}) {
        SCOPED_TRACE(partial ? "partial" : "whole frames only");
        gxtkFrameKeeper fresh;
        std::swap(keeper, fresh);
        EXPECT_EQ(WHOLE, Frame(frame, partial));
        EXPECT_TRUE(keeper.DrawsWhole());
        EXPECT_TRUE(Frame(frame, partial).empty());
        EXPECT_FALSE(keeper.DrawsWhole());
    }
}

TEST_F(FrameKeeperTest, AnythingThatMayHaveChangedTheWindowMakesTheNextFrameWhole) {
    const std::vector<Quad> frame = {BACKGROUND, At(1, 1)};
    struct Case {
        const char* name;
        std::function<void()> between;
        gxtkFrameSetup setup;
    };
    const Case cases[] = {
        {"lost pixels", [&] { keeper.Invalidate(); }, FrameSetup()},
        {"a frame drawn over directly",
         [&] {
             keeper.Start(FrameSetup());
             keeper.Abandon();
         },
         FrameSetup()},
        {"another clear colour", [] {}, FrameSetup(1)},
        {"another device size", [] {}, FrameSetup(0, 800)},
        {"a new context", [] {}, FrameSetup(0, WIDTH, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame(frame);
        ASSERT_TRUE(Frame(frame).empty());
        c.between();
        const gxtkRect device = {0, 0, c.setup.width, c.setup.height};
        EXPECT_EQ(std::vector<gxtkRect>{device}, Frame(frame, true, c.setup));
        EXPECT_TRUE(keeper.DrawsWhole());
    }
}

TEST_F(FrameKeeperTest, WithoutPartialPresentsAChangedFrameIsDrawnWhole) {
    Frame({BACKGROUND, At(1, 1)}, false);
    EXPECT_EQ(WHOLE, Frame({BACKGROUND, At(2, 1)}, false));
    EXPECT_TRUE(Frame({BACKGROUND, At(2, 1)}, false).empty());
}

// [SECTION] Only what changed

struct ChangeCase {
    const char* name;
    std::vector<Quad> before, after;
    std::vector<std::pair<int, int>> drawn, kept;  // tiles drawn again / left as they were
};

TEST_F(FrameKeeperTest, AChangedFrameIsDrawnOnlyAroundTheQuadsWithoutAnEqualPartner) {
    const uint32_t RED = 0xFF0000FF;
    const ChangeCase cases[] = {
        {"moved", {At(1, 1), At(15, 12)}, {At(6, 1), At(15, 12)}, {{1, 1}, {6, 1}}, {{15, 12}}},
        {"moved over an unchanged background",
         {BACKGROUND, At(1, 1), At(15, 12)},
         {BACKGROUND, At(6, 1), At(15, 12)},
         {{1, 1}, {6, 1}},
         {{15, 12}, {9, 6}}},
        {"recoloured", {At(1, 1), At(9, 6)}, {At(1, 1, RED), At(9, 6)}, {{1, 1}}, {{9, 6}}},
        {"blend changed",
         {At(1, 1), At(9, 6)},
         {At(1, 1, WHITE, true), At(9, 6)},
         {{1, 1}},
         {{9, 6}}},
        {"removed from the middle",
         {At(1, 1), At(9, 6), At(18, 13)},
         {At(1, 1), At(18, 13)},
         {{9, 6}},
         {{1, 1}, {18, 13}}},
        {"inserted in the middle",
         {At(1, 1), At(18, 13)},
         {At(1, 1), At(9, 6), At(18, 13)},
         {{9, 6}},
         {{1, 1}, {18, 13}}},
        {"both ends changed, the middle not",
         {At(1, 1), At(9, 6), At(10, 6, RED, true), At(18, 13)},
         {At(1, 1, RED), At(9, 6), At(10, 6, RED, true), At(18, 13, RED)},
         {{1, 1}, {18, 13}},
         {{9, 6}, {10, 6}}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        keeper.Invalidate();
        Frame(c.before);
        const std::vector<gxtkRect> rects = Frame(c.after);
        ASSERT_FALSE(rects.empty());
        EXPECT_FALSE(keeper.DrawsWhole());
        for (const auto& tile : c.drawn)
            EXPECT_TRUE(TileDrawn(rects, tile)) << "tile " << tile.first << ", " << tile.second;
        for (const auto& tile : c.kept)
            EXPECT_FALSE(TileDrawn(rects, tile)) << "tile " << tile.first << ", " << tile.second;
    }
}

// Only the version a batch was kept with tells a written texture apart: the quads drawn with it
// are redrawn, the others (textured or not) are not.
TEST_F(FrameKeeperTest, AWrittenTextureUnpairsOnlyTheQuadsDrawnWithIt) {
    gxtkSurface* written = new gxtkSurface();
    gxtkSurface* other = new gxtkSurface();
    Quad a = At(1, 1), b = At(9, 6), c = At(18, 13);
    a.surface = written;
    b.surface = other;
    Frame({BACKGROUND, a, b, c});
    a.textureVersion = 1;
    const std::vector<gxtkRect> rects = Frame({BACKGROUND, a, b, c});
    EXPECT_TRUE(TileDrawn(rects, {1, 1}));
    EXPECT_FALSE(TileDrawn(rects, {9, 6}));
    EXPECT_FALSE(TileDrawn(rects, {18, 13}));
}

// The helper writes new garbage texture coordinates into every untextured quad of every frame.
TEST_F(FrameKeeperTest, TextureCoordinatesOfUntexturedQuadsDoNotMakeThemDiffer) {
    Frame({At(1, 1), At(9, 6)});
    EXPECT_TRUE(Frame({At(1, 1), At(9, 6)}).empty());
}

// GL lights the pixels whose centres lie within half a pixel of a line (or under a point), and
// breaks a tie either way: a line lying exactly on a tile edge may light the row of pixels above
// it, in the tile above. That tile must be drawn again when the line goes, and the line must be
// drawn again when that tile is.
TEST_F(FrameKeeperTest, LinesAndPointsOnATileEdgeReachTheTileBeyondIt) {
    struct Case {
        const char* name;
        int kind;
        std::vector<gxtkVertex> vertices;
    };
    const float edge = 2.0f * T;  // between tile rows 1 and 2
    const Case cases[] = {
        {"line", gxtkGraphics::BATCH_LINES, {{40, edge, 0, 0, WHITE}, {100, edge, 0, 0, WHITE}}},
        {"point", gxtkGraphics::BATCH_POINTS, {{40, edge, 0, 0, WHITE}}},
    };
    const std::vector<gxtkVertex> background(4, gxtkVertex{0, 0, 0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gxtkBatchState state;
        state.kind = c.kind;
        auto frame = [&](bool withIt) {
            keeper.Start(FrameSetup());
            keeper.Keep(StateOf(BACKGROUND), background.data(), 4);
            if (withIt) keeper.Keep(state, c.vertices.data(), static_cast<int>(c.vertices.size()));
            return keeper.Finish(true);
        };
        keeper.Invalidate();
        frame(true);
        const gxtkRect tileRowAbove = {0, T, WIDTH, T};
        EXPECT_TRUE(gxtkFrameKeeper::Reaches(keeper.Ended().batches.back(), tileRowAbove))
            << "a " << c.name << " on the edge is not drawn again with the tiles above it: the "
            << "reach around lines and points must take in a pixel beyond them";
        const std::vector<gxtkRect> rects = frame(false);
        EXPECT_TRUE(TileDrawn(rects, {1, 1}))
            << "the tile above a " << c.name << " that went is not drawn again, so pixels it lit "
            << "there keep an old frame's colour: the reach around lines and points must take in "
            << "a pixel beyond them";
        EXPECT_TRUE(TileDrawn(rects, {1, 2}));
    }
}

TEST_F(FrameKeeperTest, GatherCopiesTheQuadsThatMayReachTheClip) {
    Frame({At(1, 1), At(9, 6), At(2, 1)});
    const gxtkFrameKeeper::Frame& frame = keeper.Ended();
    ASSERT_EQ(1u, frame.batches.size());
    std::vector<gxtkVertex> out(frame.vertices.size());
    const gxtkRect clip = {0, 0, 2 * T, 2 * T};  // tiles (0..1, 0..1)
    EXPECT_EQ(4, keeper.Gather(frame.batches[0], &clip, out.data()));
    EXPECT_EQ(At(1, 1).x, out[0].x);
    EXPECT_EQ(12, keeper.Gather(frame.batches[0], nullptr, out.data()));
    EXPECT_TRUE(gxtkFrameKeeper::Reaches(frame.batches[0], clip));
    EXPECT_FALSE(gxtkFrameKeeper::Reaches(frame.batches[0], gxtkRect{0, 10 * T, T, T}));
}

}  // namespace
