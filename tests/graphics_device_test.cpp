// The render device through the null GL seam: batching and flush rules, primitive geometry,
// colour packing, blend and scissor state, textures across context changes, surface pixels,
// ReadPixels and WritePixels2.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "graphics/device.h"
#include "graphics/glseam.h"
#include "host/headless.h"
#include "tests/graphics_test_support.h"

namespace {

// Drives the render device against a GL seam that records what it is sent, then checks those
// records. Shapes are collected into a pending batch and reach the seam when something flushes it,
// so tests call Flush, EndRender or a state change before they read a draw. The fixture leaves
// each DeviceTest inside a begun frame with the counters cleared, and loops over cases clear them
// again on each pass. Context changes are imitated by raising the global glfwGraphicsSeq, which
// surfaces compare with their own textureSeq. The SurfaceTest cases work on surfaces alone,
// without a device.
Array<float> Floats(std::initializer_list<float> values) {
    return Array<float>(values.begin(), static_cast<int>(values.size()));
}

// A 640 x 480 device in the middle of a frame, drawing opaque white, with a context present.
class DeviceTest : public SeamTest {
protected:
    void SetUp() override {
        SeamTest::SetUp();
        device = new gxtkGraphics(&host);
        device->BeginRender();
        device->SetColor(255, 255, 255);
        device->SetAlpha(1);
        // Comes last so that whatever the seam recorded while the frame began is not counted as
        // the test's own work.
        seam.ResetCounts();
    }

    // A surface of w x h whose texture exists in the current context.
    gxtkSurface* Surface(int w, int h) { return device->CreateSurface(w, h); }

    // Declared before the device because the device is given its address in SetUp.
    VxGlfwGame host{&platform};
    gxtkGraphics* device = nullptr;
};

// [SECTION] Batching

TEST_F(DeviceTest, ThreeHundredRectanglesMakeTwoQuadDraws) {
    // 300 rectangles are 256 + 44. Each position depends on i, so a vertex found in a draw tells
    // which rectangle it came from.
    for (int i = 0; i < 300; ++i) device->DrawRect(i, 2 * i, 3, 4);
    device->EndRender();

    ASSERT_EQ(2, seam.DrawCalls());
    const NullDraw& full = seam.Draws()[0];
    EXPECT_EQ(static_cast<GLenum>(GL_TRIANGLES), full.mode);
    EXPECT_TRUE(full.indexed);
    // 256 quads of 4 vertices fill 1024 vertices, and each quad takes 6 indices, which makes 1536.
    EXPECT_EQ(256 * 6, full.count);
    EXPECT_EQ(44 * 6, seam.Draws()[1].count);
    // Quad q is the triangles (4q, 4q+1, 4q+2) and (4q, 4q+2, 4q+3).
    const std::vector<uint16_t> secondQuad = {4, 5, 6, 4, 6, 7};
    EXPECT_EQ(secondQuad,
              std::vector<uint16_t>(full.indices.begin() + 6, full.indices.begin() + 12));
    // The 257th rectangle (i = 256) starts the second batch at vertex 0.
    const NullVertex& corner = seam.Draws()[1].vertices[2];
    // Vertex 2 of a quad is the corner opposite its origin: (256 + 3, 2 * 256 + 4) = (259, 516).
    EXPECT_FLOAT_EQ(256 + 3, corner.x);
    EXPECT_FLOAT_EQ(512 + 4, corner.y);
}

TEST_F(DeviceTest, RectangleAndFourVertexPolygonShareABatchUntilAnImageQuad) {
    gxtkSurface* surface = Surface(8, 8);
    device->DrawRect(0, 0, 10, 10);
    // A polygon of four vertices is batched as a quad, so it can follow the rectangle without a
    // flush.
    device->DrawPoly(Floats({20, 20, 30, 20, 30, 30, 20, 30}));
    EXPECT_EQ(0, seam.DrawCalls());
    // The image needs a texture that the waiting quads do not use, so those must be sent first.
    // The image quad itself stays pending until EndRender.
    device->DrawSurface(surface, 50, 50);
    ASSERT_EQ(1, seam.DrawCalls());
    EXPECT_EQ(12, seam.Draws()[0].count);
    EXPECT_FALSE(seam.Draws()[0].textured);

    device->EndRender();
    ASSERT_EQ(2, seam.DrawCalls());
    EXPECT_TRUE(seam.Draws()[1].textured);
    EXPECT_EQ(surface->texture, seam.Draws()[1].texture);
    EXPECT_FALSE(seam.IsEnabled(GL_TEXTURE_2D)) << "texturing is switched off after the draw";
}

// Two polygons of k vertices each: the draws the pair becomes.
struct PolygonCase {
    // Vertices in each polygon; its coordinate array holds twice as many floats.
    int k;
    GLenum mode;
    std::vector<std::pair<int, int>> draws;  // first vertex, count
};

// Points, lines and triangles from separate calls can share one draw, so two polygons of k
// vertices become a single run of 2k. A fan has one common first vertex and cannot be joined to
// another: the two five-vertex polygons share the buffer but need separate draws, at vertices 0
// and 5.
TEST_F(DeviceTest, PolygonsJoinTheBatchOfTheirVertexCount) {
    const PolygonCase cases[] = {
        {1, GL_POINTS, {{0, 2}}},
        {2, GL_LINES, {{0, 4}}},
        {3, GL_TRIANGLES, {{0, 6}}},
        {5, GL_TRIANGLE_FAN, {{0, 5}, {5, 5}}},
    };
    for (const PolygonCase& c : cases) {
        seam.ResetCounts();
        Array<float> xy(c.k * 2);
        // The values are filler, since the checks look at modes, offsets and counts.
        for (int i = 0; i < c.k * 2; ++i) xy[i] = static_cast<float>(i);
        device->DrawPoly(xy);
        device->DrawPoly(xy);
        // Also empties the batch, so the next k starts again at vertex 0.
        device->Flush();
        // An assertion, because the loop below indexes the recorded draws and must not run past
        // them.
        ASSERT_EQ(static_cast<int>(c.draws.size()), seam.DrawCalls()) << "k = " << c.k;
        for (size_t i = 0; i < c.draws.size(); ++i) {
            EXPECT_EQ(c.mode, seam.Draws()[i].mode) << "k = " << c.k;
            EXPECT_EQ(c.draws[i].first, seam.Draws()[i].first) << "k = " << c.k;
            EXPECT_EQ(c.draws[i].second, seam.Draws()[i].count) << "k = " << c.k;
        }
    }
}

TEST_F(DeviceTest, PolygonsWithoutVerticesOrAboveTheBufferDrawNothing) {
    device->DrawPoly(Floats({5}));  // half a vertex
    // One vertex above the limit of 1024. DrawPoly takes two floats a vertex, DrawPoly2 four,
    // hence the different array sizes.
    device->DrawPoly(Array<float>(1025 * 2));
    device->DrawPoly2(Array<float>(1025 * 4), Surface(4, 4), 0, 0);
    device->Flush();
    EXPECT_EQ(0, seam.DrawCalls());
}

// Colour and transform are worked into each vertex as it is added, so shapes with different values
// can sit in one draw. Vertices 0 to 3 keep the white and the identity transform of the first
// rectangle, while 4 to 7 carry the new ones.
TEST_F(DeviceTest, ColourAndTransformChangesNeverSplitABatch) {
    device->DrawRect(0, 0, 1, 1);
    device->SetColor(0, 255, 0);
    device->SetMatrix(2, 0, 0, 2, 100, 0);
    device->DrawRect(1, 1, 1, 1);
    device->Flush();
    ASSERT_EQ(1, seam.DrawCalls());
    const std::vector<NullVertex>& v = seam.Draws()[0].vertices;
    ASSERT_EQ(8u, v.size());
    EXPECT_EQ(255, v[0].rgba[0]);
    EXPECT_EQ(0, v[4].rgba[0]);
    EXPECT_EQ(255, v[4].rgba[1]);
    EXPECT_FLOAT_EQ(102, v[4].x);  // (1, 1) through (2, 0, 0, 2, 100, 0)
    EXPECT_FLOAT_EQ(2, v[4].y);
    // The far corner (2, 2) becomes (2 * 2 + 100, 2 * 2) = (104, 4).
    EXPECT_FLOAT_EQ(104, v[6].x);
    EXPECT_FLOAT_EQ(4, v[6].y);
}

TEST_F(DeviceTest, ClsDropsThePendingBatch) {
    device->DrawRect(0, 0, 10, 10);
    device->DrawRect(5, 5, 10, 10);
    // The clear would cover the two waiting rectangles, so they are thrown away instead of
    // flushed, and EndRender finds nothing to send. Colour arguments run from 0 to 255: 51 / 255 =
    // 0.2.
    device->Cls(255, 51, 0);
    device->EndRender();
    EXPECT_EQ(0, seam.DrawCalls());
    EXPECT_EQ(1, seam.Clears());
    EXPECT_FLOAT_EQ(1.0f, seam.ClearColorValue()[0]);
    EXPECT_FLOAT_EQ(0.2f, seam.ClearColorValue()[1]);
    EXPECT_FLOAT_EQ(1.0f, seam.ClearColorValue()[3]);
}

// [SECTION] Geometry and colour

// Points and lines sit on pixel centres: +0.5 after the transform.
TEST_F(DeviceTest, PointsAndLinesAreOffsetHalfAPixelAfterTheTransform) {
    device->DrawPoint(10, 20);
    device->Flush();
    // The scale of 2 shows the order of the steps. The line's start gives 0 * 2 + 1 + 0.5 = 1.5,
    // whereas an offset added before the transform would give 0.5 * 2 + 1 = 2.
    device->SetMatrix(2, 0, 0, 2, 1, 1);
    device->DrawLine(0, 0, 3, 4);
    device->Flush();
    ASSERT_EQ(2, seam.DrawCalls());
    const NullVertex& point = seam.Draws()[0].vertices[0];
    EXPECT_FLOAT_EQ(10.5f, point.x);
    EXPECT_FLOAT_EQ(20.5f, point.y);
    const std::vector<NullVertex>& line = seam.Draws()[1].vertices;
    EXPECT_FLOAT_EQ(1.5f, line[0].x);
    EXPECT_FLOAT_EQ(1.5f, line[0].y);
    EXPECT_FLOAT_EQ(7.5f, line[1].x);
    EXPECT_FLOAT_EQ(9.5f, line[1].y);
}

// Each channel is multiplied by alpha and the fraction dropped: 255 * 0.5 = 127.5 is stored as
// 127, where rounding would give 128. Alpha itself is packed the same way.
TEST_F(DeviceTest, ColourIsPackedPremultipliedAndTruncated) {
    device->SetColor(255, 128, 0);
    device->SetAlpha(0.5f);
    device->DrawPoint(0, 0);
    device->Flush();
    const uint8_t* rgba = seam.Draws()[0].vertices[0].rgba;
    EXPECT_EQ(127, rgba[0]);
    EXPECT_EQ(64, rgba[1]);
    EXPECT_EQ(0, rgba[2]);
    EXPECT_EQ(127, rgba[3]);
}

struct OvalCase {
    float w, h;
    float scale;  // uniform transform scale
    int vertices;
};

// In these cases n is the sum of the two radii on screen: 50 + 25 = 75 gives 72, and 2000 + 2000
// is cut to 1024. The last case has the same size as the first, but the scale doubles its radii,
// so 10 + 10 = 20 clears the minimum of 12.
TEST_F(DeviceTest, EllipseVertexCountFollowsItsOnScreenSize) {
    const OvalCase cases[] = {
        {10, 10, 1, 12},        // n = 10, below the minimum
        {100, 50, 1, 72},       // n = 75, rounded down to a multiple of 4
        {4000, 4000, 1, 1024},  // capped
        {10, 10, 2, 20},        // transformed: radii of 10 and 10 on screen
    };
    for (const OvalCase& c : cases) {
        seam.ResetCounts();
        device->SetMatrix(c.scale, 0, 0, c.scale, 0, 0);
        device->DrawOval(0, 0, c.w, c.h);
        device->Flush();
        ASSERT_EQ(1, seam.DrawCalls());
        EXPECT_EQ(static_cast<GLenum>(GL_TRIANGLE_FAN), seam.Draws()[0].mode);
        EXPECT_EQ(c.vertices, seam.Draws()[0].count) << c.w << " x " << c.h << " at " << c.scale;
    }
}

TEST_F(DeviceTest, EllipseStartsAtTheRightAndTurnsCounterClockwiseOnScreen) {
    device->DrawOval(40, 45, 20, 10);  // centre (50, 50), radii 10 and 5
    device->Flush();
    const std::vector<NullVertex>& v = seam.Draws()[0].vertices;
    // The radii add up to 15, which rounds down to 12 vertices, so vertex 3 lies exactly a quarter
    // of the way round.
    ASSERT_EQ(12u, v.size());
    EXPECT_NEAR(60, v[0].x, 1e-4);
    EXPECT_NEAR(50, v[0].y, 1e-4);
    EXPECT_NEAR(50, v[3].x, 1e-4);  // a quarter turn: the top, y grows downward
    EXPECT_NEAR(45, v[3].y, 1e-4);
}

// [SECTION] Blend and scissor

TEST_F(DeviceTest, SetBlendFlushesOnlyWhenTheModeChanges) {
    device->DrawRect(0, 0, 1, 1);
    // Alpha blending is already in force when the frame begins, so setting it again leaves the
    // rectangle pending.
    device->SetBlend(GRAPHICS_BLEND_ALPHA);
    device->SetBlend(2);  // any mode but additive is the same premultiplied alpha blending
    EXPECT_EQ(0, seam.DrawCalls());

    device->SetBlend(GRAPHICS_BLEND_ADDITIVE);
    ASSERT_EQ(1, seam.DrawCalls());
    // The recorded draw still has the old factor while the seam's current one is already new: the
    // flush must come before the GL state changes, or waiting shapes would be blended in the wrong
    // mode.
    EXPECT_EQ(static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA), seam.Draws()[0].blendDst);
    EXPECT_EQ(static_cast<GLenum>(GL_ONE), seam.BlendDst());

    device->DrawRect(0, 0, 1, 1);
    device->SetBlend(GRAPHICS_BLEND_ADDITIVE);
    EXPECT_EQ(1, seam.DrawCalls());
    device->SetBlend(GRAPHICS_BLEND_ALPHA);
    ASSERT_EQ(2, seam.DrawCalls());
    EXPECT_EQ(static_cast<GLenum>(GL_ONE), seam.Draws()[1].blendDst) << "drawn additively";
    EXPECT_EQ(static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA), seam.BlendDst());
}

TEST_F(DeviceTest, ScissorFlipsToTheBottomLeftOriginAndTheFullWindowTurnsItOff) {
    device->DrawRect(0, 0, 1, 1);
    device->SetScissor(10, 20, 100, 50);
    EXPECT_EQ(1, seam.DrawCalls()) << "a scissor change flushes";
    EXPECT_TRUE(seam.IsEnabled(GL_SCISSOR_TEST));
    const int* box = seam.ScissorBox();
    EXPECT_EQ(10, box[0]);
    // GL measures the box from the bottom of the window, so its lower edge is the height minus y
    // minus h, here 410.
    EXPECT_EQ(480 - 20 - 50, box[1]);
    EXPECT_EQ(100, box[2]);
    EXPECT_EQ(50, box[3]);

    device->SetScissor(0, 0, 640, 480);
    EXPECT_FALSE(seam.IsEnabled(GL_SCISSOR_TEST));
}

// [SECTION] Textures

TEST_F(DeviceTest, SurfaceQuadsCarryTexelCoordinatesScaledToTheTexture) {
    gxtkSurface* surface = Surface(64, 32);
    // Draws the 8 x 4 part of the image that starts at texel (16, 8), with its corner at (10, 20).
    // Vertex 2 therefore lies at (18, 24) and takes texel (24, 12), divided by the 64 x 32 texture
    // size.
    device->DrawSurface2(surface, 10, 20, 16, 8, 8, 4);
    device->Flush();
    const std::vector<NullVertex>& v = seam.Draws()[0].vertices;
    EXPECT_FLOAT_EQ(10, v[0].x);
    EXPECT_FLOAT_EQ(20, v[0].y);
    EXPECT_FLOAT_EQ(18, v[2].x);
    EXPECT_FLOAT_EQ(24, v[2].y);
    EXPECT_FLOAT_EQ(16.0f / 64, v[0].u);
    EXPECT_FLOAT_EQ(8.0f / 32, v[0].v);
    EXPECT_FLOAT_EQ(24.0f / 64, v[2].u);
    EXPECT_FLOAT_EQ(12.0f / 32, v[2].v);
}

TEST_F(DeviceTest, WithoutNonPowerOfTwoTexturesTheTextureIsRoundedUp) {
    // Set before the surface is created, since the texture size is settled then.
    seam.SetPowerOfTwoOnly(true);
    gxtkSurface* surface = Surface(100, 60);
    EXPECT_EQ(128, seam.TextureWidth(surface->texture));
    EXPECT_EQ(64, seam.TextureHeight(surface->texture));
    EXPECT_FLOAT_EQ(1.0f / 128, surface->uScale);
    EXPECT_FLOAT_EQ(1.0f / 64, surface->vScale);

    device->DrawSurface(surface, 0, 0);
    device->Flush();
    const NullVertex& corner = seam.Draws()[0].vertices[2];
    EXPECT_FLOAT_EQ(100, corner.x);
    EXPECT_FLOAT_EQ(60, corner.y);
    // The image covers just part of the rounded-up texture. Coordinates are divided by the
    // texture's size, not the image's, so the far corner stops at 100 / 128 and leaves out the
    // padding.
    EXPECT_FLOAT_EQ(100.0f / 128, corner.u);
    EXPECT_FLOAT_EQ(60.0f / 64, corner.v);
}

TEST_F(DeviceTest, AfterAContextChangeASurfaceMakesANewTextureFromItsPixels) {
    gxtkSurface* surface = new gxtkSurface();
    surface->SetData(static_cast<unsigned char*>(calloc(4 * 4, 4)), 4, 4, 4);
    surface->Bind();
    GLuint first = surface->texture;

    ++glfwGraphicsSeq;  // the window was reopened
    // Drawing notices that textureSeq is behind glfwGraphicsSeq and makes the texture again, so
    // callers need not bind after a reopen.
    device->DrawSurface(surface, 0, 0);
    device->Flush();
    EXPECT_NE(first, surface->texture);
    EXPECT_EQ(glfwGraphicsSeq, surface->textureSeq);
    EXPECT_EQ(surface->texture, seam.Draws()[0].texture);
    EXPECT_TRUE(seam.DeletedTextures().empty()) << "the old texture died with its context";
    ASSERT_FALSE(seam.Uploads().empty());
    const NullUpload& upload = seam.Uploads().back();
    EXPECT_TRUE(upload.sub && upload.hasData);
    EXPECT_EQ(4, upload.w);
}

TEST_F(DeviceTest, DiscardDeletesOnlyATextureOfTheCurrentContext) {
    gxtkSurface* old = Surface(4, 4);
    ++glfwGraphicsSeq;
    gxtkSurface* current = Surface(4, 4);
    old->Discard();
    current->Discard();
    // The seam numbered the textures 1 and 2. Number 1 belongs to the earlier context, and in the
    // new one the same number could name a different texture, so it must not be deleted.
    EXPECT_EQ(std::vector<GLuint>{2}, seam.DeletedTextures());
    EXPECT_EQ(-1, current->textureSeq);
}

TEST(SurfaceTest, NoTextureIsMadeBeforeAnyContextExists) {
    NullGlSeam seam;
    vx_gl_set(&seam);
    // Zero stands for no context yet, so Bind has to leave the surface without a texture and its
    // textureSeq at -1.
    glfwGraphicsSeq = 0;
    gxtkSurface* surface = new gxtkSurface();
    surface->SetData(static_cast<unsigned char*>(calloc(4, 4)), 2, 2, 4);
    surface->Bind();
    EXPECT_EQ(-1, surface->textureSeq);
    EXPECT_EQ(0u, surface->texture);
    // The seam is a local object, so the global pointer to it must be cleared before it goes out
    // of scope.
    vx_gl_set(nullptr);
}

// [SECTION] Surface pixels

struct PremultiplyCase {
    // Bytes per pixel. Depths 2 and 4 end in an alpha byte; 1 and 3 have none and stay as they
    // are.
    int depth;
    std::vector<uint8_t> in, out;
};

TEST(SurfaceTest, StoredPixelsArePremultipliedByAlpha) {
    const PremultiplyCase cases[] = {
        {4, {200, 100, 51, 128}, {100, 50, 25, 128}},
        {2, {255, 51}, {51, 51}},
        {3, {200, 100, 50}, {200, 100, 50}},
        {1, {77}, {77}},
    };
    for (const PremultiplyCase& c : cases) {
        unsigned char* block = static_cast<unsigned char*>(malloc(c.in.size()));
        std::copy(c.in.begin(), c.in.end(), block);
        gxtkSurface* surface = new gxtkSurface();
        surface->SetData(block, 1, 1, c.depth);
        // Reads the block that was handed in, because SetData multiplies in place. With alpha 128,
        // 51 * 128 / 255 = 25.6 is stored as 25.
        EXPECT_EQ(c.out, std::vector<uint8_t>(block, block + c.depth)) << "depth " << c.depth;
    }
}

TEST_F(DeviceTest, WritePixelsStoresPremultipliedBytesAndUploadsTheRectangle) {
    gxtkSurface* surface = Surface(4, 3);
    Array<int> argb(12);
    // Alpha 128, red 255, green 64, blue 0. The surface stores them in the order red, green, blue,
    // alpha.
    for (int i = 0; i < 12; ++i) argb[i] = static_cast<int>(0x80FF4000u);
    seam.ResetCounts();

    device->WritePixels2(surface, argb, 0, 1, 4, 2, 0, 4);  // whole rows: one upload
    ASSERT_EQ(1u, seam.Uploads().size());
    EXPECT_EQ(2, seam.Uploads()[0].h);
    const unsigned char* p = surface->pixels + (1 * 4 + 0) * 4;
    EXPECT_EQ(128, p[0]);  // 255 * 128 / 255
    EXPECT_EQ(32, p[1]);   // 64 * 128 / 255, truncated
    EXPECT_EQ(0, p[2]);
    EXPECT_EQ(128, p[3]);
    EXPECT_EQ(0, surface->pixels[3]) << "row 0 untouched (transparent)";

    seam.ResetCounts();
    // Starts at array index 2 with a pitch of 4, so the third row reads indices 10 and 11, the
    // last of the 12.
    device->WritePixels2(surface, argb, 1, 0, 2, 3, 2, 4);  // part of each row: row by row
    ASSERT_EQ(3u, seam.Uploads().size());
    EXPECT_EQ(1, seam.Uploads()[2].h);
    EXPECT_EQ(2, seam.Uploads()[2].y);
}

TEST_F(DeviceTest, WritePixelsLeavesNonRgbaSurfacesAlone) {
    gxtkSurface* surface = new gxtkSurface();
    surface->SetData(static_cast<unsigned char*>(calloc(4, 3)), 2, 2, 3);
    Array<int> argb(4);
    // Opaque white, which would show as 255 in the first byte if it were written.
    argb[0] = -1;
    device->WritePixels2(surface, argb, 0, 0, 2, 2, 0, 2);
    EXPECT_EQ(0, surface->pixels[0]);
}

// The null seam fills each pixel with (GL row << 16) | GL column.
TEST_F(DeviceTest, ReadPixelsFlushesAndTurnsRowsTopDown) {
    device->DrawRect(0, 0, 1, 1);
    // One leading element for the offset, then two rows at a pitch of 3, each with two pixels and
    // one gap.
    Array<int> out(1 + 2 * 3);
    device->ReadPixels(out, 2, 3, 2, 2, 1, 3);
    EXPECT_EQ(1, seam.DrawCalls());
    // API rows 3 and 4 are GL rows 476 and 475.
    EXPECT_EQ((476 << 16) | 2, out[1]);
    // The top row comes first: API row 3 is GL row 480 - 1 - 3 = 476. The next row starts a pitch
    // later, at index 1 + 3 = 4.
    EXPECT_EQ((476 << 16) | 3, out[2]);
    EXPECT_EQ((475 << 16) | 2, out[4]);
    EXPECT_EQ(0, out[0]);
    EXPECT_EQ(0, out[3]) << "pitch gap untouched";
}

}  // namespace
