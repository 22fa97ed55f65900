// TrueType rasterising for the asset generator (stb_truetype over Debian's DejaVu fonts).
#include "text.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace assetgen {

// Loads a TrueType face and measures or draws text with it. Layout happens in units: draw finds
// the starting pen from textWidth, then steps it by advance and kerning, and drawChar turns each
// pen position into pixels, rasterises the glyph and hands its coverage to blendCoverage. The
// stbtt_fontinfo points into bytes rather than copying them, so bytes must stay unchanged for as
// long as info is used.
struct Font::Impl {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info;
};

Font::Font(const std::string& file) : impl_(new Impl) {
    std::string path = "/usr/share/fonts/truetype/dejavu/" + file;
    std::ifstream in(path, std::ios::binary);
    impl_->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that cannot be opened yields no bytes, so it ends in the same exception as a
    // malformed font, and the parser never sees an empty buffer.
    if (impl_->bytes.empty() || !stbtt_InitFont(&impl_->info, impl_->bytes.data(), 0)) {
        throw std::runtime_error("cannot load font " + path);
    }
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
Font::~Font() = default;

float Font::textWidth(const std::string& text, float em, float stretchX) const {
    float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, em) * stretchX;
    int total = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int advance = 0, bearing = 0;
        // Each byte counts as one codepoint from 0 to 255, so multi-byte UTF-8 is not decoded. The
        // cast keeps bytes above 127 from turning negative.
        stbtt_GetCodepointHMetrics(&impl_->info, (unsigned char)text[i], &advance, &bearing);
        total += advance;
        if (i + 1 < text.size()) {
            total += stbtt_GetCodepointKernAdvance(&impl_->info, (unsigned char)text[i],
                                                   (unsigned char)text[i + 1]);
        }
    }
    return total * scale;
}

void Font::inkBox(int codepoint, float em, float stretchX, Vec2* min, Vec2* max) const {
    float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, em);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Font y grows upwards while the result grows downwards, so the top edge y1 becomes the
    // negated minimum. A glyph without an outline, such as a space, leaves the zeros and gives an
    // empty box.
    stbtt_GetCodepointBox(&impl_->info, codepoint, &x0, &y0, &x1, &y1);
    *min = {x0 * scale * stretchX, -y1 * scale};
    *max = {x1 * scale * stretchX, -y0 * scale};
}

void Font::drawChar(const Cell& cell, int codepoint, Vec2 pen, float em, const Paint& paint,
                    float stretchX) const {
    float sy = stbtt_ScaleForMappingEmToPixels(&impl_->info, em * cell.scale);
    float sx = sy * stretchX;
    float px = pen.x * cell.scale, py = pen.y * cell.scale;
    // Splits the pen into a whole pixel and a fraction for subpixel placement. Floor keeps the
    // fraction from 0 up to 1 even left of the origin: -0.25 gives -1 and 0.75.
    int ix = int(std::floor(px)), iy = int(std::floor(py));
    float fx = px - ix, fy = py - iy;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBoxSubpixel(&impl_->info, codepoint, sx, sy, fx, fy, &x0, &y0, &x1,
                                        &y1);
    int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    std::vector<unsigned char> coverage(size_t(w) * h, 0);
    stbtt_MakeCodepointBitmapSubpixel(&impl_->info, coverage.data(), w, h, w, sx, sy, fx, fy,
                                      codepoint);
    blendCoverage(cell, coverage.data(), w, h, ix + x0, iy + y0, paint);
}

void Font::draw(const Cell& cell, const std::string& text, Vec2 baseline, float em,
                const Paint& paint, float alignX, float stretchX) const {
    float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, em) * stretchX;
    // Shifts the start back by a share of the width: 40 units wide, centred on x 100, starts at
    // 80. The loop below must advance exactly as textWidth does, or alignment drifts.
    Vec2 pen = {baseline.x - textWidth(text, em, stretchX) * alignX, baseline.y};
    for (size_t i = 0; i < text.size(); ++i) {
        int c = (unsigned char)text[i];
        drawChar(cell, c, pen, em, paint, stretchX);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&impl_->info, c, &advance, &bearing);
        int kern = i + 1 < text.size()
                       ? stbtt_GetCodepointKernAdvance(&impl_->info, c, (unsigned char)text[i + 1])
                       : 0;
        pen.x += (advance + kern) * scale;
    }
}

// The static is built on the first call and kept until the program exits; if loading throws, the
// next call tries again.
const Font& boldFont() {
    static const Font font("DejaVuSansCondensed-Bold.ttf");
    return font;
}

const Font& wideBoldFont() {
    static const Font font("DejaVuSans-Bold.ttf");
    return font;
}

const Font& monoBoldFont() {
    static const Font font("DejaVuSansMono-Bold.ttf");
    return font;
}

}  // namespace assetgen
