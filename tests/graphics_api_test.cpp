// The graphics API over the real device and the null GL seam: images cut into frames and their
// flags, loading through the host, PNG decoding limits, the default font, transform composition,
// the matrix stack, the lazy transform hand-over and the per-frame state reset.
#include <gtest/gtest.h>
#include <stdio.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/glseam.h"
#include "graphics/graphics.h"
#include "graphics/image_decode.h"
#include "host/headless.h"
#include "tests/graphics_test_support.h"

namespace {

// The real device, counting the state calls that the API's laziness is about.
class SpyDevice : public gxtkGraphics {
public:
    using gxtkGraphics::gxtkGraphics;
    // Both counters count calls that arrive at the device, not calls to the API, so the difference
    // shows what the API held back.
    int setMatrixCalls = 0;
    int setColorCalls = 0;
    // The x, y, width and height of the latest DrawOval call.
    std::vector<float> lastOval;

    // Counts and then forwards, so the real device still transforms the vertices that the tests
    // read back.
    void SetMatrix(float a, float b, float c, float d, float tx, float ty) override {
        ++setMatrixCalls;
        gxtkGraphics::SetMatrix(a, b, c, d, tx, ty);
    }
    void SetColor(float r, float g, float b) override {
        ++setColorCalls;
        gxtkGraphics::SetColor(r, g, b);
    }
    void DrawOval(float x, float y, float w, float h) override {
        lastOval = {x, y, w, h};
        gxtkGraphics::DrawOval(x, y, w, h);
    }
};

// Pixel callback for WritePng: 255 for each component, alpha included, gives solid white whatever
// the position.
uint8_t Opaque(int, int, int) {
    return 255;
}

// A started 640 x 480 game: device set, context fresh, data folder = a scratch directory.
class ApiTest : public SeamTest {
protected:
    // The base class sets up first, then the graphics module, and the device is attached last. The
    // tests never delete the device: it is a collected object that the graphics module keeps
    // reachable.
    void SetUp() override {
        SeamTest::SetUp();
        vx_graphics_Init();
        device = new SpyDevice(&host);
        vx_graphics_SetGraphicsDevice(device);
    }
    void TearDown() override {
        // Closes the API frame that most tests leave open, before the base class takes its part
        // down.
        vx_graphics_EndRender();
        SeamTest::TearDown();
    }

    // Opens a frame as the host's render path does; counters start from zero inside it.
    void BeginFrame() {
        // The device's frame opens before the API's, since the API sends its starting state to the
        // device. Counters are cleared last so that those start-up calls don't show in a test's
        // numbers.
        device->BeginRender();
        vx_graphics_BeginRender(640, 480);
        device->setMatrixCalls = 0;
        device->setColorCalls = 0;
        seam.ResetCounts();
    }
    // The vertices of the one draw call made by EndRender.
    std::vector<NullVertex> FlushedVertices() {
        // Ending the device's frame flushes the batch, so call this once per BeginFrame.
        // Everything drawn must fit in one draw call, which lets callers index the quads in
        // drawing order. The check is an EXPECT because ASSERT can't be used in a function that
        // returns a value.
        device->EndRender();
        EXPECT_EQ(1, seam.DrawCalls());
        return seam.Draws().empty() ? std::vector<NullVertex>() : seam.Draws().back().vertices;
    }
    std::string Png(const std::string& name, int w, int h) {
        // Writes into the folder the host serves as its data folder, so tests can load the image
        // by its bare name.
        return WritePng(dir, name, w, h, 4, Opaque);
    }

    // Must stay above host: members are initialised in declaration order, and host takes
    // dir.Path().
    ScratchDir dir;
    DataDirHost host{&platform, dir.Path()};
    SpyDevice* device = nullptr;
};

// Runs `body` in a child process and returns its standard output; the child's status goes to
// `status` (255 after a runtime error).
std::string RunExpectingExit(const std::function<void()>& body, int* status) {
    // A runtime error ends the process, so the body runs in a child and the test process survives
    // to inspect the result.
    VxHeadlessGame::ChildResult result = VxHeadlessGame::RunInChild([&] {
        if (!freopen("/dev/null", "r", stdin)) return;  // the debugger prompt reads no commands
        body();
    });
    *status = result.status;
    return result.output;
}

// [SECTION] Images

TEST_F(ApiTest, LoadImageWithPadXSlicesAndTrimsEachFrame) {
    // 960 pixels over 96 frames makes cells 10 wide. m_PadX drops one column on each side, so
    // frame i starts at 10 * i + 1 (951 for frame 95) and is 8 wide; the height stays 12.
    Png("strip.png", 960, 12);
    c_Image* image = vx_graphics_LoadImage("strip.png", 96, c_Image::m_PadX);
    ASSERT_NE(nullptr, image);
    ASSERT_EQ(96, image->m_frames.Length());
    EXPECT_EQ(1, image->m_frames[0]->m_x);
    EXPECT_EQ(11, image->m_frames[1]->m_x);
    EXPECT_EQ(951, image->m_frames[95]->m_x);
    EXPECT_EQ(0, image->m_frames[95]->m_y);
    EXPECT_EQ(8, image->m_width);
    EXPECT_EQ(12, image->m_height);
    EXPECT_EQ(c_Image::m_PadX, image->m_flags);
}

TEST_F(ApiTest, CenterHandleOnASingleFrameDrawsTheWholeSurfaceAboutItsCentre) {
    Png("logo.png", 64, 32);
    c_Image* image = vx_graphics_LoadImage("logo.png", 1, c_Image::m_CenterHandle);
    ASSERT_NE(nullptr, image);
    EXPECT_FLOAT_EQ(32, image->m_handleX);
    EXPECT_FLOAT_EQ(16, image->m_handleY);
    // Setting the handle uses up the centre flag. What remains is m_WholeSurface, because the
    // single frame covers the whole surface.
    EXPECT_EQ(c_Image::m_WholeSurface, image->m_flags);

    BeginFrame();
    // The handle (32, 16) lands on (100, 100), so the quad runs from (68, 84) to (132, 116).
    // Vertices 0 and 2 are opposite corners, enough to fix the rectangle.
    vx_graphics_DrawImage(image, 100, 100, 0);
    std::vector<NullVertex> v = FlushedVertices();
    ASSERT_EQ(4u, v.size());
    EXPECT_FLOAT_EQ(68, v[0].x);
    EXPECT_FLOAT_EQ(84, v[0].y);
    EXPECT_FLOAT_EQ(132, v[2].x);
    EXPECT_FLOAT_EQ(116, v[2].y);
    EXPECT_FLOAT_EQ(1, v[2].u);
    EXPECT_EQ(image->m_surface->texture, seam.Draws()[0].texture);
}

TEST_F(ApiTest, LoadImage2ReadsCellsLeftToRightThenTopToBottom) {
    Png("cells.png", 64, 96);
    // The sheet holds 2 columns by 3 rows, so frame 2 wraps to the second row and frame 4 sits at
    // (0, 64). Five of the six cells are asked for, which shows that a sheet need not be used up.
    c_Image* image = vx_graphics_LoadImage2("cells.png", 32, 32, 5, 0);
    ASSERT_NE(nullptr, image);
    const int expected[5][2] = {{0, 0}, {32, 0}, {0, 32}, {32, 32}, {0, 64}};
    ASSERT_EQ(5, image->m_frames.Length());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(expected[i][0], image->m_frames[i]->m_x) << "frame " << i;
        EXPECT_EQ(expected[i][1], image->m_frames[i]->m_y) << "frame " << i;
    }
}

TEST_F(ApiTest, FrameErrorsEndTheProgramWithTheirMessage) {
    Png("cells.png", 64, 96);
    struct Case {
        const char* message;
        std::function<void()> body;
    };
    // The 64 x 96 sheet has room for six 32 x 32 cells, so the seventh falls outside. In the
    // second case LoadImage has already initialised the image, and calling p_Init again is refused
    // even with the same surface.
    const Case cases[] = {
        {"Image frame outside surface", [] { vx_graphics_LoadImage2("cells.png", 32, 32, 7, 0); }},
        {"Image already initialized",
         [] {
             c_Image* image = vx_graphics_LoadImage("cells.png", 1, 0);
             image->p_Init(image->m_surface, 1, 0);
         }},
    };
    for (const Case& c : cases) {
        int status = 0;
        std::string output = RunExpectingExit(c.body, &status);
        EXPECT_EQ(255, status) << c.message;
        // The message is searched for within the output, so other text printed by the child
        // doesn't matter.
        EXPECT_NE(std::string::npos,
                  output.find(std::string("Vantor Runtime Error : ") + c.message))
            << output;
    }
}

TEST_F(ApiTest, UnloadableFilesGiveNullImages) {
    // A readable file with a PNG name but no image data. Like a missing file, it must give null
    // rather than end the program, through both load calls.
    FILE* text = fopen(dir.File("notes.png").c_str(), "wb");
    fputs("not a picture", text);
    fclose(text);
    EXPECT_EQ(nullptr, vx_graphics_LoadImage("missing.png", 1, 0));
    EXPECT_EQ(nullptr, vx_graphics_LoadImage("notes.png", 1, 0));
    EXPECT_EQ(nullptr, vx_graphics_LoadImage2("notes.png", 8, 8, 1, 0));
}

TEST_F(ApiTest, CreateImageMakesFramesSideBySideOnATexturedRgbaSurface) {
    // Three frames of 16 pixels make a surface 48 wide, with frame 2 at x = 32.
    c_Image* image = vx_graphics_CreateImage(16, 8, 3, 0);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(48, image->m_surface->width);
    EXPECT_EQ(8, image->m_surface->height);
    EXPECT_EQ(GL_RGBA, image->m_surface->format);
    // The surface carries the current sequence number, so its texture belongs to the present GL
    // context before anything is drawn.
    EXPECT_EQ(glfwGraphicsSeq, image->m_surface->textureSeq);
    EXPECT_EQ(32, image->m_frames[2]->m_x);
    EXPECT_EQ(16, image->m_width);
}

TEST_F(ApiTest, DrawPoly2ReadsTexelsRelativeToTheFrame) {
    Png("cells.png", 64, 96);
    c_Image* image = vx_graphics_LoadImage2("cells.png", 32, 32, 4, 0);
    BeginFrame();
    Array<float> xyuv(12);
    // Three vertices of x, y, u, v, with u and v in texels. The triangle is 10 across on screen
    // but 8 in texels, so a mix-up of the two would change the result.
    const float tri[12] = {0, 0, 0, 0, 10, 0, 8, 0, 10, 10, 8, 8};
    for (int i = 0; i < 12; ++i) xyuv[i] = tri[i];
    vx_graphics_DrawPoly2(xyuv, image, 3);  // frame 3 is at (32, 32)
    std::vector<NullVertex> v = FlushedVertices();
    ASSERT_EQ(3u, v.size());
    EXPECT_FLOAT_EQ(32.0f / 64, v[0].u);
    // Texel 8 inside the frame is 32 + 8 = 40 on the sheet; dividing by the sheet's 64 x 96 size
    // gives the texture coordinates.
    EXPECT_FLOAT_EQ(40.0f / 64, v[2].u);
    EXPECT_FLOAT_EQ(40.0f / 96, v[2].v);
}

// Everything the drawing state reaches must be marked; an image nobody holds must go.
TEST_F(ApiTest, CollectionsKeepWhatTheDrawingStateReaches) {
    gc_mark();  // queue the registered globals, as start-up does
    Png("strip.png", 960, 12);
    c_Image* font = vx_graphics_LoadImage("strip.png", 96, c_Image::m_PadX);
    ASSERT_NE(nullptr, font);
    vx_graphics_SetFont(font, 32);
    BeginFrame();
    // The first array holds 32 transforms, so 40 pushes replace it. The collector has to find the
    // new array through the context.
    for (int i = 0; i < 40; ++i) vx_graphics_PushMatrix();  // the stack grows to a new array
    vx_graphics_DrawImage(font, 0, 0, 95);                  // pending batch holds the surface
    // Held by nothing but local pointers, which don't keep an object alive for the collector.
    c_Image* orphan = vx_graphics_CreateImage(4, 4, 1, 0);
    // Fetched before the collection, because the image must not be dereferenced once it has been
    // collected. Afterwards both pointers serve merely as arguments to gc_is_live.
    gxtkSurface* orphanSurface = orphan->m_surface;

    // The stress setting is shared by the whole process, so the old value is put back for the
    // tests that follow.
    bool stress = gc_stress();
    gc_set_stress(true);  // each step finishes a whole cycle
    gc_collect_step(nullptr);
    gc_collect_step(nullptr);
    gc_set_stress(stress);

    c_GraphicsContext* g = vx_graphics_context;
    EXPECT_TRUE(gc_is_live(g));
    EXPECT_TRUE(gc_is_live(g->m_matrixStack.rep));
    EXPECT_TRUE(gc_is_live(font));
    EXPECT_TRUE(gc_is_live(font->m_surface));
    EXPECT_TRUE(gc_is_live(font->m_frames.rep));
    EXPECT_TRUE(gc_is_live(font->m_frames[95]));
    EXPECT_TRUE(gc_is_live(device));
    EXPECT_FALSE(gc_is_live(orphan));
    EXPECT_FALSE(gc_is_live(orphanSurface));
    // One quad of four vertices: the batch made before the collection is intact and still draws.
    EXPECT_EQ(1, FlushedVertices().size() / 4) << "the pending quad still draws";
}

// [SECTION] Decoding

// A PNG signature and header chunk announcing w x h RGBA pixels, with no pixel data.
void WritePngHeaderOnly(const std::string& path, uint32_t w, uint32_t h) {
    const unsigned char head[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
                                  0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // PNG stores sizes with the high byte first. The file ends after this header chunk, so a
    // decoder that accepts the size still finds no pixels to read.
    const unsigned char size[] = {
        static_cast<unsigned char>(w >> 24), static_cast<unsigned char>(w >> 16),
        static_cast<unsigned char>(w >> 8),  static_cast<unsigned char>(w),
        static_cast<unsigned char>(h >> 24), static_cast<unsigned char>(h >> 16),
        static_cast<unsigned char>(h >> 8),  static_cast<unsigned char>(h)};
    const unsigned char rest[] = {8, 6, 0, 0, 0, 0, 0, 0, 0};  // depth, RGBA, 3 zeros, CRC
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(head, 1, sizeof head, f);
    fwrite(size, 1, sizeof size, f);
    fwrite(rest, 1, sizeof rest, f);
    fclose(f);
}

// The caller owns the returned buffer and releases it with free. A file that won't open also gives
// null, and then w, h and depth keep their values.
unsigned char* Decode(const std::string& path, int* w, int* h, int* depth) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    unsigned char* pixels = vx_decode_image(f, w, h, depth);
    fclose(f);
    return pixels;
}

TEST(DecodeTest, KeepsTheFilesOwnComponentsAndCountsTheBytes) {
    ScratchDir dir;
    for (int components = 1; components <= 4; ++components) {
        std::string path = WritePng(dir, "c.png", 3, 2, components,
                                    [](int x, int y, int c) { return x * 10 + y * 100 + c; });
        // The counter is global and other work adds to it, so the test compares the difference. It
        // must grow by 6 bytes for one component and by 24 for four.
        int before = gc_ext_new_bytes;
        int w = 0, h = 0, depth = 0;
        unsigned char* pixels = Decode(path, &w, &h, &depth);
        ASSERT_NE(nullptr, pixels);
        EXPECT_EQ(3, w);
        EXPECT_EQ(2, h);
        EXPECT_EQ(components, depth);
        EXPECT_EQ(3 * 2 * components, gc_ext_new_bytes - before);
        // Pixel (2, 1) is number 1 * 3 + 2 = 5. With four components its last byte is at 5 * 4 + 3
        // = 23, the end of the buffer, and holds 123. A wrong row length or component count would
        // miss it.
        EXPECT_EQ(120 + components - 1, pixels[(1 * 3 + 2) * depth + depth - 1]);  // (2, 1)
        free(pixels);
    }
}

TEST(DecodeTest, RefusesOversizedTruncatedAndForeignFiles) {
    ScratchDir dir;
    // The first two announce too much: 81 million pixels, then 70 million in a single column, so
    // one modest side doesn't excuse the other. The 16 x 16 file has an acceptable size but no
    // pixel data, and the last one isn't a PNG.
    WritePngHeaderOnly(dir.File("huge.png"), 9000, 9000);
    WritePngHeaderOnly(dir.File("long.png"), 1, 70000000);
    WritePngHeaderOnly(dir.File("empty.png"), 16, 16);
    FILE* jpeg = fopen(dir.File("photo.jpg").c_str(), "wb");
    const unsigned char jpegMagic[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0};
    fwrite(jpegMagic, 1, sizeof jpegMagic, jpeg);
    fclose(jpeg);
    for (const char* name : {"huge.png", "long.png", "empty.png", "photo.jpg"}) {
        int before = gc_ext_new_bytes;
        int w = -1, h = -1, depth = -1;
        EXPECT_EQ(nullptr, Decode(dir.File(name), &w, &h, &depth)) << name;
        // A refusal must leave the byte count alone, or the collector would account for memory
        // that no image holds.
        EXPECT_EQ(before, gc_ext_new_bytes) << name;
    }
    // A null file is turned away before the output pointers are used, so they may be null here
    // too.
    EXPECT_EQ(nullptr, vx_decode_image(nullptr, nullptr, nullptr, nullptr));
}

// [SECTION] Font

TEST_F(ApiTest, DefaultFontIsLoadedOnFirstNeedAndForcesCode32) {
    // The scratch folder has no font yet. The font stays null, but the first code still becomes 32
    // instead of the 99 passed in.
    vx_graphics_SetFont(nullptr, 99);
    EXPECT_EQ(nullptr, vx_graphics_context->m_font) << "no font file yet";
    EXPECT_EQ(32, vx_graphics_context->m_firstChar);

    Png("nexo_font.png", 960, 12);
    // The earlier failure isn't remembered: once the file exists, the same call loads it. The 40
    // is ignored, because the default font starts at code 32.
    vx_graphics_SetFont(nullptr, 40);
    c_Image* font = vx_graphics_context->m_font;
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(font, vx_graphics_context->m_defaultFont);
    EXPECT_EQ(32, vx_graphics_context->m_firstChar);
    EXPECT_EQ(96, font->m_frames.Length());
    EXPECT_EQ(8, font->m_width);

    c_Image* other = vx_graphics_CreateImage(8, 8, 1, 0);
    // A font supplied by the caller keeps the caller's first code.
    vx_graphics_SetFont(other, 48);
    EXPECT_EQ(other, vx_graphics_context->m_font);
    EXPECT_EQ(48, vx_graphics_context->m_firstChar);
}

// [SECTION] Transform and matrix stack

TEST_F(ApiTest, TransformsComposeInLocalSpace) {
    BeginFrame();
    // The later call applies to the point first: x = 1 is scaled to 2 and then moved to 12. The
    // opposite order would give 22. The rectangle has no size, so all its corners show the same
    // transformed point.
    vx_graphics_Translate(10, 0);
    vx_graphics_Scale(2, 2);
    vx_graphics_DrawRect(1, 1, 0, 0);
    EXPECT_FLOAT_EQ(12, FlushedVertices()[0].x);
    // Reads the draw already recorded, since FlushedVertices would end the device's frame a second
    // time.
    EXPECT_FLOAT_EQ(2, seam.Draws()[0].vertices[0].y);

    BeginFrame();
    // A quarter turn takes (1, 0) to (0, -1), which is counter-clockwise on a screen whose y
    // points down. The comparison has a tolerance because the cosine of 90 degrees isn't exactly 0
    // in floating point.
    vx_graphics_Rotate(90);
    vx_graphics_DrawRect(1, 0, 0, 0);
    std::vector<NullVertex> v = FlushedVertices();
    EXPECT_NEAR(0, v[0].x, 1e-6);
    EXPECT_NEAR(-1, v[0].y, 1e-6);
}

TEST_F(ApiTest, ThirtyThreeNestedPushesDoubleTheStackAndPopBack) {
    BeginFrame();
    c_GraphicsContext* g = vx_graphics_context;
    // 192 floats are 32 transforms of six values. The length is checked before each push, so it
    // still reads 192 ahead of the 33rd, and that push doubles it to 384.
    for (int i = 0; i < 33; ++i) {
        EXPECT_EQ(192, g->m_matrixStack.Length()) << "before push " << i + 1;
        vx_graphics_PushMatrix();
        vx_graphics_Translate(1, 0);
    }
    EXPECT_EQ(384, g->m_matrixStack.Length());
    EXPECT_FLOAT_EQ(33, g->m_tx);
    // Copying to the larger array must keep the saved transforms, or tx would not return from 33
    // to 0. m_transformed drops to 0 again because the restored matrix is the identity.
    for (int i = 0; i < 33; ++i) vx_graphics_PopMatrix();
    EXPECT_EQ(0, g->m_stackTop);
    EXPECT_FLOAT_EQ(0, g->m_tx);
    EXPECT_EQ(0, g->m_transformed);
    vx_graphics_PopMatrix();  // more pops than pushes leave the transform alone
    EXPECT_EQ(0, g->m_stackTop);
}

TEST_F(ApiTest, TransformReachesTheDeviceOnceAtTheNextDraw) {
    BeginFrame();
    vx_graphics_SetColor(10, 20, 30);
    vx_graphics_SetColor(40, 50, 60);
    // Colours go straight to the device, two calls for two settings, while transforms merely mark
    // the matrix as changed. The first DrawRect hands over the sum (5, 10), and the second finds
    // nothing new to send.
    for (int i = 0; i < 5; ++i) vx_graphics_Translate(1, 2);
    EXPECT_EQ(0, device->setMatrixCalls);
    vx_graphics_DrawRect(0, 0, 1, 1);
    vx_graphics_DrawRect(0, 0, 1, 1);
    EXPECT_EQ(2, device->setColorCalls);
    EXPECT_EQ(1, device->setMatrixCalls);
    std::vector<NullVertex> v = FlushedVertices();
    EXPECT_FLOAT_EQ(5, v[0].x);
    EXPECT_FLOAT_EQ(10, v[0].y);
}

TEST_F(ApiTest, DrawEllipseAsksForItsBoundingBox) {
    BeginFrame();
    // The arguments are centre and radii: 50 - 10 and 50 - 5 give the corner (40, 45), and
    // doubling the radii gives the size 20 x 10.
    vx_graphics_DrawEllipse(50, 50, 10, 5);
    EXPECT_EQ(std::vector<float>({40, 45, 20, 10}), device->lastOval);
}

// The handle lands on (x, y); the image turns and scales about it; the transform is restored.
TEST_F(ApiTest, DrawImage2TurnsAndScalesAboutTheHandle) {
    c_Image* image = vx_graphics_CreateImage(64, 32, 1, c_Image::m_CenterHandle);
    BeginFrame();
    // The handle is (32, 16). At scale 2 the corners lie 64 and 32 away from (100, 100), giving
    // (36, 68) and (164, 132).
    vx_graphics_DrawImage2(image, 100, 100, 0, 2, 2, 0);
    vx_graphics_DrawImage2(image, 100, 100, 90, 1, 1, 0);
    std::vector<NullVertex> v = FlushedVertices();
    // Both images share the surface and the batch: vertices 0 to 3 are the scaled one, 4 to 7 the
    // turned one.
    ASSERT_EQ(8u, v.size());
    EXPECT_FLOAT_EQ(36, v[0].x);
    EXPECT_FLOAT_EQ(68, v[0].y);
    EXPECT_FLOAT_EQ(164, v[2].x);
    EXPECT_FLOAT_EQ(132, v[2].y);
    // Turned a quarter counter-clockwise: the top-left corner (-32, -16) goes to (-16, +32).
    EXPECT_NEAR(84, v[4].x, 1e-4);
    EXPECT_NEAR(132, v[4].y, 1e-4);
    EXPECT_EQ(0, vx_graphics_context->m_stackTop);
    EXPECT_EQ(0, vx_graphics_context->m_transformed);
}

// [SECTION] Frame bracket

TEST_F(ApiTest, EveryFrameStartsFromTheSameStateExceptTheFont) {
    c_Image* font = vx_graphics_CreateImage(8, 8, 1, 0);
    vx_graphics_SetFont(font, 33);
    BeginFrame();
    // Changes each kind of state and leaves a push without its pop, so that anything BeginRender
    // fails to reset shows up in the second frame.
    vx_graphics_Translate(5, 5);
    vx_graphics_PushMatrix();
    vx_graphics_SetColor(1, 2, 3);
    vx_graphics_SetAlpha(0.25f);
    vx_graphics_SetBlend(GRAPHICS_BLEND_ADDITIVE);
    vx_graphics_SetScissor(10, 10, 20, 20);
    vx_graphics_EndRender();
    device->EndRender();

    BeginFrame();
    c_GraphicsContext* g = vx_graphics_context;
    EXPECT_EQ(0, g->m_stackTop);
    EXPECT_EQ(0, g->m_transformed);
    EXPECT_FLOAT_EQ(255, g->m_colorB);
    EXPECT_FLOAT_EQ(1, g->m_alpha);
    EXPECT_EQ(0, g->m_blend);
    EXPECT_FLOAT_EQ(640, g->m_scissorW);
    // A scissor that covers the whole 640 x 480 window is expressed by turning the GL test off.
    EXPECT_FALSE(seam.IsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA), seam.BlendDst());
    EXPECT_EQ(font, g->m_font);
    EXPECT_EQ(33, g->m_firstChar);
    // Nothing was drawn after Translate(5, 5), so that matrix was still pending when its frame
    // ended. If it leaked into this one, x would be 5.
    vx_graphics_DrawRect(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(0, FlushedVertices()[0].x) << "identity transform handed over";
}

TEST_F(ApiTest, OutsideAFrameStateIsKeptAndNothingIsDrawn) {
    vx_graphics_SetColor(1, 2, 3);
    vx_graphics_DrawRect(0, 0, 10, 10);
    vx_graphics_DrawImage2(vx_graphics_CreateImage(4, 4, 1, 0), 0, 0, 0, 1, 1, 0);
    // Flushes explicitly, so geometry wrongly queued outside a frame would show up as a draw call.
    // The colour is kept in the context for later but doesn't reach the device.
    device->Flush();
    EXPECT_EQ(0, seam.DrawCalls());
    EXPECT_FLOAT_EQ(3, vx_graphics_context->m_colorB);
    EXPECT_EQ(0, device->setColorCalls);
}

}  // namespace
