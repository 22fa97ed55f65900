// The image files of the game: their layout (cell size, frame count, grid) and frame painters.
#pragma once

#include <string>
#include <vector>

#include "raster.h"

namespace assetgen {

// Paints frame `frame` into `cell`; coordinates are virtual units from the cell's top-left.
using FramePainter = void (*)(const Cell& cell, int frame);

struct ImageFile {
    std::string name;           // file name without tier suffix or extension, relative to data/
    int cellWidth, cellHeight;  // virtual units
    int frames;
    int columns;  // frames per row; rows fill left to right, top to bottom
    FramePainter paint;
    bool tiered = true;    // false: one file, cells of exactly cellWidth x cellHeight pixels
    bool onBoard = false;  // drawn over the level backgrounds: its contact sheet shows them too
};

// Every image file, in the order they are written.
std::vector<ImageFile> imageFiles();

// Frame painters, one per image file.
void paintGfx(const Cell& cell, int frame);
void paintParts(const Cell& cell, int frame);
void paintMenu(const Cell& cell, int frame);
void paintLogo(const Cell& cell, int frame);
void paintStudioMark(const Cell& cell, int frame);
void paintCircle(const Cell& cell, int frame);
void paintButtons(const Cell& cell, int frame);
void paintIcons(const Cell& cell, int frame);
void paintDpad(const Cell& cell, int frame);
void paintLight(const Cell& cell, int frame);
void paintBadges(const Cell& cell, int frame);
void paintGameFont(const Cell& cell, int frame);
void paintDefaultFont(const Cell& cell, int frame);

// Renders one tier (1, 2 or 4 pixels per unit) of an image.
Canvas renderImage(const ImageFile& image, int tier);
// File name of one tier: name.png, name-hd.png or name-hd2.png.
std::string tierFileName(const ImageFile& image, int tier);
// A review sheet of every frame on a dark grid, numbered; for images drawn over the board, the
// same grid again on level backgrounds of hues spread over the whole range.
Canvas contactSheet(const ImageFile& image);

}  // namespace assetgen
