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
    // Looks at the window whose context is current: usable when GLFW is built for X11 (its
    // native GLX getters are looked up at run time, so a GLFW built for Wayland only is fine and
    // leaves this unusable), GLX offers GLX_MESA_copy_sub_buffer and GLX_MESA_query_renderer and
    // the renderer is not accelerated.
    void Open(GLFWwindow* window);  // a new window: its first frame is swapped
    void Close() { copySubBuffer_ = nullptr; }
    bool Usable() const { return copySubBuffer_ != nullptr; }
    // Shows the rectangles (device pixels, top-left origin) of a frame drawn for a width x height
    // window: one copy of their bounding box (each copy flushes the frame and asks the X server
    // for the window's geometry, which costs more than the pixels between the rectangles). The
    // renderer sizes the back buffer only after a swap, so the first frame of a window, and any
    // frame around which its size changed (the size is asked again here: it may have changed
    // while the frame was drawn), are swapped instead, and false is returned: the back buffer's
    // pixels are then undefined. A copy past the back buffer would be a fatal X error.
    bool Present(const std::vector<gxtkRect>& rects, int width, int height);

private:
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int w,
                                   int h);
    GLFWwindow* window_ = nullptr;
    void* display_ = nullptr;     // the X11 Display* of GLFW's connection
    unsigned long drawable_ = 0;  // the window's GLXWindow
    CopySubBuffer copySubBuffer_ = nullptr;
    int swappedSize_[2] = {-1, -1};  // window size at the last swap
};
