// PNG decoding for the host's image loader: stb_image compiled for PNG only, with the size read
// and checked before any pixel is decoded.
#pragma once

#include <cstdio>

// Largest pixel block accepted, in pixels (8192 x 8192).
constexpr long long MAX_IMAGE_PIXELS = 8192LL * 8192LL;

// Decodes the PNG file `f` (read from its current position) into 8-bit pixels with the file's own
// number of components (1 grey, 2 grey + alpha, 3 RGB, 4 RGBA). Returns a block the caller frees
// with free(), or null when the file is unreadable, not a PNG, larger than MAX_IMAGE_PIXELS, or
// has a chunk before its end marker that runs past the end of the file.
// Adds width * height * depth to the collector's outside-allocation counter. Does not close f.
unsigned char* vx_decode_image(FILE* f, int* width, int* height, int* depth);
