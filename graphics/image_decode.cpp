// The project's one copy of stb_image, compiled for PNG only, behind vx_decode_image, which reads
// and checks the size before any pixel is decoded.
#include "graphics/image_decode.h"

#include "runtime/gc.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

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
