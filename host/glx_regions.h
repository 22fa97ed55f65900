// GlxRegionPresenter: presents rectangles of a GLFW window's back buffer with
// glXCopySubBufferMESA, which leaves the back buffer as it was (a buffer swap leaves it
// undefined). Used only where OpenGL draws in software: there every frame's pixels cost CPU, so
// drawing and copying only what changed pays, and a copy of the back buffer is what a swap does
// anyway.
#pragma once

#include <vector>

#include "graphics/damage.h"

struct GLFWwindow;

class GlxRegionPresenter {
public:
    // Looks at the window whose context is current: usable when GLX offers
    // GLX_MESA_copy_sub_buffer and GLX_MESA_query_renderer and the renderer is not accelerated.
    void Open(GLFWwindow* window);
    void Close() { copySubBuffer_ = nullptr; }
    bool Usable() const { return copySubBuffer_ != nullptr; }
    // Copies the rectangles (device pixels, top-left origin) to the window, `height` pixels high,
    // as one copy of their bounding box: each copy flushes the frame and asks the X server for
    // the window's geometry, which costs more than the pixels between the rectangles.
    void Present(const std::vector<gxtkRect>& rects, int height);

private:
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int w,
                                   int h);
    GLFWwindow* window_ = nullptr;
    CopySubBuffer copySubBuffer_ = nullptr;
};
