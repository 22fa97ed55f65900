// The graphics API's drawing state and drawing calls: the context, its transform and matrix
// stack, the state calls passed on to the render device, the frame bracket and the draws.
#include "graphics/graphics.h"

#include <algorithm>
#include <cmath>

gxtkGraphics* vx_graphics_device = nullptr;
gxtkGraphics* vx_graphics_renderDevice = nullptr;
c_GraphicsContext* vx_graphics_context = nullptr;

namespace {

constexpr int INITIAL_STACK_FLOATS = 192;  // 32 saved transforms
constexpr float RADIANS_PER_DEGREE = 0.017453292f;

// Replaces the current transform; the device gets it at the next draw.
void StoreTransform(float a, float b, float c, float d, float tx, float ty) {
    c_GraphicsContext* g = vx_graphics_context;
    g->m_a = a;
    g->m_b = b;
    g->m_c = c;
    g->m_d = d;
    g->m_tx = tx;
    g->m_ty = ty;
    g->m_transformed = (a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0) ? 0 : 1;
    g->m_matrixDirty = 1;
}

// The render device with the current transform handed over, or null outside a frame.
gxtkGraphics* ValidDevice() {
    if (!vx_graphics_renderDevice) return nullptr;
    vx_graphics_context->p_Validate();
    return vx_graphics_renderDevice;
}

// Draws one frame of an image with its top-left corner at (x, y) (handle already applied).
void DrawFrame(gxtkGraphics* device, c_Image* image, float x, float y, int frame) {
    if (image->m_flags & c_Image::m_WholeSurface) {
        device->DrawSurface(image->m_surface, x, y);
        return;
    }
    c_Frame* f = image->m_frames[frame];
    device->DrawSurface2(image->m_surface, x, y, f->m_x, f->m_y, image->m_width, image->m_height);
}

}  // namespace

// [SECTION] Context

c_GraphicsContext* c_GraphicsContext::m_new() {
    gc_assign(m_matrixStack, Array<float>(INITIAL_STACK_FLOATS));
    return this;
}

int c_GraphicsContext::p_Validate() {
    if (m_matrixDirty) {
        vx_graphics_renderDevice->SetMatrix(m_a, m_b, m_c, m_d, m_tx, m_ty);
        m_matrixDirty = 0;
    }
    return 0;
}

void c_GraphicsContext::mark() {
    Object::mark();
    if (m_defaultFont) gc_mark(m_defaultFont);
    if (m_font) gc_mark(m_font);
    gc_mark(m_matrixStack);
}

void vx_graphics_Init() {
    static bool rootsAdded = false;
    vx_graphics_device = nullptr;
    vx_graphics_renderDevice = nullptr;
    gc_assign(vx_graphics_context, (new c_GraphicsContext())->m_new());
    if (rootsAdded) return;
    gc_add_root(vx_graphics_device);
    gc_add_root(vx_graphics_renderDevice);
    gc_add_root(vx_graphics_context);
    rootsAdded = true;
}

// [SECTION] State

void vx_graphics_SetGraphicsDevice(gxtkGraphics* device) {
    gc_assign(vx_graphics_device, device);
}

void vx_graphics_SetColor(float r, float g, float b) {
    vx_graphics_context->m_colorR = r;
    vx_graphics_context->m_colorG = g;
    vx_graphics_context->m_colorB = b;
    if (vx_graphics_renderDevice) vx_graphics_renderDevice->SetColor(r, g, b);
}

void vx_graphics_SetAlpha(float alpha) {
    vx_graphics_context->m_alpha = alpha;
    if (vx_graphics_renderDevice) vx_graphics_renderDevice->SetAlpha(alpha);
}

void vx_graphics_SetBlend(int blend) {
    vx_graphics_context->m_blend = blend;
    if (vx_graphics_renderDevice) vx_graphics_renderDevice->SetBlend(blend);
}

// The box is in device pixels and is not transformed.
void vx_graphics_SetScissor(float x, float y, float w, float h) {
    c_GraphicsContext* g = vx_graphics_context;
    g->m_scissorX = x;
    g->m_scissorY = y;
    g->m_scissorW = w;
    g->m_scissorH = h;
    if (vx_graphics_renderDevice) {
        vx_graphics_renderDevice->SetScissor(static_cast<int>(x), static_cast<int>(y),
                                             static_cast<int>(w), static_cast<int>(h));
    }
}

void vx_graphics_SetMatrix(float a, float b, float c, float d, float tx, float ty) {
    StoreTransform(a, b, c, d, tx, ty);
}

void vx_graphics_SetMatrix2(const Array<float>& m) {
    StoreTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

// The new matrix applies to points before the current one (it works in local space).
void vx_graphics_Transform(float a, float b, float c, float d, float tx, float ty) {
    c_GraphicsContext* g = vx_graphics_context;
    StoreTransform(a * g->m_a + b * g->m_c, a * g->m_b + b * g->m_d, c * g->m_a + d * g->m_c,
                   c * g->m_b + d * g->m_d, tx * g->m_a + ty * g->m_c + g->m_tx,
                   tx * g->m_b + ty * g->m_d + g->m_ty);
}

void vx_graphics_Transform2(const Array<float>& m) {
    vx_graphics_Transform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

void vx_graphics_Translate(float x, float y) {
    vx_graphics_Transform(1, 0, 0, 1, x, y);
}

void vx_graphics_Scale(float x, float y) {
    vx_graphics_Transform(x, 0, 0, y, 0, 0);
}

// Sine and cosine in double precision from the single-precision angle, then rounded to float.
void vx_graphics_Rotate(float angle) {
    float theta = angle * RADIANS_PER_DEGREE;
    float cosine = static_cast<float>(std::cos(static_cast<double>(theta)));
    float sine = static_cast<float>(std::sin(static_cast<double>(theta)));
    vx_graphics_Transform(cosine, -sine, sine, cosine, 0, 0);
}

// The stack doubles when full and never shrinks.
void vx_graphics_PushMatrix() {
    c_GraphicsContext* g = vx_graphics_context;
    int length = g->m_matrixStack.Length();
    if (g->m_stackTop == length) {
        Array<float> grown(std::max(length * 2, INITIAL_STACK_FLOATS));
        for (int i = 0; i < length; ++i) grown[i] = g->m_matrixStack[i];
        gc_assign(g->m_matrixStack, grown);
    }
    float* top = &g->m_matrixStack[g->m_stackTop];
    top[0] = g->m_a;
    top[1] = g->m_b;
    top[2] = g->m_c;
    top[3] = g->m_d;
    top[4] = g->m_tx;
    top[5] = g->m_ty;
    g->m_stackTop += 6;
}

void vx_graphics_PopMatrix() {
    c_GraphicsContext* g = vx_graphics_context;
    if (g->m_stackTop < 6) return;
    g->m_stackTop -= 6;
    const float* top = &g->m_matrixStack[g->m_stackTop];
    StoreTransform(top[0], top[1], top[2], top[3], top[4], top[5]);
}

// [SECTION] Frame bracket

// Every frame starts from the same state: identity, empty stack, opaque white, alpha blending,
// no scissor. Only the font carries over.
void vx_graphics_BeginRender(int deviceWidth, int deviceHeight) {
    gc_assign(vx_graphics_renderDevice, vx_graphics_device);
    vx_graphics_context->m_stackTop = 0;
    StoreTransform(1, 0, 0, 1, 0, 0);
    vx_graphics_SetColor(255, 255, 255);
    vx_graphics_SetAlpha(1);
    vx_graphics_SetBlend(0);
    vx_graphics_SetScissor(0, 0, static_cast<float>(deviceWidth), static_cast<float>(deviceHeight));
}

void vx_graphics_EndRender() {
    vx_graphics_renderDevice = nullptr;
}

// [SECTION] Drawing

void vx_graphics_Cls(float r, float g, float b) {
    if (gxtkGraphics* device = ValidDevice()) device->Cls(r, g, b);
}

void vx_graphics_DrawRect(float x, float y, float w, float h) {
    if (gxtkGraphics* device = ValidDevice()) device->DrawRect(x, y, w, h);
}

void vx_graphics_DrawLine(float x1, float y1, float x2, float y2) {
    if (gxtkGraphics* device = ValidDevice()) device->DrawLine(x1, y1, x2, y2);
}

void vx_graphics_DrawEllipse(float x, float y, float xRadius, float yRadius) {
    if (gxtkGraphics* device = ValidDevice())
        device->DrawOval(x - xRadius, y - yRadius, xRadius * 2, yRadius * 2);
}

void vx_graphics_DrawPoly(const Array<float>& xy) {
    if (gxtkGraphics* device = ValidDevice()) device->DrawPoly(xy);
}

void vx_graphics_DrawPoly2(const Array<float>& xyuv, c_Image* image, int frame) {
    gxtkGraphics* device = ValidDevice();
    if (!device) return;
    c_Frame* f = image->m_frames[frame];
    device->DrawPoly2(xyuv, image->m_surface, f->m_x, f->m_y);
}

void vx_graphics_DrawImage(c_Image* image, float x, float y, int frame) {
    gxtkGraphics* device = ValidDevice();
    if (!device) return;
    DrawFrame(device, image, x - image->m_handleX, y - image->m_handleY, frame);
}

// The image turns and scales about its handle, which lands on (x, y).
void vx_graphics_DrawImage2(c_Image* image, float x, float y, float rotation, float scaleX,
                            float scaleY, int frame) {
    if (!vx_graphics_renderDevice) return;
    vx_graphics_PushMatrix();
    vx_graphics_Translate(x, y);
    vx_graphics_Rotate(rotation);
    vx_graphics_Scale(scaleX, scaleY);
    vx_graphics_Translate(-image->m_handleX, -image->m_handleY);
    DrawFrame(ValidDevice(), image, 0, 0, frame);
    vx_graphics_PopMatrix();
}
