// The portable drawing API the game calls: the drawing state (c_GraphicsContext: transform,
// colour, alpha, blend, scissor, font, matrix stack), images cut into frames (c_Image, c_Frame)
// and the vx_graphics_* functions. State reaches the render device at once, except the transform,
// which reaches it lazily at the next draw (one SetMatrix per run of transform changes).
#pragma once

#include "graphics/device.h"
#include "runtime/object.h"

class c_Image;

// The top-left corner of one frame in its image's surface, in pixels.
class c_Frame : public Object {
public:
    int m_x = 0;
    int m_y = 0;

    c_Frame* m_new(int x, int y);
    c_Frame* m_new2() { return this; }
};

// A surface cut into equally sized frames, with a handle point subtracted from drawing positions.
class c_Image : public Object {
public:
    // Flags given when loading or creating an image.
    static constexpr int m_CenterHandle = 1;      // handle at the frame centre (then cleared)
    static constexpr int m_PadX = 2;              // skip a 1-pixel border left and right of frames
    static constexpr int m_PadY = 4;              // skip a 1-pixel border above and below frames
    static constexpr int m_WholeSurface = 65536;  // set by the library: one frame = whole surface

    gxtkSurface* m_surface = nullptr;  // null until initialised
    int m_width = 0;                   // one frame, pixels, after padding
    int m_height = 0;
    Array<c_Frame*> m_frames;
    int m_flags = 0;
    float m_handleX = 0;  // frame pixels
    float m_handleY = 0;
    c_Image* m_source = nullptr;  // image this one was cut from (null for loaded/created ones)

    c_Image* m_new() { return this; }
    c_Image* p_Init(gxtkSurface* surface, int frameCount, int flags);
    c_Image* p_Init2(gxtkSurface* surface, int x, int y, int frameWidth, int frameHeight,
                     int frameCount, int flags, c_Image* source, int srcX, int srcY, int srcW,
                     int srcH);
    void p_ApplyFlags(int flags);
    void p_SetHandle(float x, float y);
    void mark() override;

private:
    void SetSurface(gxtkSurface* surface, c_Image* source, int frameCount);
};

// The drawing state of the API. The transform maps (x, y) to (a x + c y + tx, b x + d y + ty).
class c_GraphicsContext : public Object {
public:
    c_Image* m_defaultFont = nullptr;  // built-in font, loaded on first need
    c_Image* m_font = nullptr;
    int m_firstChar = 0;  // character code of the font's frame 0
    int m_stackTop = 0;   // floats in use in m_matrixStack (a multiple of 6)
    float m_a = 1, m_b = 0, m_c = 0, m_d = 1, m_tx = 0, m_ty = 0;
    int m_transformed = 0;  // 1 unless the transform is exactly the identity
    int m_matrixDirty = 0;  // 1 while the device has not been given the current transform
    float m_colorR = 0, m_colorG = 0, m_colorB = 0;  // 0..255
    float m_alpha = 0;                               // 0..1
    int m_blend = 0;                                 // 0 alpha blending, 1 additive
    float m_scissorX = 0, m_scissorY = 0, m_scissorW = 0, m_scissorH = 0;  // device pixels
    Array<float> m_matrixStack;  // saved transforms, six floats each

    c_GraphicsContext* m_new();
    int p_Validate();  // hands a changed transform to the device
    void mark() override;
};

// [SECTION] Module globals
extern gxtkGraphics* vx_graphics_device;        // set once when the game starts
extern gxtkGraphics* vx_graphics_renderDevice;  // the device while rendering, else null
extern c_GraphicsContext* vx_graphics_context;  // the drawing state

// The module's part of start-up: a fresh context, no devices; roots registered once.
void vx_graphics_Init();

// [SECTION] State. Calls made while no frame is being rendered only update the context.
void vx_graphics_SetGraphicsDevice(gxtkGraphics* device);
void vx_graphics_SetColor(float r, float g, float b);
void vx_graphics_SetAlpha(float alpha);
void vx_graphics_SetBlend(int blend);
void vx_graphics_SetScissor(float x, float y, float w, float h);
void vx_graphics_SetMatrix(float a, float b, float c, float d, float tx, float ty);
void vx_graphics_SetMatrix2(const Array<float>& m);
void vx_graphics_Transform(float a, float b, float c, float d, float tx, float ty);
void vx_graphics_Transform2(const Array<float>& m);
void vx_graphics_Translate(float x, float y);
void vx_graphics_Scale(float x, float y);
void vx_graphics_Rotate(float angle);  // degrees, counter-clockwise on screen
void vx_graphics_PushMatrix();
void vx_graphics_PopMatrix();  // no effect on an empty stack
void vx_graphics_SetFont(c_Image* font, int firstChar);

// [SECTION] Drawing. Calls made while no frame is being rendered draw nothing.
// Fills the whole drawable (within the scissor box) with an opaque colour, channels 0..255.
void vx_graphics_Cls(float r, float g, float b);
void vx_graphics_DrawRect(float x, float y, float w, float h);
void vx_graphics_DrawLine(float x1, float y1, float x2, float y2);
void vx_graphics_DrawEllipse(float x, float y, float xRadius, float yRadius);
void vx_graphics_DrawPoly(const Array<float>& xy);
void vx_graphics_DrawPoly2(const Array<float>& xyuv, c_Image* image, int frame);
void vx_graphics_DrawImage(c_Image* image, float x, float y, int frame);
void vx_graphics_DrawImage2(c_Image* image, float x, float y, float rotation, float scaleX,
                            float scaleY, int frame);

// [SECTION] Frame bracket (called by the host around the game's render callback)
// The device size is the one the host keeps (pixels): the frame's scissor starts as all of it.
void vx_graphics_BeginRender(int deviceWidth, int deviceHeight);
void vx_graphics_EndRender();

// [SECTION] Images. Null when the file is missing or undecodable (or no device exists yet).
c_Image* vx_graphics_LoadImage(const String& path, int frameCount, int flags);
c_Image* vx_graphics_LoadImage2(const String& path, int frameWidth, int frameHeight, int frameCount,
                                int flags);
c_Image* vx_graphics_CreateImage(int width, int height, int frameCount, int flags);
