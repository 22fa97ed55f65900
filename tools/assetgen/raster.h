// Anti-aliased vector drawing for the asset generator: canvases of premultiplied RGBA floats,
// signed-distance shapes measured in virtual units, and cells that map units to pixels.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace assetgen {

constexpr float kPi = 3.14159265358979f;

struct Vec2 {
    float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, float s) {
    return {a.x * s, a.y * s};
}
float length(Vec2 v);
float dot(Vec2 a, Vec2 b);
// Unit vector at `degrees`, game convention: 0 points up (-y), 90 points right (+x).
Vec2 heading(float degrees);
// `p` turned by `degrees` clockwise about `centre`.
Vec2 rotateAbout(Vec2 p, Vec2 centre, float degrees);

// Straight (not premultiplied) colour, every channel 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};
Rgba withAlpha(Rgba c, float a);
Rgba mix(Rgba a, Rgba b, float t);
Rgba hexColour(unsigned rgb, float alpha = 1.0f);

// A colour that may vary across the shape it fills (gradients, glows).
struct Paint {
    Paint(Rgba colour) : solid(colour) {}
    Paint(std::function<Rgba(Vec2)> fn) : varying(std::move(fn)) {}
    Rgba at(Vec2 p) const { return varying ? varying(p) : solid; }

    Rgba solid;
    std::function<Rgba(Vec2)> varying;
};
Paint linearGradient(Vec2 from, Rgba a, Vec2 to, Rgba b);
Paint radialGradient(Vec2 centre, float radius, Rgba inner, Rgba outer);

// A region as a signed distance in units (negative inside) with a bounding box in units.
struct Shape {
    std::function<float(Vec2)> distance;
    Vec2 min, max;
};
Shape circle(Vec2 centre, float radius);
Shape ellipse(Vec2 centre, float rx, float ry);
Shape ring(Vec2 centre, float radius, float thickness);
Shape capsule(Vec2 a, Vec2 b, float radius);
// Rounded box of half size `half`, corner radius `round`, turned `degrees` clockwise.
Shape box(Vec2 centre, Vec2 half, float round = 0, float degrees = 0);
Shape polygon(std::vector<Vec2> points);
// Regular polygon or star: `points` tips at `outer`, inner corners at `inner` (= outer for a
// plain polygon), first tip at `degrees`.
Shape star(Vec2 centre, int points, float outer, float inner, float degrees = 0);
Shape unite(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
// The shape turned clockwise about `centre`, or moved by `offset`.
Shape rotated(Shape s, Vec2 centre, float degrees);
Shape moved(Shape s, Vec2 offset);
// The shape grown outwards by `by` units (negative shrinks): outlines and insets.
Shape grown(Shape s, float by);

// Pixels in premultiplied RGBA floats.
class Canvas {
public:
    Canvas(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // Source-over blend of `colour` at `coverage` (0..1) into pixel (x, y).
    void blend(int x, int y, Rgba colour, float coverage);
    Rgba pixel(int x, int y) const;  // straight colour
    // Copies a `w` x `h` block of `src` at (sx, sy) to (dx, dy), each source pixel `zoom` times.
    void paste(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy, int zoom);
    bool writePng(const std::string& path) const;

private:
    int width_, height_;
    std::vector<float> px_;
};

// One frame of an image: a rectangle of a canvas where one virtual unit is `scale` pixels.
// Drawing is clipped to the cell so frames never bleed into their neighbours.
struct Cell {
    Canvas* canvas;
    int x, y;           // top-left pixel
    int width, height;  // pixels
    float scale;        // pixels per unit
};
void fill(const Cell& cell, const Shape& shape, const Paint& paint);
// Fills `shape` with `paint` inside an `outline` band `width` units wide.
void fillOutlined(const Cell& cell, const Shape& shape, const Paint& paint, Rgba outline,
                  float width);
// Fills `shape` with a soft edge `soft` units wide (glows, shadows).
void fillSoft(const Cell& cell, const Shape& shape, const Paint& paint, float soft);
// Blends `colour` around a picture: `shape` is a canvas the size of the cell whose alpha is the
// picture; every cell pixel within `radius` units of it, after a shift by `offset` units, is
// covered, fading out over one more pixel (outlines and drop shadows of rasterised text).
void fillHalo(const Cell& cell, const Canvas& shape, Rgba colour, float radius, Vec2 offset);
// Blends a coverage bitmap (`w` x `h` bytes, top-left at pixel (px, py) of the cell).
void blendCoverage(const Cell& cell, const unsigned char* cov, int w, int h, int px, int py,
                   const Paint& paint);

}  // namespace assetgen
