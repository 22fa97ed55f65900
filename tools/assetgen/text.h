// TrueType text for the asset generator: DejaVu faces rasterised with stb_truetype into cells.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "raster.h"

namespace assetgen {

class Font {
public:
    // Loads /usr/share/fonts/truetype/dejavu/<file>; throws std::runtime_error when missing.
    explicit Font(const std::string& file);
    ~Font();

    // Width in units of `text` at em size `em` (units), horizontally stretched by `stretchX`.
    float textWidth(const std::string& text, float em, float stretchX = 1.0f) const;
    // Ink box of one character at em size `em`, in units relative to its pen and baseline.
    void inkBox(int codepoint, float em, float stretchX, Vec2* min, Vec2* max) const;
    // Draws `text` with its baseline at `baseline.y`; `alignX` 0 left, 0.5 centre, 1 right.
    void draw(const Cell& cell, const std::string& text, Vec2 baseline, float em,
              const Paint& paint, float alignX = 0.0f, float stretchX = 1.0f) const;
    // Draws one character with its pen at `pen` (baseline).
    void drawChar(const Cell& cell, int codepoint, Vec2 pen, float em, const Paint& paint,
                  float stretchX = 1.0f) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The faces the generator uses, loaded once.
const Font& boldFont();      // DejaVuSansCondensed-Bold
const Font& wideBoldFont();  // DejaVuSans-Bold
const Font& monoBoldFont();  // DejaVuSansMono-Bold

}  // namespace assetgen
