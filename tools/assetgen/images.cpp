// The table of image files, tier rendering and contact sheets.
#include "images.h"

#include <algorithm>

#include "palette.h"
#include "text.h"

namespace assetgen {

// Lists each picture with its cell size, frame grid and painter, and turns an entry into pixels.
// The same table entry drives both outputs: renderImage paints the frames into one grid at a given
// tier, and contactSheet takes such a grid and pastes its frames onto numbered tiles. A frame
// number therefore has to map to the same column and row wherever the grid is painted or read.
std::vector<ImageFile> imageFiles() {
    return {
        {"gfx", 36, 36, 49, 7, paintGfx, true, true},
        {"BadgesA", 64, 64, 64, 8, paintBadges},
        {"common/circle", 256, 256, 4, 2, paintCircle},
        {"common/light", 32, 32, 4, 2, paintLight},
        {"fonts/shadow_editundo", 16, 16, 128, 16, paintGameFont, true, true},
        {"common/VexloLogo", 256, 256, 1, 1, paintStudioMark},
        {"common/dpad", 32, 32, 16, 4, paintDpad},
        {"common/Buttons", 64, 64, 16, 4, paintButtons},
        {"parts", 8, 8, 256, 16, paintParts},
        {"common/icons", 32, 32, 16, 4, paintIcons},
        {"logo", 256, 128, 1, 1, paintLogo},
        {"menu", 256, 256, 4, 2, paintMenu},
        {"nexo_font", 10, 16, 96, 96, paintDefaultFont, false},
    };
}

namespace {

// Rounds up so that a partly filled last row still gets its space: 5 frames in 4 columns need 2
// rows.
int rowsOf(const ImageFile& image) {
    return (image.frames + image.columns - 1) / image.columns;
}

// Pixels per unit the contact sheet shows: small cells come from a finer tier.
int sheetTier(const ImageFile& image) {
    // An untiered image exists only at one pixel per unit, so its sheet shows that size.
    if (!image.tiered) return 1;
    int size = std::max(image.cellWidth, image.cellHeight);
    return size <= 16 ? 4 : size <= 64 ? 2 : 1;
}

}  // namespace

Canvas renderImage(const ImageFile& image, int tier) {
    int cw = image.cellWidth * tier, ch = image.cellHeight * tier;
    Canvas canvas(cw * image.columns, ch * rowsOf(image));
    for (int f = 0; f < image.frames; ++f) {
        // The cell carries its pixel origin and the tier as its scale, so a painter works in the
        // same virtual units at every tier.
        Cell cell{&canvas, (f % image.columns) * cw, (f / image.columns) * ch, cw, ch, float(tier)};
        image.paint(cell, f);
    }
    return canvas;
}

std::string tierFileName(const ImageFile& image, int tier) {
    const char* suffix = tier == 4 ? "-hd2" : tier == 2 ? "-hd" : "";
    return image.name + suffix + ".png";
}

namespace {

constexpr int kSheetGap = 6, kSheetLabel = 14, kBoardHues = 6;

// Where a contact sheet puts one frame: tiles of the frame's zoomed size, numbered below.
struct SheetGrid {
    int tier, zoom, columns, rows, tileW, tileH;
    // Matches the offsets in paintSheetPanel: caption strip, one gap, then the rows of tiles.
    int panelHeight() const { return rows * tileH + kSheetGap + kSheetLabel; }
};

SheetGrid sheetGrid(const ImageFile& image) {
    SheetGrid g;
    g.tier = sheetTier(image);
    const int cw = image.cellWidth * g.tier, ch = image.cellHeight * g.tier;
    // Enlarges by whole steps until the shorter side nears 64 pixels, never below 1: an 8-unit
    // cell at tier 4 is 32 pixels and gets zoom 2.
    g.zoom = std::max(1, 64 / std::min(cw, ch));
    // Very wide strips wrap here: 96 frames in one row become 6 rows of 16.
    g.columns = std::min(image.columns, 16);
    g.rows = (image.frames + g.columns - 1) / g.columns;
    g.tileW = cw * g.zoom + kSheetGap;
    g.tileH = ch * g.zoom + kSheetGap + kSheetLabel;
    return g;
}

// One panel of the sheet at pixel row `top`: a caption, then every frame on a tile of `ground`.
void paintSheetPanel(const Cell& whole, const Canvas& frames, const ImageFile& image,
                     const SheetGrid& g, int top, Rgba ground, const std::string& caption) {
    const int cw = image.cellWidth * g.tier, ch = image.cellHeight * g.tier;
    const Rgba labelColour = hexColour(0xc8d0ea);
    wideBoldFont().draw(whole, caption, {float(kSheetGap), top + 11.0f}, 11, labelColour);
    top += kSheetLabel;
    for (int f = 0; f < image.frames; ++f) {
        int x = kSheetGap + (f % g.columns) * g.tileW,
            y = top + kSheetGap + (f / g.columns) * g.tileH;
        Vec2 half = {cw * g.zoom / 2.0f, ch * g.zoom / 2.0f};
        fill(whole, box({x + half.x, y + half.y}, half), ground);
        // The source position uses the image's own columns, the target the sheet's. With 96 image
        // columns, frame 20 is read from column 20, row 0 and lands in column 4, row 1.
        whole.canvas->paste(frames, (f % image.columns) * cw, (f / image.columns) * ch, cw, ch, x,
                            y, g.zoom);
        wideBoldFont().draw(whole, std::to_string(f), {x + half.x, y + ch * g.zoom + 12.0f}, 11,
                            labelColour, 0.5f);
    }
}

}  // namespace

Canvas contactSheet(const ImageFile& image) {
    const SheetGrid g = sheetGrid(image);
    const int panels = image.onBoard ? 1 + kBoardHues : 1;
    Canvas frames = renderImage(image, g.tier);
    Canvas sheet(g.columns * g.tileW + kSheetGap, panels * g.panelHeight() + kSheetGap);
    // Scale 1 makes units equal pixels, so the panels can be laid out in pixel coordinates.
    Cell whole{&sheet, 0, 0, sheet.width(), sheet.height(), 1.0f};
    fill(whole,
         box({sheet.width() / 2.0f, sheet.height() / 2.0f},
             {sheet.width() / 2.0f, sheet.height() / 2.0f}),
         hexColour(0x1c2036));
    paintSheetPanel(whole, frames, image, g, 0, hexColour(0x343a5c), "sheet colour");
    for (int k = 1; k < panels; ++k) {
        // Steps of 60 degrees from 0 to 300; 360 is left out because it repeats hue 0.
        int hue = (k - 1) * 360 / kBoardHues;
        paintSheetPanel(whole, frames, image, g, k * g.panelHeight(),
                        palette::levelBackground(float(hue)),
                        "level background, hue " + std::to_string(hue));
    }
    return sheet;
}

}  // namespace assetgen
