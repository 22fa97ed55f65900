// The project's one copy of stb_image, compiled for PNG only, behind vx_decode_image, which reads
// and checks the size before any pixel is decoded.
#include "graphics/image_decode.h"

#include "runtime/gc.h"

// Every system header stb_image uses comes first, so the memcpy below renames its own calls only.
#include <assert.h>
#include <emmintrin.h>
#include <limits.h>
#include <math.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// A PNG may start its image data with an empty chunk; stb_image then copies zero bytes to the
// data block it has not allocated yet, a null pointer, which memcpy does not allow even for
// zero bytes (and lets the compiler assume the block exists). Its copies come here instead.
void* CopyBytes(void* to, const void* from, size_t bytes) {
    return bytes == 0 ? to : memcpy(to, from, bytes);
}

}  // namespace

#define memcpy CopyBytes
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#undef memcpy

unsigned char* vx_decode_image(FILE* f, int* width, int* height, int* depth) {
    if (!f) return nullptr;
    int w = 0, h = 0, components = 0;
    if (!stbi_info_from_file(f, &w, &h, &components)) return nullptr;  // keeps the position
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxImagePixels) return nullptr;

    int dw = 0, dh = 0, dc = 0;
    unsigned char* pixels = stbi_load_from_file(f, &dw, &dh, &dc, 0);
    if (!pixels) return nullptr;
    if (dw != w || dh != h || dc < 1 || dc > 4) {
        stbi_image_free(pixels);
        return nullptr;
    }
    *width = dw;
    *height = dh;
    *depth = dc;
    gc_ext_malloced(dw * dh * dc);
    return pixels;
}
