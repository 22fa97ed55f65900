// gxtkDamageGrid: which tiles boxes and segments mark (clipped to the device, robust to NaN and
// huge coordinates) and how Rects turns the marked tiles into at most MAX_RECTS rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "graphics/damage.h"

namespace {

using RectList = std::vector<gxtkRect>;
// The expected rectangles below are written out for tiles of 32 pixels, so a change of TILE means
// working them out again.
constexpr int T = gxtkDamageGrid::TILE;
constexpr float INF = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Orders by y and then x, so that comparisons don't depend on the order in which Rects returns its
// rectangles. The argument is a copy, and the caller's list stays as it was.
std::vector<gxtkRect> Sorted(std::vector<gxtkRect> rects) {
    std::sort(rects.begin(), rects.end(), [](const gxtkRect& p, const gxtkRect& q) {
        return p.y != q.y ? p.y < q.y : p.x < q.x;
    });
    return rects;
}

std::string Describe(const std::vector<gxtkRect>& rects) {
    std::string out;
    for (const gxtkRect& r : rects)
        out += "{" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) +
               "," + std::to_string(r.h) + "} ";
    return out;
}

// Right and bottom edges are exclusive: {0, 0, 32, 32} holds (31, 31) but not (32, 32).
bool Covers(const std::vector<gxtkRect>& rects, int x, int y) {
    return std::any_of(rects.begin(), rects.end(), [&](const gxtkRect& r) {
        return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
    });
}

// Marks the whole tile (column, row) and nothing else.
void MarkTile(gxtkDamageGrid& grid, int column, int row) {
    // The box spans pixels 8 to 24 of a 32-pixel tile with no padding, far enough from the edges
    // not to touch a neighbour.
    grid.MarkBox(column * T + 8.0f, row * T + 8.0f, column * T + 24.0f, row * T + 24.0f, 0);
}

struct BoxCase {
    const char* name;
    float x0, y0, x1, y1, pad;
    RectList rects;  // on a 100 x 70 device: 4 x 3 tiles, the last ones partial
};

TEST(DamageGridTest, BoxesMarkTheTilesTheyTouchClippedToTheDevice) {
    // Columns start at 0, 32, 64 and 96, rows at 0, 32 and 64. With a pad of 2, the box from 33 to
    // 40 becomes 31 to 42 and reaches tiles 0 and 1. The box from (90, 60) starts in column 2, row
    // 1, at (64, 32), and is cut at (100, 70) to 36 x 38. A box that starts at x = 100 is already
    // outside.
    const BoxCase cases[] = {
        {"inside one tile", 40, 40, 50, 50, 0, {{32, 32, 32, 32}}},
        {"corners in any order", 50, 50, 40, 40, 0, {{32, 32, 32, 32}}},
        {"pad crosses into the tiles around", 33, 33, 40, 40, 2, {{0, 0, 64, 64}}},
        {"partly outside the top left", -50, -50, 10, 10, 0, {{0, 0, 32, 32}}},
        {"bottom right edge tile is partial", 90, 60, 200, 200, 0, {{64, 32, 36, 38}}},
        {"right of the device", 100, 0, 150, 10, 0, {}},
        {"below the device", 0, 70, 10, 80, 0, {}},
        {"above and left of the device", -20, -20, -1, -1, 0, {}},
        {"outside but the pad reaches in", -10, -10, -2, -2, 3, {{0, 0, 32, 32}}},
        {"huge coordinates clamp to the edges", -1e30f, 40, 1e30f, 50, 0, {{0, 32, 100, 32}}},
        {"infinite coordinates clamp to the edges", 40, -INF, 50, INF, 0, {{32, 0, 32, 70}}},
    };
    for (const BoxCase& c : cases) {
        gxtkDamageGrid grid;
        grid.Reset(100, 70);
        grid.MarkBox(c.x0, c.y0, c.x1, c.y1, c.pad);
        // Empty must agree with Rects, so a box off the device may not leave a mark behind.
        EXPECT_EQ(c.rects.empty(), grid.Empty()) << c.name;
        std::vector<gxtkRect> rects = Sorted(grid.Rects());
        EXPECT_EQ(c.rects, rects) << c.name << ": " << Describe(rects);
    }
}

TEST(DamageGridTest, NaNCoordinatesNeitherCrashNorMarkOutsideTheDevice) {
    // Which tiles a NaN box marks is left open. The test asks for rectangles that have a size and
    // stay on the device.
    const float boxes[][4] = {
        {NaN, 10, 20, 20},    {10, NaN, 20, 20},   {10, 10, NaN, NaN},
        {NaN, NaN, NaN, NaN}, {NaN, -INF, INF, 5},
    };
    for (const auto& b : boxes) {
        for (bool segment : {false, true}) {
            gxtkDamageGrid grid;
            grid.Reset(100, 70);
            if (segment) {
                grid.MarkSegment(b[0], b[1], b[2], b[3], 1.5f);
            } else {
                grid.MarkBox(b[0], b[1], b[2], b[3], 1.5f);
            }
            for (const gxtkRect& r : grid.Rects()) {
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= 100 &&
                            r.y + r.h <= 70)
                    << Describe({r});
            }
            grid.MarkAll();  // the grid still works afterwards
            EXPECT_EQ((RectList{{0, 0, 100, 70}}), grid.Rects());
        }
    }
}

TEST(DamageGridTest, ALongSlantedSegmentMarksTheTilesAlongItNotItsBoundingBox) {
    gxtkDamageGrid grid;
    grid.Reset(640, 480);  // 20 x 15 tiles
    grid.MarkSegment(10, 10, 630, 470, 1.5f);
    std::vector<gxtkRect> rects = grid.Rects();
    // 1/256 is exact in binary, so t arrives at exactly 1 and the far end is tested. Each step
    // moves about 2.4 pixels across and 1.8 down, much less than a tile, so no tile-sized gap can
    // slip through.
    for (float t = 0; t <= 1; t += 1.0f / 256) {
        const int x = static_cast<int>(10 + 620 * t), y = static_cast<int>(10 + 460 * t);
        EXPECT_TRUE(Covers(rects, x, y)) << "(" << x << ", " << y << ") " << Describe(rects);
    }
    // These two corners belong to the bounding box but lie far from the line. They must stay
    // uncovered even after Rects has joined runs to keep within its limit.
    EXPECT_FALSE(Covers(rects, 630, 10)) << Describe(rects);
    EXPECT_FALSE(Covers(rects, 10, 470)) << Describe(rects);

    // Very long segments (huge or infinite ends) still mark only what lies on the device.
    const float rows[][4] = {{-4e5f, 40, 4e5f, 40}, {-INF, 40, INF, 40}, {-1e30f, 40, 1e30f, 40}};
    for (const auto& s : rows) {
        // The line at y = 40 with 1.5 of padding stays between 32 and 64, so the answer is one row
        // of tiles across the full width.
        grid.Reset(640, 480);
        grid.MarkSegment(s[0], s[1], s[2], s[3], 1.5f);
        EXPECT_EQ((RectList{{0, 32, 640, 32}}), grid.Rects()) << s[0];
    }
}

struct TilesCase {
    const char* name;
    std::vector<std::pair<int, int>> tiles;  // columns and rows marked, on 10 x 10 tiles
    std::vector<gxtkRect> rects;
};

TEST(DamageGridTest, RectsJoinRowRunsAndEqualRunsOnTheRowBelow) {
    // In the first case columns 1 to 3 repeat on rows 1 and 2 and merge into 96 x 64, while the
    // narrower run on row 3 stays separate. In the last case five runs are one too many. Tiles (4,
    // 5) and (6, 5) are closest, and their join is 96 wide because it takes in the unmarked tile
    // between them.
    const TilesCase cases[] = {
        {"a block, a narrower run below it and a run beside it",
         {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {6, 1}, {7, 1}},
         {{32, 32, 96, 64}, {192, 32, 64, 32}, {32, 96, 64, 32}}},
        {"equal runs with a row between them stay apart",
         {{1, 1}, {2, 1}, {1, 3}, {2, 3}},
         {{32, 32, 64, 32}, {32, 96, 64, 32}}},
        {"five rectangles: the closest pair is joined, not the first",
         {{0, 0}, {9, 0}, {4, 5}, {6, 5}, {0, 9}},
         {{0, 0, 32, 32}, {288, 0, 32, 32}, {128, 160, 96, 32}, {0, 288, 32, 32}}},
    };
    for (const TilesCase& c : cases) {
        gxtkDamageGrid grid;
        grid.Reset(320, 320);
        for (const auto& tile : c.tiles) MarkTile(grid, tile.first, tile.second);
        std::vector<gxtkRect> rects = grid.Rects();
        EXPECT_LE(rects.size(), static_cast<size_t>(gxtkDamageGrid::MAX_RECTS)) << c.name;
        EXPECT_EQ(Sorted(c.rects), Sorted(rects)) << c.name << ": " << Describe(rects);
    }
}

TEST(DamageGridTest, ManyScatteredTilesComeBackAsAtMostMaxRectsCoveringThemAll) {
    gxtkDamageGrid grid;
    grid.Reset(320, 320);
    std::vector<std::pair<int, int>> tiles;
    // Marks columns 0, 2, 4, 6 and 8, with rows 3 apart, 18 tiles in all. No two share an edge, so
    // no runs can join without also covering unmarked tiles, and 18 of 100 stays well below the
    // whole-device threshold.
    for (int i = 0; i < 10; i += 2)
        for (int j = (i / 2) % 2; j < 10; j += 3) tiles.push_back({i, j});
    for (const auto& tile : tiles) MarkTile(grid, tile.first, tile.second);
    std::vector<gxtkRect> rects = grid.Rects();
    EXPECT_LE(rects.size(), static_cast<size_t>(gxtkDamageGrid::MAX_RECTS));
    // Tests the centre of each tile. Joined rectangles may cover more than was marked, but never
    // less.
    for (const auto& tile : tiles)
        EXPECT_TRUE(Covers(rects, tile.first * T + 16, tile.second * T + 16)) << Describe(rects);
}

TEST(DamageGridTest, ThreeQuartersOfTheTilesMarkedGiveTheWholeDevice) {
    gxtkDamageGrid grid;
    grid.Reset(100, 70);                               // 12 tiles: 9 make three quarters
    for (int i = 0; i < 5; ++i) MarkTile(grid, 0, 0);  // marking a tile again counts once
    // Includes tile (0, 0), already marked five times. If repeats counted, the total would be past
    // nine and the whole device would come back instead of the two rows.
    grid.MarkBox(0, 0, 99, 63, 0);                     // rows 0 and 1: 8 tiles
    EXPECT_EQ((RectList{{0, 0, 100, 64}}), grid.Rects());
    grid.MarkBox(1, 65, 2, 66, 0);  // the partial bottom-left tile: the ninth
    EXPECT_EQ((RectList{{0, 0, 100, 70}}), grid.Rects());

    grid.Reset(100, 70);
    EXPECT_TRUE(grid.Empty());
    EXPECT_TRUE(grid.Rects().empty()) << "Reset forgets every mark";
    grid.MarkAll();
    EXPECT_EQ((RectList{{0, 0, 100, 70}}), grid.Rects());

    grid.Reset(0, 0);  // no drawable: nothing to mark, no empty rectangle to draw
    grid.MarkAll();
    grid.MarkBox(0, 0, 10, 10, 0);
    EXPECT_TRUE(grid.Rects().empty());
}

TEST(DamageGridTest, BoundingBoxHoldsBothRectangles) {
    // The first pair spans x from 0 to 15 and y from 20 to 40, hence 15 x 20. The second has one
    // rectangle inside the other, and the third checks that negative origins count: -5 to 5 is 10
    // wide.
    EXPECT_EQ((gxtkRect{0, 20, 15, 20}), gxtkBoundingBox({10, 20, 5, 5}, {0, 30, 3, 10}));
    EXPECT_EQ((gxtkRect{0, 0, 50, 50}), gxtkBoundingBox({0, 0, 50, 50}, {10, 10, 5, 5}));
    EXPECT_EQ((gxtkRect{-5, -5, 10, 10}), gxtkBoundingBox({-5, -5, 1, 1}, {4, 4, 1, 1}));
}

}  // namespace
