// gxtkDamageGrid: which parts of the window a frame must draw again. The device's pixels are cut
// into square tiles; a drawing that changed marks every tile it may touch, and the marked tiles
// come back as a few rectangles of whole tiles (clipped to the device) to redraw and present.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A rectangle of device pixels; (x, y) is its top-left corner.
struct gxtkRect {
    int x = 0, y = 0, w = 0, h = 0;
};

inline bool operator==(const gxtkRect& p, const gxtkRect& q) {
    return p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h;
}

// The smallest rectangle holding both.
gxtkRect gxtkBoundingBox(const gxtkRect& p, const gxtkRect& q);
// The part both cover; its width or height is 0 or less when there is none.
gxtkRect gxtkIntersection(const gxtkRect& p, const gxtkRect& q);

class gxtkDamageGrid {
public:
    static constexpr int TILE = 32;  // tile side, device pixels
    // Most rectangles Rects gives. Each one is cleared and drawn on its own, scissored, and a
    // software rasteriser's cost per frame climbs steeply with the scissor changes in it (Mesa's
    // llvmpipe: a frame of 20 small scissored clears costs several times one of 8).
    static constexpr int MAX_RECTS = 4;

    // Forgets every mark and sizes the grid for a width x height device.
    void Reset(int width, int height);
    // Marks the tiles under the box [x0, x1] x [y0, y1] (device pixels, any order, may lie partly
    // or wholly outside the device) grown by `pad` pixels on every side.
    void MarkBox(float x0, float y0, float x1, float y1, float pad);
    // Marks the tiles within `pad` pixels of the segment from (x0, y0) to (x1, y1).
    void MarkSegment(float x0, float y0, float x1, float y1, float pad);
    void MarkAll();
    bool Empty() const { return marked_ == 0; }
    // Three quarters of the tiles or more are marked: drawing the whole device is cheaper.
    bool MostlyMarked() const { return marked_ * 4 >= static_cast<int>(tiles_.size()) * 3; }
    // The marked tiles as at most MAX_RECTS rectangles: runs of marked tiles along each row, a
    // run joined with the one just above it when both span the same columns, then the two whose
    // bounding box adds the least area joined into it while there are too many. Most of the
    // device marked gives the whole device as one rectangle, which is cheaper to draw than many.
    // The rectangles may overlap.
    std::vector<gxtkRect> Rects() const;

private:
    bool Marked(int column, int row) const {
        return tiles_[static_cast<size_t>(row) * columns_ + column] != 0;
    }

    int width_ = 0, height_ = 0;  // device pixels
    int columns_ = 0, rows_ = 0;  // tiles
    int marked_ = 0;
    std::vector<uint8_t> tiles_;  // row by row, 1 = marked
};
