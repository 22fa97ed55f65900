// Signed-distance shapes, paints, canvases and PNG output of the asset generator.
#include "raster.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace assetgen {

namespace {

// NaN comes out as 0, because the inner max keeps its first argument when the comparison fails.
float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

Shape make(std::function<float(Vec2)> d, Vec2 min, Vec2 max) {
    return {std::move(d), min, max};
}

}  // namespace

float length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

Vec2 heading(float degrees) {
    float r = degrees * kPi / 180.0f;
    return {std::sin(r), -std::cos(r)};
}

// With y pointing down, the usual rotation matrix turns clockwise on screen: (0, -1) turned 90
// degrees about the origin gives (1, 0), up becoming right, which agrees with heading().
Vec2 rotateAbout(Vec2 p, Vec2 centre, float degrees) {
    float r = degrees * kPi / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    Vec2 d = p - centre;
    return {centre.x + d.x * c - d.y * s, centre.y + d.x * s + d.y * c};
}

Rgba withAlpha(Rgba c, float a) {
    return {c.r, c.g, c.b, a};
}

// Interpolates straight colours and does not clamp t; the gradients clamp it before calling.
Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Rgba hexColour(unsigned rgb, float alpha) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, alpha};
}

Paint linearGradient(Vec2 from, Rgba a, Vec2 to, Rgba b) {
    Vec2 axis = to - from;
    // The floor avoids dividing by zero when both ends coincide; the projection is then 0 and the
    // paint is `a` everywhere.
    float len2 = std::max(1e-6f, dot(axis, axis));
    return Paint(std::function<Rgba(Vec2)>(
        [=](Vec2 p) { return mix(a, b, clamp01(dot(p - from, axis) / len2)); }));
}

Paint radialGradient(Vec2 centre, float radius, Rgba inner, Rgba outer) {
    return Paint(std::function<Rgba(Vec2)>(
        [=](Vec2 p) { return mix(inner, outer, clamp01(length(p - centre) / radius)); }));
}

// [SECTION] Shapes

Shape circle(Vec2 c, float r) {
    return make([=](Vec2 p) { return length(p - c) - r; }, {c.x - r, c.y - r}, {c.x + r, c.y + r});
}

Shape ellipse(Vec2 c, float rx, float ry) {
    // Estimates the distance by dividing the scaled radius's error by its slope. With rx 4 and ry
    // 2, the point (6, 0) has k0 1.5 and k1 0.375, giving 2. At the centre k1 is 0, so the smaller
    // radius stands in.
    auto d = [=](Vec2 p) {
        Vec2 q = p - c;
        float k0 = length({q.x / rx, q.y / ry});
        float k1 = length({q.x / (rx * rx), q.y / (ry * ry)});
        return k1 > 0 ? k0 * (k0 - 1.0f) / k1 : -std::min(rx, ry);
    };
    return make(d, {c.x - rx, c.y - ry}, {c.x + rx, c.y + ry});
}

// `r` is the middle of the band, so the ring reaches t / 2 to either side of it.
Shape ring(Vec2 c, float r, float t) {
    float o = r + t / 2;
    return make([=](Vec2 p) { return std::fabs(length(p - c) - r) - t / 2; }, {c.x - o, c.y - o},
                {c.x + o, c.y + o});
}

Shape capsule(Vec2 a, Vec2 b, float r) {
    auto d = [=](Vec2 p) {
        Vec2 pa = p - a, ba = b - a;
        // h is the nearest position along the segment, 0 at a and 1 at b. Clamping it makes the
        // round ends, and the floor turns a segment of no length into a circle.
        float h = clamp01(dot(pa, ba) / std::max(1e-6f, dot(ba, ba)));
        return length(pa - ba * h) - r;
    };
    return make(d, {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r},
                {std::max(a.x, b.x) + r, std::max(a.y, b.y) + r});
}

Shape box(Vec2 c, Vec2 half, float round, float degrees) {
    auto d = [=](Vec2 p) {
        // The point is turned back into the box's own frame, then folded into one quadrant by
        // fabs. The corner radius is taken off the half size and given back at the end: half {10,
        // 5}, round 2 and local point (12, 0) give q = (4, -3) and a distance of 4 - 2 = 2.
        Vec2 l = rotateAbout(p, c, -degrees) - c;
        Vec2 q = {std::fabs(l.x) - half.x + round, std::fabs(l.y) - half.y + round};
        float outside = length({std::max(q.x, 0.0f), std::max(q.y, 0.0f)});
        return outside + std::min(std::max(q.x, q.y), 0.0f) - round;
    };
    // The half diagonal bounds the box at any angle, so the bounds need no rotation.
    float e = length(half);
    return make(d, {c.x - e, c.y - e}, {c.x + e, c.y + e});
}

// Needs at least one point, since v[0] is read unchecked. The outline closes itself, and either
// winding works.
Shape polygon(std::vector<Vec2> v) {
    Vec2 lo = v[0], hi = v[0];
    for (Vec2 p : v) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    auto d = [v](Vec2 p) {
        float best = dot(p - v[0], p - v[0]), sign = 1;
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            Vec2 e = v[j] - v[i], w = p - v[i];
            Vec2 b = w - e * clamp01(dot(w, e) / std::max(1e-9f, dot(e, e)));
            best = std::min(best, dot(b, b));
            // Each edge crossed by a horizontal line from p flips the sign, so an odd number of
            // crossings means inside. Pairing >= with < counts a vertex level with p for just one
            // of two edges that pass through its height.
            bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
        }
        return sign * std::sqrt(best);
    };
    return make(d, lo, hi);
}

Shape star(Vec2 c, int points, float outer, float inner, float degrees) {
    std::vector<Vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        float r = (i % 2 == 0) ? outer : inner;
        v.push_back(c + heading(degrees + 180.0f * i / points) * r);
    }
    // With equal radii the in-between vertices would double the number of sides, so only the tips
    // are kept: 6 points make 12 vertices, of which 6 remain.
    if (inner == outer) {
        std::vector<Vec2> corners;
        for (size_t i = 0; i < v.size(); i += 2) corners.push_back(v[i]);
        return polygon(corners);
    }
    return polygon(v);
}

Shape unite(Shape a, Shape b) {
    return make([=](Vec2 p) { return std::min(a.distance(p), b.distance(p)); },
                {std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)},
                {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)});
}

Shape intersect(Shape a, Shape b) {
    // Outside a corner the larger distance is less than the true one, so growing an intersection
    // keeps its corners pointed instead of rounding them.
    return make([=](Vec2 p) { return std::max(a.distance(p), b.distance(p)); },
                {std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)},
                {std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y)});
}

Shape subtract(Shape a, Shape b) {
    // Negating b's distance swaps its inside and outside. Cutting can't enlarge a, so a's bounds
    // still hold.
    return make([=](Vec2 p) { return std::max(a.distance(p), -b.distance(p)); }, a.min, a.max);
}

Shape rotated(Shape s, Vec2 c, float degrees) {
    Vec2 lo = {1e9f, 1e9f}, hi = {-1e9f, -1e9f};
    Vec2 corners[4] = {s.min, {s.max.x, s.min.y}, s.max, {s.min.x, s.max.y}};
    for (Vec2 k : corners) {
        Vec2 r = rotateAbout(k, c, degrees);
        lo = {std::min(lo.x, r.x), std::min(lo.y, r.y)};
        hi = {std::max(hi.x, r.x), std::max(hi.y, r.y)};
    }
    auto inner = s.distance;
    // Sampling turns the point backwards, which is the same as turning the shape forwards.
    return make([=](Vec2 p) { return inner(rotateAbout(p, c, -degrees)); }, lo, hi);
}

Shape moved(Shape s, Vec2 o) {
    auto inner = s.distance;
    return make([=](Vec2 p) { return inner(p - o); }, s.min + o, s.max + o);
}

Shape grown(Shape s, float by) {
    auto inner = s.distance;
    // The bounds must grow with the distance, because fillSoft() visits only pixels near them.
    return make([=](Vec2 p) { return inner(p) - by; }, s.min - Vec2{by, by}, s.max + Vec2{by, by});
}

// [SECTION] Canvas

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), px_(size_t(width) * height * 4, 0.0f) {}

void Canvas::blend(int x, int y, Rgba c, float coverage) {
    // Clips to the canvas only; keeping a frame inside its cell is up to the callers.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    float a = clamp01(c.a * coverage);
    if (a <= 0) return;
    float* p = &px_[(size_t(y) * width_ + x) * 4];
    float keep = 1.0f - a;
    // The incoming colour is straight and gets multiplied by its alpha here, while the stored one
    // already is. White at half coverage over an empty pixel stores 0.5 in all four channels; a
    // second time gives 0.75.
    p[0] = c.r * a + p[0] * keep;
    p[1] = c.g * a + p[1] * keep;
    p[2] = c.b * a + p[2] * keep;
    p[3] = a + p[3] * keep;
}

Rgba Canvas::pixel(int x, int y) const {
    // There is no bounds check, so x and y must lie on the canvas.
    const float* p = &px_[(size_t(y) * width_ + x) * 4];
    if (p[3] <= 0) return {0, 0, 0, 0};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

void Canvas::paste(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy, int zoom) {
    for (int y = 0; y < h * zoom; ++y) {
        for (int x = 0; x < w * zoom; ++x) {
            // Goes through blend(), so transparent source pixels leave the target as it was.
            blend(dx + x, dy + y, src.pixel(sx + x / zoom, sy + y / zoom), 1.0f);
        }
    }
}

// Straight (not premultiplied) 8-bit RGBA. An image with no colour at all is written as grey
// with alpha: the game keeps it, and its texture, in half the memory.
bool Canvas::writePng(const std::string& path) const {
    std::vector<unsigned char> bytes(px_.size());
    bool grey = true;
    for (size_t i = 0; i < px_.size(); i += 4) {
        float a = clamp01(px_[i + 3]);
        for (int k = 0; k < 3; ++k) {
            float straight = a > 0 ? clamp01(px_[i + k] / a) : 0.0f;
            bytes[i + k] = (unsigned char)std::lround(straight * 255.0f);
        }
        bytes[i + 3] = (unsigned char)std::lround(a * 255.0f);
        // Compares the rounded bytes, so differences too small to survive rounding still count as
        // grey. Fully transparent pixels were written as 0, 0, 0 and never spoil the test.
        grey = grey && bytes[i] == bytes[i + 1] && bytes[i] == bytes[i + 2];
    }
    int channels = 4;
    if (grey) {
        channels = 2;
        // Packs in place from the front: pixel p is written at 2p and read at 4p, so no unread
        // pixel is overwritten.
        for (size_t p = 0; p < bytes.size() / 4; ++p) {
            bytes[p * 2] = bytes[p * 4];
            bytes[p * 2 + 1] = bytes[p * 4 + 3];
        }
    }
    stbi_write_png_compression_level = 6;  // smaller files than this cost seconds per build
    return stbi_write_png(path.c_str(), width_, height_, channels, bytes.data(),
                          width_ * channels) != 0;
}

// [SECTION] Filling cells

void fillSoft(const Cell& cell, const Shape& shape, const Paint& paint, float soft) {
    float s = cell.scale;
    // Bounds go from units to cell pixels, widened by the soft edge and clipped to the cell.
    int x0 = std::max(0, int(std::floor((shape.min.x - soft) * s)));
    int y0 = std::max(0, int(std::floor((shape.min.y - soft) * s)));
    int x1 = std::min(cell.width, int(std::ceil((shape.max.x + soft) * s)) + 1);
    int y1 = std::min(cell.height, int(std::ceil((shape.max.y + soft) * s)) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Vec2 p = {(x + 0.5f) / s, (y + 0.5f) / s};
            // Half covered on the outline, with the ramp centred there. With soft 4, distances of
            // -2, 0 and 1 give 1, 0.5 and 0.25.
            float coverage = clamp01(0.5f - shape.distance(p) / soft);
            if (coverage > 0) cell.canvas->blend(cell.x + x, cell.y + y, paint.at(p), coverage);
        }
    }
}

void fill(const Cell& cell, const Shape& shape, const Paint& paint) {
    // One pixel expressed in units gives a plain anti-aliased edge at any scale.
    fillSoft(cell, shape, paint, 1.0f / cell.scale);
}

void fillOutlined(const Cell& cell, const Shape& shape, const Paint& paint, Rgba outline,
                  float width) {
    // The outline is a full silhouette beneath the shape, so it must come first, and it shows
    // through a translucent paint.
    fill(cell, grown(shape, width), outline);
    fill(cell, shape, paint);
}

void fillHalo(const Cell& cell, const Canvas& shape, Rgba colour, float radius, Vec2 offset) {
    const float r = radius * cell.scale;
    const int reach = int(std::ceil(r + 1));
    const float ox = offset.x * cell.scale, oy = offset.y * cell.scale;
    for (int y = 0; y < cell.height; ++y) {
        for (int x = 0; x < cell.width; ++x) {
            float coverage = 0;
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    // The offset is subtracted because this looks back from the halo pixel to the
                    // picture; it rounds to whole pixels.
                    int sx = int(std::lround(x - ox)) + dx, sy = int(std::lround(y - oy)) + dy;
                    if (sx < 0 || sy < 0 || sx >= shape.width() || sy >= shape.height()) continue;
                    // Full strength up to r pixels away, then fading to 0 at r + 1. Taking the
                    // maximum below keeps overlapping neighbours from adding up. Pixels under the
                    // picture are covered too, so the picture has to be drawn after its halo.
                    float reachOf = clamp01(r + 1 - std::sqrt(float(dx * dx + dy * dy)));
                    coverage = std::max(coverage, shape.pixel(sx, sy).a * reachOf);
                }
            }
            if (coverage > 0) cell.canvas->blend(cell.x + x, cell.y + y, colour, coverage);
        }
    }
}

void blendCoverage(const Cell& cell, const unsigned char* cov, int w, int h, int px, int py,
                   const Paint& paint) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int cx = px + x, cy = py + y;
            // Bitmaps may hang over the cell's edge; the excess is dropped here, as blend() would
            // let it into a neighbouring frame.
            if (cx < 0 || cy < 0 || cx >= cell.width || cy >= cell.height) continue;
            float c = cov[y * w + x] / 255.0f;
            if (c <= 0) continue;
            // Sampled at the pixel centre in cell units, so a gradient lines up with shapes filled
            // in the same cell.
            Vec2 p = {(cx + 0.5f) / cell.scale, (cy + 0.5f) / cell.scale};
            cell.canvas->blend(cell.x + cx, cell.y + cy, paint.at(p), c);
        }
    }
}

}  // namespace assetgen
