// The project's one copy of stb_image, compiled for PNG only, behind vx_decode_image, which checks
// the image's size and the file's chunk lengths before any pixel is decoded.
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

namespace {

constexpr long SIGNATURE_BYTES = 8;
constexpr long CHUNK_HEAD_BYTES = 8;  // length (big-endian 32 bits), then the 4-letter type
constexpr long CHUNK_TYPE_OFFSET = 4;
constexpr long CHUNK_CRC_BYTES = 4;

// True when every chunk of the PNG at f's position, up to its "IEND", lies wholly inside the
// file. stb_image grows its image-data block to the length a chunk claims before reading it, so
// a few bytes claiming a chunk of gigabytes would have it allocate gigabytes; it refuses every
// file this refuses anyway, once the data runs out. Leaves f's position where it was.
bool ChunksFitFile(FILE* f) {
    const long start = ftell(f);
    if (start < 0 || fseek(f, 0, SEEK_END) != 0) return false;
    const long end = ftell(f);
    bool fits = false;
    for (long at = start + SIGNATURE_BYTES; at + CHUNK_HEAD_BYTES <= end;) {
        unsigned char head[CHUNK_HEAD_BYTES];
        if (fseek(f, at, SEEK_SET) != 0 || fread(head, 1, sizeof head, f) != sizeof head) break;
        if (memcmp(head + CHUNK_TYPE_OFFSET, "IEND", 4) == 0) {
            fits = true;
            break;
        }
        const long length = (long{head[0]} << 24) | (head[1] << 16) | (head[2] << 8) | head[3];
        if (length > end - at - CHUNK_HEAD_BYTES - CHUNK_CRC_BYTES) break;
        at += CHUNK_HEAD_BYTES + length + CHUNK_CRC_BYTES;
    }
    return fseek(f, start, SEEK_SET) == 0 && fits;
}

}  // namespace

unsigned char* vx_decode_image(FILE* f, int* width, int* height, int* depth) {
    if (!f) return nullptr;
    int w = 0, h = 0, components = 0;
    if (!stbi_info_from_file(f, &w, &h, &components)) return nullptr;  // keeps the position
    if (!ChunksFitFile(f)) return nullptr;
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > MAX_IMAGE_PIXELS) return nullptr;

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
