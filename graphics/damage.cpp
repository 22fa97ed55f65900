// gxtkDamageGrid: marking tiles under boxes and segments and joining them into rectangles.
#include "graphics/damage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Tile index of a device coordinate, clamped to [0, count - 1]; NaN lands on 0.
int TileOf(float pixel, int count) {
    float tile = std::floor(pixel / gxtkDamageGrid::TILE);
    // Written as a negated comparison so that NaN, which fails every ordering test, also ends here
    // and never reaches the cast.
    if (!(tile > 0)) return 0;
    // Compared while still a float: converting a value beyond the range of int would be undefined.
    if (tile >= count - 1) return count - 1;
    return static_cast<int>(tile);
}

long long Area(const gxtkRect& r) {
    return static_cast<long long>(r.w) * r.h;
}

// Joins the pair whose bounding box adds the least area until at most `most` are left.
void JoinDown(std::vector<gxtkRect>& rects, size_t most) {
    // `most` must be at least 1, since a lone rectangle has no partner to join.
    while (rects.size() > most) {
        size_t bestI = 0, bestJ = 1;
        long long bestAdded = std::numeric_limits<long long>::max();
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                // Negative when the two overlap enough: two equal 32 x 32 rectangles give 1024 -
                // 1024 - 1024 = -1024, so duplicates are joined early.
                long long added =
                    Area(gxtkBoundingBox(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
                if (added < bestAdded) {
                    bestAdded = added;
                    bestI = i;
                    bestJ = j;
                }
            }
        }
        rects[bestI] = gxtkBoundingBox(rects[bestI], rects[bestJ]);
        // bestJ is always greater than bestI, so the erase does not move the joined rectangle.
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestJ));
    }
}

}  // namespace

gxtkRect gxtkIntersection(const gxtkRect& p, const gxtkRect& q) {
    const int x = std::max(p.x, q.x), y = std::max(p.y, q.y);
    return {x, y, std::min(p.x + p.w, q.x + q.w) - x, std::min(p.y + p.h, q.y + q.h) - y};
}

gxtkRect gxtkBoundingBox(const gxtkRect& p, const gxtkRect& q) {
    const int x = std::min(p.x, q.x), y = std::min(p.y, q.y);
    return {x, y, std::max(p.x + p.w, q.x + q.w) - x, std::max(p.y + p.h, q.y + q.h) - y};
}

void gxtkDamageGrid::Reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Rounded up so a partial tile at the edge counts: a width of 100 gives 131 / 32 = 4 columns,
    // the last only 4 pixels wide.
    columns_ = (width_ + TILE - 1) / TILE;
    rows_ = (height_ + TILE - 1) / TILE;
    tiles_.assign(static_cast<size_t>(columns_) * rows_, 0);
    marked_ = 0;
}

void gxtkDamageGrid::MarkBox(float x0, float y0, float x1, float y1, float pad) {
    if (tiles_.empty()) return;
    float left = std::min(x0, x1) - pad, right = std::max(x0, x1) + pad;
    float top = std::min(y0, y1) - pad, bottom = std::max(y0, y1) + pad;
    // Must come before TileOf, whose clamping would turn a box wholly outside the device into
    // marks on the edge tiles.
    if (right < 0 || bottom < 0 || left >= width_ || top >= height_) return;
    int c0 = TileOf(left, columns_), c1 = TileOf(right, columns_);
    int r0 = TileOf(top, rows_), r1 = TileOf(bottom, rows_);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            uint8_t& tile = tiles_[static_cast<size_t>(r) * columns_ + c];
            // Counts a tile only on its first mark, so overlapping boxes keep marked_ equal to the
            // number of set tiles.
            marked_ += tile == 0;
            tile = 1;
        }
    }
}

// Cut into pieces no longer than a tile, each marked by its own box, so a long slanted segment
// marks the tiles along it rather than its whole bounding box.
void gxtkDamageGrid::MarkSegment(float x0, float y0, float x1, float y1, float pad) {
    float length = std::max(std::fabs(x1 - x0), std::fabs(y1 - y0));
    if (!(length < 1e6f)) {  // unbounded or NaN: the box is all there is
        MarkBox(x0, y0, x1, y1, pad);
        return;
    }
    // A length of 100 gives ceil(3.125) = 4 pieces; a zero-length segment still gets one, which
    // marks its point.
    int pieces = std::max(1, static_cast<int>(std::ceil(length / TILE)));
    float fromX = x0, fromY = y0;
    for (int i = 1; i <= pieces; ++i) {
        float t = static_cast<float>(i) / pieces;
        float toX = x0 + (x1 - x0) * t, toY = y0 + (y1 - y0) * t;
        MarkBox(fromX, fromY, toX, toY, pad);
        fromX = toX;
        fromY = toY;
    }
}

void gxtkDamageGrid::MarkAll() {
    std::fill(tiles_.begin(), tiles_.end(), 1);
    marked_ = static_cast<int>(tiles_.size());
}

std::vector<gxtkRect> gxtkDamageGrid::Rects() const {
    std::vector<gxtkRect> rects;
    // Tested first because an empty grid also passes MostlyMarked (0 >= 0).
    if (marked_ == 0) return rects;
    if (MostlyMarked()) {
        rects.push_back({0, 0, width_, height_});
        return rects;
    }
    // These hold indexes into rects, not pointers, because push_back may move the elements.
    std::vector<size_t> above, below;  // rectangles that end on the row above / this row
    for (int r = 0; r < rows_; ++r) {
        below.clear();
        for (int c = 0; c < columns_;) {
            if (!Marked(c, r)) {
                ++c;
                continue;
            }
            int end = c;
            while (end < columns_ && Marked(end, r)) ++end;
            // The right and bottom tiles are clipped to the device: at width 100, column 3 starts
            // at 96 and is 4 wide.
            gxtkRect run{c * TILE, r * TILE, std::min(end * TILE, width_) - c * TILE,
                         std::min((r + 1) * TILE, height_) - r * TILE};
            auto same = std::find_if(above.begin(), above.end(), [&](size_t k) {
                return rects[k].x == run.x && rects[k].w == run.w;
            });
            if (same != above.end()) {
                // Columns 1 and 2 marked on rows 0 and 1 grow {32, 0, 64, 32} to {32, 0, 64, 64}.
                rects[*same].h += run.h;
                below.push_back(*same);
            } else {
                below.push_back(rects.size());
                rects.push_back(run);
            }
            c = end;
        }
        // A rectangle not extended on this row drops out of `above`, so a later run cannot join it
        // across the gap.
        std::swap(above, below);
    }
    JoinDown(rects, MAX_RECTS);
    return rects;
}
