// Real pixels: the render device on Mesa's OpenGL in a GLFW window opened by the desktop host,
// read back with ReadPixels. Rectangles, ellipses, images with alpha, additive blending, scissor
// clipping, and an image that still draws after the window (and its context) was replaced.
#include <gtest/gtest.h>

#include "graphics/glseam.h"
#include "graphics/graphics.h"
#include "host/glfw_platform.h"
#include "tests/graphics_test_support.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr uint32_t kRgb = 0xFFFFFF;  // the window has no alpha bits: compare colour only

class PixelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(platform.Init()) << "no X display";
        host = new DataDirHost(&platform, dir.Path());
        OpenWindow();
        vx_graphics_Init();
        device = new gxtkGraphics(host);
        vx_graphics_SetGraphicsDevice(device);
    }
    static void TearDownTestSuite() {
        platform.Terminate();
        vx_gl_set(nullptr);
        glfwGraphicsSeq = 0;
    }
    // Opens (or reopens) the window: a new GL context each time.
    static void OpenWindow() { host->SetGlfwWindow(kWidth, kHeight, 8, 8, 8, 0, 0, 0, false); }

    // Starts a frame cleared to (r, g, b), as the host's render path does.
    void BeginFrame(float r, float g, float b) {
        device->BeginRender();
        vx_graphics_BeginRender(kWidth, kHeight);
        device->Cls(r, g, b);
    }
    void EndFrame() {
        vx_graphics_EndRender();
        device->EndRender();
    }
    // The colour at (x, y), top-left origin, as 0xRRGGBB.
    uint32_t Pixel(int x, int y) {
        Array<int> pixel(1);
        device->ReadPixels(pixel, x, y, 1, 1, 0, 1);
        return static_cast<uint32_t>(pixel[0]) & kRgb;
    }

    static ScratchDir dir;
    static Glfw3Platform platform;
    static DataDirHost* host;
    static gxtkGraphics* device;
};

ScratchDir PixelTest::dir;
Glfw3Platform PixelTest::platform;
DataDirHost* PixelTest::host = nullptr;
gxtkGraphics* PixelTest::device = nullptr;

// Left half opaque white; right half red at alpha 128.
uint8_t HalfRed(int x, int, int c) {
    if (x < 2) return 255;
    return c == 0 ? 255 : c == 3 ? 128 : 0;
}

TEST_F(PixelTest, FilledRectangleCoversExactlyItsPixels) {
    BeginFrame(0, 0, 0);
    vx_graphics_SetColor(255, 0, 0);
    vx_graphics_DrawRect(10, 20, 30, 40);
    EXPECT_EQ(0xFF0000u, Pixel(10, 20));
    EXPECT_EQ(0xFF0000u, Pixel(39, 59));
    EXPECT_EQ(0x000000u, Pixel(40, 59));
    EXPECT_EQ(0x000000u, Pixel(39, 60));
    EXPECT_EQ(0x000000u, Pixel(9, 20));
    EndFrame();
}

TEST_F(PixelTest, EllipseFillsItsInsideAndLeavesTheCorners) {
    BeginFrame(0, 0, 0);
    vx_graphics_SetColor(0, 255, 0);
    vx_graphics_DrawEllipse(160, 120, 60, 30);
    EXPECT_EQ(0x00FF00u, Pixel(160, 120));
    EXPECT_EQ(0x00FF00u, Pixel(215, 120));
    EXPECT_EQ(0x00FF00u, Pixel(160, 93));
    EXPECT_EQ(0x000000u, Pixel(103, 93)) << "bounding-box corner";
    EXPECT_EQ(0x000000u, Pixel(160, 85));
    EndFrame();
}

TEST_F(PixelTest, ImageAlphaIsPremultipliedOverTheBackground) {
    WritePng(dir, "half.png", 4, 4, 4, HalfRed);
    c_Image* image = vx_graphics_LoadImage("half.png", 1, 0);
    ASSERT_NE(nullptr, image);
    BeginFrame(0, 0, 255);
    vx_graphics_DrawImage(image, 50, 60, 0);
    EXPECT_EQ(0xFFFFFFu, Pixel(51, 61));
    // 255 * 128 / 255 red plus the blue kept at 1 - 128/255.
    EXPECT_EQ(0x80007Fu, Pixel(53, 61));
    EXPECT_EQ(0x0000FFu, Pixel(54, 61));
    EndFrame();
}

TEST_F(PixelTest, AdditiveBlendAddsColours) {
    BeginFrame(100, 0, 50);
    vx_graphics_SetBlend(GRAPHICS_BLEND_ADDITIVE);
    vx_graphics_SetColor(0, 100, 50);
    vx_graphics_DrawRect(0, 0, 10, 10);
    EXPECT_EQ(0x646464u, Pixel(5, 5));
    vx_graphics_SetBlend(GRAPHICS_BLEND_ALPHA);
    vx_graphics_SetAlpha(0.5f);
    vx_graphics_SetColor(0, 0, 0);
    vx_graphics_DrawRect(0, 0, 10, 10);
    EXPECT_EQ(0x323232u, Pixel(5, 5)) << "black at half alpha halves the sum";
    EndFrame();
}

TEST_F(PixelTest, ScissorClipsWithATopLeftOrigin) {
    BeginFrame(0, 0, 0);
    vx_graphics_SetScissor(20, 10, 30, 20);
    vx_graphics_SetColor(255, 255, 0);
    vx_graphics_DrawRect(0, 0, kWidth, kHeight);
    vx_graphics_SetScissor(0, 0, kWidth, kHeight);
    EXPECT_EQ(0xFFFF00u, Pixel(20, 10));
    EXPECT_EQ(0xFFFF00u, Pixel(49, 29));
    EXPECT_EQ(0x000000u, Pixel(50, 29));
    EXPECT_EQ(0x000000u, Pixel(49, 30));
    EXPECT_EQ(0x000000u, Pixel(19, 10));
    EXPECT_EQ(0x000000u, Pixel(20, 9));
    EndFrame();
}

TEST_F(PixelTest, AnImageLoadedBeforeAWindowSwitchStillDraws) {
    WritePng(dir, "white.png", 4, 4, 4, [](int, int, int) -> uint8_t { return 255; });
    c_Image* image = vx_graphics_LoadImage("white.png", 1, 0);
    ASSERT_NE(nullptr, image);
    int seqBefore = glfwGraphicsSeq;

    OpenWindow();
    ASSERT_EQ(seqBefore + 1, glfwGraphicsSeq);
    BeginFrame(0, 0, 0);
    vx_graphics_SetColor(0, 255, 255);  // the texture is tinted by the vertex colour
    vx_graphics_DrawImage(image, 100, 100, 0);
    EXPECT_EQ(0x00FFFFu, Pixel(101, 102));
    EXPECT_EQ(0x000000u, Pixel(104, 102));
    EXPECT_EQ(glfwGraphicsSeq, image->m_surface->textureSeq);
    EndFrame();
}

}  // namespace
