// gxtkSurface: premultiplied pixels kept in memory and the texture made from them on demand, again
// after every context change (glfwGraphicsSeq), with a power-of-two retry for old GL.
#include <cstdlib>

#include "graphics/device.h"
#include "graphics/glseam.h"

namespace {

int FormatOfDepth(int depth) {
    switch (depth) {
        case 1:
            return GL_LUMINANCE;
        case 2:
            return GL_LUMINANCE_ALPHA;
        case 3:
            return GL_RGB;
        default:
            return GL_RGBA;
    }
}

// Colour channels become trunc(channel * alpha / 255); depths 1 and 3 have no alpha.
void Premultiply(unsigned char* pixels, int count, int depth) {
    if (depth != 2 && depth != 4) return;
    for (int i = 0; i < count; ++i) {
        unsigned char* p = pixels + i * depth;
        int alpha = p[depth - 1];
        for (int channel = 0; channel < depth - 1; ++channel) p[channel] = p[channel] * alpha / 255;
    }
}

int PowerOfTwoAtLeast(int n) {
    int size = 1;
    while (size < n) size *= 2;
    return size;
}

}  // namespace

gxtkSurface::~gxtkSurface() {
    gxtkSurface::Discard();
}

bool gxtkSurface::TextureInContext() const {
    return textureSeq == glfwGraphicsSeq;
}

// A texture of an earlier context died with that context and is not deleted.
void gxtkSurface::DeleteTexture() {
    if (TextureInContext()) vx_gl()->DeleteTexture(texture);
    textureSeq = -1;
    texture = 0;
}

void gxtkSurface::Discard() {
    DeleteTexture();
    free(pixels);
    pixels = nullptr;
}

void gxtkSurface::SetData(unsigned char* data, int w, int h, int bytesPerPixel) {
    if (pixels != data) free(pixels);
    pixels = data;
    width = w;
    height = h;
    depth = bytesPerPixel;
    format = FormatOfDepth(depth);
    Premultiply(pixels, width * height, depth);
}

void gxtkSurface::Bind() {
    if (glfwGraphicsSeq == 0) return;  // no context yet
    if (TextureInContext()) {
        vx_gl()->BindTexture(GL_TEXTURE_2D, texture);
        return;
    }
    MakeTexture();
}

void gxtkSurface::MakeTexture() {
    GlSeam* gl = vx_gl();
    ++textureVersion;
    textureSeq = glfwGraphicsSeq;
    texture = gl->GenTexture();
    gl->BindTexture(GL_TEXTURE_2D, texture);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    int texWidth = width, texHeight = height;
    gl->TexImage2D(GL_TEXTURE_2D, 0, format, texWidth, texHeight, 0, format, GL_UNSIGNED_BYTE,
                   nullptr);
    if (gl->GetError() != GL_NO_ERROR) {
        texWidth = PowerOfTwoAtLeast(width);
        texHeight = PowerOfTwoAtLeast(height);
        gl->TexImage2D(GL_TEXTURE_2D, 0, format, texWidth, texHeight, 0, format, GL_UNSIGNED_BYTE,
                       nullptr);
    }
    uScale = 1.0f / texWidth;
    vScale = 1.0f / texHeight;
    if (pixels) {
        gl->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl->TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels);
    }
}

// Only RGBA surfaces are written; a rectangle reaching outside the surface is refused whole.
void gxtkSurface::SetSubData(int x, int y, int w, int h, const int* src, int pitch) {
    if (format != GL_RGBA) return;
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width || y + h > height) return;
    if (!pixels)
        pixels = static_cast<unsigned char*>(calloc(static_cast<size_t>(width) * height, 4));
    for (int r = 0; r < h; ++r) {
        for (int j = 0; j < w; ++j) {
            uint32_t argb = static_cast<uint32_t>(src[r * pitch + j]);
            unsigned alpha = argb >> 24;
            unsigned char* p = pixels + ((static_cast<size_t>(y) + r) * width + x + j) * 4;
            p[0] = ((argb >> 16) & 255) * alpha / 255;
            p[1] = ((argb >> 8) & 255) * alpha / 255;
            p[2] = (argb & 255) * alpha / 255;
            p[3] = alpha;
        }
    }
    ++textureVersion;
    if (!TextureInContext()) return;  // the next Bind() uploads everything
    vx_gl()->BindTexture(GL_TEXTURE_2D, texture);
    vx_gl()->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    UploadRect(x, y, w, h);
}

// Whole-width rectangles are contiguous in the pixel block: one upload; others go row by row.
void gxtkSurface::UploadRect(int x, int y, int w, int h) {
    GlSeam* gl = vx_gl();
    if (w == width) {
        gl->TexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                          pixels + static_cast<size_t>(y) * width * 4);
        return;
    }
    for (int r = 0; r < h; ++r) {
        const unsigned char* row = pixels + ((static_cast<size_t>(y) + r) * width + x) * 4;
        gl->TexSubImage2D(GL_TEXTURE_2D, 0, x, y + r, w, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
    }
}
