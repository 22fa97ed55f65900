// GlxRegionPresenter: finding glXCopySubBufferMESA and a software renderer, and copying
// rectangles of the back buffer to the window.
#include "host/glx_regions.h"

#include <GLFW/glfw3.h>
#include <dlfcn.h>
#define GLFW_EXPOSE_NATIVE_X11
#define GLFW_EXPOSE_NATIVE_GLX
#include <GLFW/glfw3native.h>

namespace {

// GLFW's native X11/GLX getters are found at run time in the GLFW the game was started with,
// never linked by name: GLFW built for Wayland only (Debian's libglfw3-wayland) exports neither,
// and a direct call would keep the game from starting there. The header's declarations give the
// types only (decltype does not reference the symbol). nullptr when this GLFW lacks `name`.
using GetX11Display = decltype(&glfwGetX11Display);
using GetGLXWindow = decltype(&glfwGetGLXWindow);

template <typename Function>
Function NativeEntry(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

constexpr int GLX_RENDERER_ACCELERATED = 0x8186;  // GLX_MESA_query_renderer attribute

using QueryRendererInteger = Bool (*)(int attribute, unsigned int* value);

bool SoftwareRenderer() {
    if (!glfwExtensionSupported("GLX_MESA_query_renderer")) return false;
    auto query = reinterpret_cast<QueryRendererInteger>(
        glfwGetProcAddress("glXQueryCurrentRendererIntegerMESA"));
    unsigned int accelerated = 1;
    return query && query(GLX_RENDERER_ACCELERATED, &accelerated) && accelerated == 0;
}

}  // namespace

void GlxRegionPresenter::Open(GLFWwindow* window) {
    window_ = window;
    copySubBuffer_ = nullptr;
    swappedSize_[0] = swappedSize_[1] = -1;
    auto getDisplay = NativeEntry<GetX11Display>("glfwGetX11Display");
    auto getGlxWindow = NativeEntry<GetGLXWindow>("glfwGetGLXWindow");
    if (!window || !getDisplay || !getGlxWindow) return;
    display_ = getDisplay();
    drawable_ = getGlxWindow(window);
    if (!display_ || !drawable_ || !SoftwareRenderer() ||
        !glfwExtensionSupported("GLX_MESA_copy_sub_buffer"))
        return;
    copySubBuffer_ = reinterpret_cast<CopySubBuffer>(glfwGetProcAddress("glXCopySubBufferMESA"));
}

bool GlxRegionPresenter::Present(const std::vector<gxtkRect>& rects, int width, int height) {
    if (!copySubBuffer_ || rects.empty()) return true;
    int nowW = 0, nowH = 0;
    glfwGetFramebufferSize(window_, &nowW, &nowH);
    if (nowW != width || nowH != height || width != swappedSize_[0] || height != swappedSize_[1]) {
        glfwSwapBuffers(window_);
        swappedSize_[0] = nowW;
        swappedSize_[1] = nowH;
        return false;
    }
    gxtkRect box = rects[0];
    for (const gxtkRect& r : rects) box = gxtkBoundingBox(box, r);
    box = gxtkIntersection(box, gxtkRect{0, 0, width, height});
    if (box.w > 0 && box.h > 0) {
        copySubBuffer_(display_, drawable_, box.x, height - box.y - box.h, box.w, box.h);
    }
    return true;
}
