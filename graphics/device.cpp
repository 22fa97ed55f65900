// gxtkGraphics: the batching render device. Vertices are written transformed and coloured on the
// CPU into one 1024-vertex interleaved buffer and submitted through the GL seam in as few draw
// calls as the batch-merge rule below allows.
#include "graphics/device.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/glseam.h"

int glfwGraphicsSeq = 0;

gxtkGraphics::gxtkGraphics(gxtkGraphicsHost* deviceHost) : host(deviceHost) {
    ReadWindowSize();
    for (int q = 0; q < MAX_QUADS; ++q) {
        uint16_t* index = quadIndexBuffer + q * 6;
        uint16_t first = static_cast<uint16_t>(q * 4);
        index[0] = first;
        index[1] = first + 1;
        index[2] = first + 2;
        index[3] = first;
        index[4] = first + 2;
        index[5] = first + 3;
    }
}

void gxtkGraphics::mark() {
    Object::mark();
    if (batchSurface) gc_mark(batchSurface);
    keeper.Mark();
}

void gxtkGraphics::ReadWindowSize() {
    width = host ? host->GetDeviceWidth() : 0;
    height = host ? host->GetDeviceHeight() : 0;
}

// [SECTION] Frame and state

// One unit is one pixel, y grows downward; the model-view matrix stays the identity all frame.
void gxtkGraphics::SetPixelProjection() {
    GlSeam* gl = vx_gl();
    gl->Viewport(0, 0, width, height);
    gl->MatrixMode(GL_PROJECTION);
    gl->LoadIdentity();
    gl->Ortho(0, width, height, 0, -1, 1);
    gl->MatrixMode(GL_MODELVIEW);
    gl->LoadIdentity();
}

void gxtkGraphics::PointClientArrays() {
    GlSeam* gl = vx_gl();
    const char* base = reinterpret_cast<const char*>(vertexBuffer);
    const GLsizei stride = sizeof(gxtkVertex);
    gl->EnableClientState(GL_VERTEX_ARRAY);
    gl->EnableClientState(GL_TEXTURE_COORD_ARRAY);
    gl->EnableClientState(GL_COLOR_ARRAY);
    gl->VertexPointer(2, GL_FLOAT, stride, base + offsetof(gxtkVertex, x));
    gl->TexCoordPointer(2, GL_FLOAT, stride, base + offsetof(gxtkVertex, u));
    gl->ColorPointer(4, GL_UNSIGNED_BYTE, stride, base + offsetof(gxtkVertex, color));
}

// Re-establishes every piece of GL state the device relies on, so a new context needs no more.
int gxtkGraphics::BeginRender() {
    ReadWindowSize();
    SetPixelProjection();
    PointClientArrays();
    vx_gl()->Enable(GL_BLEND);
    additiveBlend = false;
    ApplyBlend(false);
    vx_gl()->Disable(GL_TEXTURE_2D);
    batchCount = 0;
    drewDirectly = false;
    frameMode = FRAME_OPEN;
    drawnRects.clear();
    return 1;
}

void gxtkGraphics::EndRender() {
    Flush();
    if (frameMode == FRAME_KEPT) {
        DrawKeptFrame();
    } else if (drewDirectly) {
        drawnRects.assign(1, gxtkRect{0, 0, width, height});
    }
}

// A clear of the whole device first thing in a frame starts a kept frame.
void gxtkGraphics::Cls(float r, float g, float b) {
    batchCount = 0;  // the pending batch is dropped, never drawn
    if (StartKeptFrame(r, g, b)) return;
    DrawingDirectly();
    drewDirectly = true;
    const float rgb[3] = {r, g, b};
    Clear(rgb);
}

void gxtkGraphics::Clear(const float* rgb) {
    vx_gl()->ClearColor(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f);
    vx_gl()->Clear(GL_COLOR_BUFFER_BIT);
}

// Premultiplied bytes red, green, blue, alpha in (little-endian) memory order; truncated, never
// clamped.
void gxtkGraphics::PackColor() {
    uint32_t ia = static_cast<uint32_t>(static_cast<int>(alpha * 255.0f));
    uint32_t ib = static_cast<uint32_t>(static_cast<int>(blue * alpha));
    uint32_t ig = static_cast<uint32_t>(static_cast<int>(green * alpha));
    uint32_t ir = static_cast<uint32_t>(static_cast<int>(red * alpha));
    packedColor = (ia << 24) | (ib << 16) | (ig << 8) | ir;
}

void gxtkGraphics::SetAlpha(float newAlpha) {
    alpha = newAlpha;
    PackColor();
}

void gxtkGraphics::SetColor(float r, float g, float b) {
    red = r;
    green = g;
    blue = b;
    PackColor();
}

// 1 = additive; anything else = premultiplied alpha. Setting the mode already in force draws
// nothing and keeps the pending batch growing: flushing there would only draw the same pixels
// earlier.
void gxtkGraphics::SetBlend(int blend) {
    bool additive = blend == GRAPHICS_BLEND_ADDITIVE;
    if (additive == additiveBlend) return;
    Flush();
    additiveBlend = additive;
    ApplyBlend(additive);
}

void gxtkGraphics::ApplyBlend(bool additive) {
    vx_gl()->BlendFunc(GL_ONE, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
}

// (x, y) is the top-left corner in device pixels; GL wants the bottom-left one.
void gxtkGraphics::SetScissor(int x, int y, int w, int h) {
    Flush();
    scissorOn = !(x == 0 && y == 0 && w == Width() && h == Height());
    if (scissorOn) {
        scissorBox[0] = x;
        scissorBox[1] = Height() - y - h;
        scissorBox[2] = w;
        scissorBox[3] = h;
    }
    ApplyScissor(scissorOn, scissorBox);
}

void gxtkGraphics::ApplyScissor(bool on, const int* box) {
    GlSeam* gl = vx_gl();
    if (!on) {
        gl->Disable(GL_SCISSOR_TEST);
        return;
    }
    gl->Enable(GL_SCISSOR_TEST);
    gl->Scissor(box[0], box[1], box[2], box[3]);
}

void gxtkGraphics::SetMatrix(float ma, float mb, float mc, float md, float mtx, float mty) {
    a = ma;
    b = mb;
    c = mc;
    d = md;
    tx = mtx;
    ty = mty;
    transformed = !(a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0);
}

// [SECTION] Batching
//
// Batch-merge rule: a primitive of n vertices with kind K (its vertex count: BATCH_POINTS,
// BATCH_LINES, BATCH_TRIANGLES, BATCH_QUADS, BATCH_FAN and up) and texture S joins the pending
// batch when the batch has the same K and S and room for n more vertices. Otherwise the pending
// batch is flushed and a new one of kind K and texture S starts at vertex 0. Colour and transform
// never split a batch (they are applied per vertex); SetBlend with a new mode, SetScissor,
// ReadPixels and EndRender flush it, and Cls drops it. A flushed batch is drawn at once, or kept
// for EndRender in a kept frame (kept_frame.cpp).

gxtkVertex* gxtkGraphics::Begin(int kind, gxtkSurface* surface, int n) {
    if (kind != batchKind || surface != batchSurface || batchCount + n > MAX_VERTICES) {
        Flush();
        batchKind = kind;
        gc_assign(batchSurface, surface);
    }
    gxtkVertex* first = vertexBuffer + batchCount;
    batchCount += n;
    return first;
}

void gxtkGraphics::Flush() {
    if (batchCount == 0) return;
    if (frameMode == FRAME_KEPT) {
        KeepBatch();
    } else {
        DrawingDirectly();
        BindAndDraw(batchSurface, batchKind, batchCount);
        drewDirectly = true;
    }
    batchCount = 0;
}

// Draws the first `count` vertices of vertexBuffer as primitives of `kind`.
void gxtkGraphics::BindAndDraw(gxtkSurface* surface, int kind, int count) {
    GlSeam* gl = vx_gl();
    if (surface) {
        gl->Enable(GL_TEXTURE_2D);
        surface->Bind();
    }
    DrawBatch(kind, count);
    if (surface) gl->Disable(GL_TEXTURE_2D);
}

void gxtkGraphics::DrawBatch(int kind, int count) {
    GlSeam* gl = vx_gl();
    switch (kind) {
        case BATCH_POINTS:
            gl->DrawArrays(GL_POINTS, 0, count);
            break;
        case BATCH_LINES:
            gl->DrawArrays(GL_LINES, 0, count);
            break;
        case BATCH_TRIANGLES:
            gl->DrawArrays(GL_TRIANGLES, 0, count);
            break;
        case BATCH_QUADS:
            gl->DrawElements(GL_TRIANGLES, count / 4 * 6, GL_UNSIGNED_SHORT, quadIndexBuffer);
            break;
        default:  // BATCH_FAN and up
            for (int start = 0; start < count; start += kind)
                gl->DrawArrays(GL_TRIANGLE_FAN, start, kind);
    }
}

// [SECTION] Vertex writers

void gxtkGraphics::Put(gxtkVertex* v, float x, float y) {
    if (transformed) {
        v->x = a * x + c * y + tx;
        v->y = b * x + d * y + ty;
    } else {
        v->x = x;
        v->y = y;
    }
    v->color = packedColor;
}

// Points and lines sit on pixel centres: half a pixel is added after the transform.
void gxtkGraphics::PutPixel(gxtkVertex* v, float x, float y) {
    Put(v, x, y);
    v->x += 0.5f;
    v->y += 0.5f;
}

void gxtkGraphics::PutQuad(gxtkVertex* v, float x, float y, float w, float h) {
    Put(v, x, y);
    Put(v + 1, x + w, y);
    Put(v + 2, x + w, y + h);
    Put(v + 3, x, y + h);
}

void gxtkGraphics::PutQuadUV(gxtkVertex* v, float u0, float v0, float u1, float v1) {
    v[0].u = u0;
    v[0].v = v0;
    v[1].u = u1;
    v[1].v = v0;
    v[2].u = u1;
    v[2].v = v1;
    v[3].u = u0;
    v[3].v = v1;
}

// [SECTION] Primitives

void gxtkGraphics::DrawPoint(float x, float y) {
    PutPixel(Begin(BATCH_POINTS, nullptr, 1), x, y);
}

void gxtkGraphics::DrawLine(float x1, float y1, float x2, float y2) {
    gxtkVertex* v = Begin(BATCH_LINES, nullptr, 2);
    PutPixel(v, x1, y1);
    PutPixel(v + 1, x2, y2);
}

void gxtkGraphics::DrawRect(float x, float y, float w, float h) {
    PutQuad(Begin(BATCH_QUADS, nullptr, 4), x, y, w, h);
}

// Vertex count from the on-screen lengths of the two radii: at least 12, at most 1024, else the
// estimate rounded down to a multiple of 4. Worked out in float so no size can overflow an int.
int gxtkGraphics::OvalVertexCount(float rx, float ry) const {
    float n;
    if (transformed) {
        n = std::trunc(std::sqrt(rx * a * (rx * a) + rx * b * (rx * b)) +
                       std::sqrt(ry * c * (ry * c) + ry * d * (ry * d)));
    } else {
        n = std::fabs(std::trunc(rx)) + std::fabs(std::trunc(ry));
    }
    if (!(n >= 12)) return 12;  // also catches NaN
    if (n > MAX_VERTICES) return MAX_VERTICES;
    return static_cast<int>(n) & ~3;
}

void gxtkGraphics::DrawOval(float x, float y, float w, float h) {
    float rx = w / 2, ry = h / 2;
    float cx = x + rx, cy = y + ry;
    int k = OvalVertexCount(rx, ry);
    gxtkVertex* v = Begin(k, nullptr, k);
    for (int i = 0; i < k; ++i) {
        float theta = static_cast<float>(i) * 6.2831855f / static_cast<float>(k);
        Put(v + i, cx + rx * std::cos(theta), cy - ry * std::sin(theta));
    }
}

// A polygon of k vertices is a primitive of kind k: a point, line, triangle or quad below
// BATCH_FAN, a fan from there up.
void gxtkGraphics::DrawPoly(const Array<float>& xy) {
    int k = xy.Length() / 2;
    if (k < 1 || k > MAX_VERTICES) return;
    gxtkVertex* v = Begin(k, nullptr, k);
    for (int i = 0; i < k; ++i) Put(v + i, xy[i * 2], xy[i * 2 + 1]);
}

// u and v are texels relative to (srcX, srcY).
void gxtkGraphics::DrawPoly2(const Array<float>& xyuv, gxtkSurface* surface, int srcX, int srcY) {
    int k = xyuv.Length() / 4;
    if (k < 1 || k > MAX_VERTICES) return;
    gxtkVertex* v = Begin(k, surface, k);
    for (int i = 0; i < k; ++i) {
        const float* in = &xyuv[i * 4];
        Put(v + i, in[0], in[1]);
        v[i].u = (srcX + in[2]) * surface->uScale;
        v[i].v = (srcY + in[3]) * surface->vScale;
    }
}

void gxtkGraphics::DrawSurface(gxtkSurface* surface, float x, float y) {
    float w = static_cast<float>(surface->Width());
    float h = static_cast<float>(surface->Height());
    gxtkVertex* v = Begin(BATCH_QUADS, surface, 4);
    PutQuad(v, x, y, w, h);
    PutQuadUV(v, 0, 0, w * surface->uScale, h * surface->vScale);
}

void gxtkGraphics::DrawSurface2(gxtkSurface* surface, float x, float y, int srcX, int srcY,
                                int srcW, int srcH) {
    gxtkVertex* v = Begin(BATCH_QUADS, surface, 4);
    PutQuad(v, x, y, static_cast<float>(srcW), static_cast<float>(srcH));
    PutQuadUV(v, srcX * surface->uScale, srcY * surface->vScale, (srcX + srcW) * surface->uScale,
              (srcY + srcH) * surface->vScale);
}

// [SECTION] Surfaces and pixels

gxtkSurface* gxtkGraphics::LoadSurface(const String& path) {
    gxtkSurface* surface = new gxtkSurface();
    if (!LoadSurface__UNSAFE__(surface, path)) return nullptr;
    surface->Bind();
    return surface;
}

// Touches neither GL nor the object heap, so it may run on a worker thread.
bool gxtkGraphics::LoadSurface__UNSAFE__(gxtkSurface* surface, const String& path) {
    if (!host) return false;
    int w = 0, h = 0, depth = 0;
    unsigned char* data = host->LoadImageData(path, &w, &h, &depth);
    if (!data) return false;
    surface->SetData(data, w, h, depth);
    return true;
}

gxtkSurface* gxtkGraphics::CreateSurface(int w, int h) {
    gxtkSurface* surface = new gxtkSurface();
    surface->width = w;
    surface->height = h;
    surface->depth = 4;
    surface->format = GL_RGBA;
    surface->Bind();
    return surface;
}

// True when rows [offset, offset + (h-1)*pitch + w) of an array of `length` ints exist.
static bool RectInArray(int length, int offset, int w, int h, int pitch) {
    if (w <= 0 || h <= 0 || offset < 0 || pitch < 0) return false;
    long long last = offset + static_cast<long long>(h - 1) * pitch + w;
    return last <= length;
}

void gxtkGraphics::ReadPixels(const Array<int>& pixels, int x, int y, int w, int h, int offset,
                              int pitch) {
    Flush();
    if (frameMode == FRAME_KEPT) GoDirect();
    if (!RectInArray(pixels.Length(), offset, w, h, pitch)) return;
    std::vector<int> block(static_cast<size_t>(w) * h);
    vx_gl()->ReadPixels(x, Height() - y - h, w, h, GL_BGRA, GL_UNSIGNED_BYTE, block.data());
    for (int r = 0; r < h; ++r) {
        const int* glRow = block.data() + static_cast<size_t>(h - 1 - r) * w;
        std::memcpy(&pixels[offset + r * pitch], glRow, sizeof(int) * w);
    }
}

void gxtkGraphics::WritePixels2(gxtkSurface* surface, const Array<int>& pixels, int x, int y, int w,
                                int h, int offset, int pitch) {
    if (!RectInArray(pixels.Length(), offset, w, h, pitch)) return;
    if (frameMode == FRAME_KEPT) {  // what was kept shows the texture as it was until now
        Flush();
        GoDirect();
    }
    surface->SetSubData(x, y, w, h, &pixels[offset], pitch);
}
