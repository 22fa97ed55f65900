// The table of image files, tier rendering and contact sheets.
#include "images.h"

#include <algorithm>

#include "text.h"

namespace assetgen {

std::vector<ImageFile> imageFiles() {
    return {
        {"gfx", 36, 36, 49, 7, paintGfx},
        {"BadgesA", 64, 64, 64, 8, paintBadges},
        {"common/circle", 256, 256, 4, 2, paintCircle},
        {"common/light", 32, 32, 4, 2, paintLight},
        {"fonts/shadow_editundo", 16, 16, 128, 16, paintGameFont},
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

int rowsOf(const ImageFile& image) {
    return (image.frames + image.columns - 1) / image.columns;
}

// Pixels per unit the contact sheet shows: small cells come from a finer tier.
int sheetTier(const ImageFile& image) {
    if (!image.tiered) return 1;
    int size = std::max(image.cellWidth, image.cellHeight);
    return size <= 16 ? 4 : size <= 64 ? 2 : 1;
}

}  // namespace

Canvas renderImage(const ImageFile& image, int tier) {
    int cw = image.cellWidth * tier, ch = image.cellHeight * tier;
    Canvas canvas(cw * image.columns, ch * rowsOf(image));
    for (int f = 0; f < image.frames; ++f) {
        Cell cell{&canvas, (f % image.columns) * cw, (f / image.columns) * ch, cw, ch, float(tier)};
        image.paint(cell, f);
    }
    return canvas;
}

std::string tierFileName(const ImageFile& image, int tier) {
    const char* suffix = tier == 4 ? "-hd2" : tier == 2 ? "-hd" : "";
    return image.name + suffix + ".png";
}

Canvas contactSheet(const ImageFile& image) {
    const int tier = sheetTier(image), gap = 6, label = 14;
    const int cw = image.cellWidth * tier, ch = image.cellHeight * tier;
    const int zoom = std::max(1, 64 / std::min(cw, ch));
    const int columns = std::min(image.columns, 16);
    const int rows = (image.frames + columns - 1) / columns;
    const int tileW = cw * zoom + gap, tileH = ch * zoom + gap + label;
    Canvas frames = renderImage(image, tier);
    Canvas sheet(columns * tileW + gap, rows * tileH + gap);
    Cell whole{&sheet, 0, 0, sheet.width(), sheet.height(), 1.0f};
    fill(whole,
         box({sheet.width() / 2.0f, sheet.height() / 2.0f},
             {sheet.width() / 2.0f, sheet.height() / 2.0f}),
         hexColour(0x1c2036));
    for (int f = 0; f < image.frames; ++f) {
        int x = gap + (f % columns) * tileW, y = gap + (f / columns) * tileH;
        Vec2 half = {cw * zoom / 2.0f, ch * zoom / 2.0f};
        fill(whole, box({x + half.x, y + half.y}, half), hexColour(0x343a5c));
        sheet.paste(frames, (f % image.columns) * cw, (f / image.columns) * ch, cw, ch, x, y, zoom);
        wideBoldFont().draw(whole, std::to_string(f), {x + half.x, y + ch * zoom + 12.0f}, 11,
                            hexColour(0xc8d0ea), 0.5f);
    }
    return sheet;
}

}  // namespace assetgen
