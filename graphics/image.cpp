// Images and frames: cutting a surface into frames, the image flags, loading and creating images
// through the render device, and the current font.
#include "graphics/graphics.h"
#include "runtime/datapath.h"
#include "runtime/errors.h"

namespace {

constexpr int DEFAULT_FONT_FRAMES = 96;  // character codes 32 to 127
constexpr int DEFAULT_FIRST_CHAR = 32;

c_Image* NewImage() {
    return (new c_Image())->m_new();
}

// True when `count` frames of `width` x `height`, laid out in rows across the surface as
// c_Image::p_Init2 lays them, lie wholly inside it.
bool FramesFit(gxtkSurface* surface, int width, int height, int count) {
    if (width <= 0 || height <= 0 || width > surface->Width()) return count <= 0;
    const int perRow = surface->Width() / width;
    const int rows = (count + perRow - 1) / perRow;
    return static_cast<long long>(rows) * height <= surface->Height();
}

// Names an image too small for the frames asked of it; cutting the frames then raises the
// runtime error of a frame outside its surface.
void ReportTooSmall(const String& path, gxtkSurface* surface, int width, int height, int count) {
    if (FramesFit(surface, width, height, count) || !vx_graphics_device->host) return;
    vx_graphics_device->host->ReportUnloadable(
        path, std::to_string(surface->Width()) + " x " + std::to_string(surface->Height()) +
                  " pixels: too small for " + std::to_string(count) + " frames of " +
                  std::to_string(width) + " x " + std::to_string(height));
}

}  // namespace

c_Frame* c_Frame::m_new(int x, int y) {
    m_x = x;
    m_y = y;
    return this;
}

// [SECTION] Initialisation

void c_Image::mark() {
    Object::mark();
    if (m_surface) gc_mark(m_surface);
    gc_mark(m_frames);
    if (m_source) gc_mark(m_source);
}

// Common first step of both initialisers: one surface per image, ever.
void c_Image::SetSurface(gxtkSurface* surface, c_Image* source, int frameCount) {
    if (m_surface) vxError("Image already initialized");
    gc_assign(m_surface, surface);
    gc_assign(m_source, source);
    gc_assign(m_frames, Array<c_Frame*>(frameCount));
}

// frameCount frames side by side across the whole surface.
c_Image* c_Image::p_Init(gxtkSurface* surface, int frameCount, int flags) {
    SetSurface(surface, nullptr, frameCount);
    m_width = surface->Width() / frameCount;
    m_height = surface->Height();
    for (int i = 0; i < frameCount; ++i)
        gc_assign(m_frames[i], (new c_Frame())->m_new(i * m_width, 0));
    p_ApplyFlags(flags);
    return this;
}

// Frames of frameWidth x frameHeight read left to right, top to bottom, starting at (x, y)
// within the source rectangle (srcX, srcY, srcW, srcH).
c_Image* c_Image::p_Init2(gxtkSurface* surface, int x, int y, int frameWidth, int frameHeight,
                          int frameCount, int flags, c_Image* source, int srcX, int srcY, int srcW,
                          int srcH) {
    SetSurface(surface, source, frameCount);
    m_width = frameWidth;
    m_height = frameHeight;
    int cx = x, cy = y;
    for (int i = 0; i < frameCount; ++i) {
        if (cx + frameWidth > srcW) {
            cy += frameHeight;
            cx = 0;
            if (frameWidth > srcW) vxError("Image frame outside surface");
        }
        if (cy + frameHeight > srcH) vxError("Image frame outside surface");
        gc_assign(m_frames[i], (new c_Frame())->m_new(srcX + cx, srcY + cy));
        cx += frameWidth;
    }
    p_ApplyFlags(flags);
    return this;
}

void c_Image::p_ApplyFlags(int flags) {
    m_flags = flags;
    if (m_flags & m_PadX) {
        for (int i = 0; i < m_frames.Length(); ++i) m_frames[i]->m_x += 1;
        m_width -= 2;
    }
    if (m_flags & m_PadY) {
        for (int i = 0; i < m_frames.Length(); ++i) m_frames[i]->m_y += 1;
        m_height -= 2;
    }
    if (m_flags & m_CenterHandle) p_SetHandle(m_width * 0.5f, m_height * 0.5f);
    bool oneFrameAtOrigin =
        m_frames.Length() == 1 && m_frames[0]->m_x == 0 && m_frames[0]->m_y == 0;
    if (oneFrameAtOrigin && m_width == m_surface->Width() && m_height == m_surface->Height())
        m_flags |= m_WholeSurface;
}

void c_Image::p_SetHandle(float x, float y) {
    m_handleX = x;
    m_handleY = y;
    m_flags &= ~m_CenterHandle;
}

// [SECTION] Loading and creating

c_Image* vx_graphics_LoadImage(const String& path, int frameCount, int flags) {
    if (!vx_graphics_device) return nullptr;
    gxtkSurface* surface = vx_graphics_device->LoadSurface(vx_data_FixDataPath(path));
    if (!surface) return nullptr;
    return NewImage()->p_Init(surface, frameCount, flags);
}

c_Image* vx_graphics_LoadImage2(const String& path, int frameWidth, int frameHeight, int frameCount,
                                int flags) {
    if (!vx_graphics_device) return nullptr;
    const String file = vx_data_FixDataPath(path);
    gxtkSurface* surface = vx_graphics_device->LoadSurface(file);
    if (!surface) return nullptr;
    ReportTooSmall(file, surface, frameWidth, frameHeight, frameCount);
    return NewImage()->p_Init2(surface, 0, 0, frameWidth, frameHeight, frameCount, flags, nullptr,
                               0, 0, surface->Width(), surface->Height());
}

// A blank RGBA image: frameCount frames of width x height side by side.
c_Image* vx_graphics_CreateImage(int width, int height, int frameCount, int flags) {
    if (!vx_graphics_device) return nullptr;
    gxtkSurface* surface = vx_graphics_device->CreateSurface(width * frameCount, height);
    if (!surface) return nullptr;
    return NewImage()->p_Init(surface, frameCount, flags);
}

// [SECTION] Font

// A null font selects the built-in one (loaded on first need, frames for codes 32 to 127).
void vx_graphics_SetFont(c_Image* font, int firstChar) {
    c_GraphicsContext* g = vx_graphics_context;
    if (!font) {
        if (!g->m_defaultFont) {
            gc_assign(g->m_defaultFont,
                      vx_graphics_LoadImage("nexo_font.png", DEFAULT_FONT_FRAMES, c_Image::m_PadX));
        }
        font = g->m_defaultFont;
        firstChar = DEFAULT_FIRST_CHAR;
    }
    gc_assign(g->m_font, font);
    g->m_firstChar = firstChar;
}
