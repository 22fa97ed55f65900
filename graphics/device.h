// The render device gxtkGraphics (the only code that draws through OpenGL, via the GL seam) and
// its texture surfaces gxtkSurface. The device batches points, lines, triangles, quads, convex
// polygons, ellipses and textured quads into client-side vertex arrays, applying the current 2-D
// transform and premultiplied colour on the CPU as each vertex is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/damage.h"
#include "graphics/frame_keeper.h"
#include "runtime/object.h"

// Counts OpenGL contexts: the host adds 1 each time it opens a window; 0 = no context yet.
// A surface's texture is valid only while its textureSeq equals this value, and a kept frame
// drawn in another context is drawn whole (gxtkFrameSetup::context).
extern int glfwGraphicsSeq;

// [SECTION] What the device asks of its host

// Handed to the render device by the host that creates it; the host outlives the device. A
// device made with no host (null) sees a 0 x 0 drawable and loads no images.
class gxtkGraphicsHost {
public:
    virtual int GetDeviceWidth() = 0;  // drawable size in pixels
    virtual int GetDeviceHeight() = 0;
    // The pixels of an image file, C-allocated (the caller owns them), rows top first, `depth`
    // bytes per pixel; null when the file is missing or does not decode. May run on a worker
    // thread.
    virtual unsigned char* LoadImageData(const String& path, int* width, int* height,
                                         int* depth) = 0;
    // True when the window's back buffer keeps its pixels from one frame to the next and the
    // host presents only the rectangles the device drew (gxtkGraphics::DrawnRects). The device
    // then draws a changed frame only where it differs from the one before; otherwise whole.
    virtual bool KeepsBackBuffer() = 0;
    // Names an image file that decoded but cannot serve as asked (`reason` says why); a host
    // with nowhere to report ignores it.
    virtual void ReportUnloadable(const String& /*path*/, const std::string& /*reason*/) {}

protected:
    ~gxtkGraphicsHost() = default;
};

// [SECTION] Surfaces

// A decoded pixel image and its one OpenGL texture. The pixels stay in memory after upload, so
// the texture can be made again whenever the context has been replaced (glfwGraphicsSeq moved).
class gxtkSurface : public Object {
public:
    unsigned char* pixels = nullptr;  // rows top first, `depth` bytes per pixel, premultiplied
    int width = 0, height = 0;        // pixels
    int depth = 0;                    // bytes per pixel: 1 grey, 2 grey+alpha, 3 RGB, 4 RGBA
    int format = 0;                   // GL pixel format matching `depth`
    int textureSeq = -1;              // glfwGraphicsSeq when the texture was made; -1 none
    unsigned int texture = 0;         // GL texture name
    float uScale = 0, vScale = 0;     // 1 / allocated texture width and height
    // Moves whenever the texture's pixels may change (made, written): a kept primitive of this
    // surface pairs only with one of the same version.
    int textureVersion = 0;

    ~gxtkSurface() override;

    virtual void Discard();
    virtual int Width() { return width; }
    virtual int Height() { return height; }
    virtual bool Loaded() { return true; }
    virtual void OnUnsafeLoadComplete() { Bind(); }

    // Takes ownership of a C-allocated pixel block and premultiplies it in place.
    void SetData(unsigned char* data, int width, int height, int depth);
    // Writes w x h pixels given as 0xAARRGGBB integers (row r starts at src[r * pitch]) at (x, y).
    void SetSubData(int x, int y, int w, int h, const int* src, int pitch);
    // Binds the texture, making it first when it belongs to an older context (or to none).
    void Bind();

private:
    bool TextureInContext() const;  // made for the current context
    void DeleteTexture();
    void MakeTexture();
    void UploadRect(int x, int y, int w, int h);
};

// [SECTION] Render device

// Blend modes of SetBlend: premultiplied alpha (any mode but additive), or additive.
constexpr int GRAPHICS_BLEND_ALPHA = 0;
constexpr int GRAPHICS_BLEND_ADDITIVE = 1;

class gxtkGraphics : public Object {
public:
    static constexpr int MAX_VERTICES = 1024;
    static constexpr int MAX_QUADS = MAX_VERTICES / 4;
    // Batch kinds: a batch's kind is the vertex count of each of its primitives. Kinds from
    // BATCH_FAN up are convex polygons of that many vertices, each drawn as one triangle fan.
    static constexpr int BATCH_NONE = 0;  // no primitive since the device was made
    static constexpr int BATCH_POINTS = 1;
    static constexpr int BATCH_LINES = 2;
    static constexpr int BATCH_TRIANGLES = 3;
    static constexpr int BATCH_QUADS = 4;
    static constexpr int BATCH_FAN = 5;

    int width = 0, height = 0;  // drawable size in pixels, read at construction and BeginRender
    uint32_t packedColor = 0;   // colour of every new vertex (premultiplied, red lowest byte)
    float red = 0, green = 0, blue = 0;                // 0..255
    float alpha = 0;                                   // 0..1
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // (x, y) -> (a x + c y + tx, b x + d y + ty)
    bool transformed = false;  // false exactly when the transform is the identity
    gxtkVertex vertexBuffer[MAX_VERTICES];
    uint16_t quadIndexBuffer[MAX_QUADS * 6];
    int batchKind = BATCH_NONE;           // kind of the pending batch (BATCH_*)
    int batchCount = 0;                   // vertices pending
    gxtkSurface* batchSurface = nullptr;  // texture of the pending batch, null when untextured
    bool additiveBlend = false;           // blend mode set by the last BeginRender or SetBlend
    bool scissorOn = false;               // scissor state set by the last SetScissor
    int scissorBox[4] = {0, 0, 0, 0};     // its GL box: x, y from the bottom, width, height
    gxtkGraphicsHost* host;               // window size and image decoder; may be null

    explicit gxtkGraphics(gxtkGraphicsHost* host);
    void mark() override;

    virtual int Width() { return width; }
    virtual int Height() { return height; }
    virtual int BeginRender();
    virtual void EndRender();
    virtual void DiscardGraphics() {}
    // The rectangles the last frame drew (the whole device for a frame drawn directly, none for
    // a frame the window already showed): what the host presents.
    const std::vector<gxtkRect>& DrawnRects() const { return drawnRects; }
    bool FrameDrawn() const { return !drawnRects.empty(); }
    // The window's pixels were lost (uncovered, restored, presented by a swap that left the back
    // buffer undefined): the next frame must be drawn whole.
    void Damage() { keeper.Invalidate(); }
    virtual gxtkSurface* LoadSurface(const String& path);
    virtual gxtkSurface* CreateSurface(int width, int height);
    virtual bool LoadSurface__UNSAFE__(gxtkSurface* surface, const String& path);
    virtual void Cls(float r, float g, float b);
    virtual void SetAlpha(float alpha);
    virtual void SetColor(float r, float g, float b);
    virtual void SetBlend(int blend);
    virtual void SetScissor(int x, int y, int w, int h);
    virtual void SetMatrix(float a, float b, float c, float d, float tx, float ty);
    virtual void DrawPoint(float x, float y);
    virtual void DrawRect(float x, float y, float w, float h);
    virtual void DrawLine(float x1, float y1, float x2, float y2);
    virtual void DrawOval(float x, float y, float w, float h);
    virtual void DrawPoly(const Array<float>& xy);
    virtual void DrawPoly2(const Array<float>& xyuv, gxtkSurface* surface, int srcX, int srcY);
    virtual void DrawSurface(gxtkSurface* surface, float x, float y);
    virtual void DrawSurface2(gxtkSurface* surface, float x, float y, int srcX, int srcY, int srcW,
                              int srcH);
    virtual void ReadPixels(const Array<int>& pixels, int x, int y, int w, int h, int offset,
                            int pitch);
    virtual void WritePixels2(gxtkSurface* surface, const Array<int>& pixels, int x, int y, int w,
                              int h, int offset, int pitch);

    void Flush();

private:
    // [SECTION] Kept frames (kept_frame.cpp)
    //
    // A frame that starts with Cls on the whole device (no scissor) is kept as data: each batch
    // it flushes goes to the frame keeper instead of GL. At EndRender the keeper decides what to
    // draw (nothing, the whole device, or the changed tiles when the host keeps the back buffer)
    // and the device clears and draws the kept batches there, scissored. Anything else (no Cls
    // first, a second Cls, ReadPixels or WritePixels2 while keeping) draws what was kept whole
    // and goes on drawing directly; the next kept frame is then drawn whole.
    enum FrameMode {
        FRAME_OPEN,    // nothing cleared or drawn since BeginRender
        FRAME_DIRECT,  // drawing as each batch is flushed
        FRAME_KEPT,    // keeping batches until EndRender
    };
    FrameMode frameMode = FRAME_OPEN;
    bool drewDirectly = false;  // this frame cleared or drew straight into the back buffer
    gxtkFrameKeeper keeper;
    std::vector<gxtkRect> drawnRects;  // where the last frame drew: what the host presents

    void ReadWindowSize();
    void SetPixelProjection();
    void PointClientArrays();
    void PackColor();
    gxtkVertex* Begin(int kind, gxtkSurface* surface, int n);  // room for n vertices of `kind`
    void Put(gxtkVertex* v, float x, float y);
    void PutPixel(gxtkVertex* v, float x, float y);
    void PutQuad(gxtkVertex* v, float x, float y, float w, float h);
    void PutQuadUV(gxtkVertex* v, float u0, float v0, float u1, float v1);
    void DrawBatch(int kind, int count);
    void BindAndDraw(gxtkSurface* surface, int kind, int count);
    void ApplyBlend(bool additive);
    void ApplyScissor(bool on, const int* box);
    void Clear(const float* rgb);
    // kept_frame.cpp
    bool StartKeptFrame(float r, float g, float b);
    void KeepBatch();
    void DrawKeptFrame();
    void DrawKept(const gxtkRect& clip, bool clipped);
    void RestoreDrawState();
    void GoDirect();
    void DrawingDirectly();
    int OvalVertexCount(float rx, float ry) const;
};
