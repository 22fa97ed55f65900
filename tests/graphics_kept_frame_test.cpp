// Kept frames of the render device (what to draw is the frame keeper's decision, tested on its
// own): a frame that starts with a clear is stored and drawn at EndRender, whole when the window
// may not show the frame before or the host presents whole frames only, else cleared and drawn
// again only in the rectangles where it changed, scissored, and not at all when unchanged; the
// frames that fall back to drawing directly; the blend and scissor state left for the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "graphics/device.h"
#include "graphics/glseam.h"
#include "host/headless.h"
#include "host/host.h"

namespace {

using ::testing::PrintToString;
using GlBox = std::array<int, 4>;  // x, y from the bottom, width, height

// The null seam, also logging what reached the window in order ('c' clear, 'd' draw, 'u' texture
// upload, 'r' read) and the scissor each clear ran under.
class LoggingSeam : public NullGlSeam {
public:
    struct ClearCall {
        bool scissored;
        GlBox box;
    };
    std::string log;
    std::vector<ClearCall> clears;

    void Forget() {
        ResetCounts();
        log.clear();
        clears.clear();
    }
    void Clear(GLbitfield mask) override {
        const int* box = ScissorBox();
        clears.push_back({IsEnabled(GL_SCISSOR_TEST), {box[0], box[1], box[2], box[3]}});
        log += 'c';
        NullGlSeam::Clear(mask);
    }
    void DrawArrays(GLenum mode, GLint first, GLsizei count) override {
        log += 'd';
        NullGlSeam::DrawArrays(mode, first, count);
    }
    void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) override {
        log += 'd';
        NullGlSeam::DrawElements(mode, count, type, indices);
    }
    void TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h,
                       GLenum format, GLenum type, const void* data) override {
        log += 'u';
        NullGlSeam::TexSubImage2D(target, level, x, y, w, h, format, type, data);
    }
    void ReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type,
                    void* data) override {
        log += 'r';
        NullGlSeam::ReadPixels(x, y, w, h, format, type, data);
    }
};

// A rectangle the game draws: device pixels, red channel, blend mode.
struct Prim {
    float x, y, w, h;
    int red = 255;
    bool additive = false;
};

bool operator==(const Prim& p, const Prim& q) {
    return p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h && p.red == q.red &&
           p.additive == q.additive;
}

std::ostream& operator<<(std::ostream& out, const Prim& p) {
    return out << "(" << p.x << ", " << p.y << ", " << p.w << " x " << p.h << " red " << p.red
               << (p.additive ? " additive)" : ")");
}

constexpr int T = gxtkDamageGrid::TILE;
constexpr int WIDTH = 640, HEIGHT = 480;  // the headless window

// A 10 x 10 rectangle in the middle of tile (column, row), at least 11 pixels from its edges.
Prim At(int column, int row, int red = 255, bool additive = false) {
    return {column * T + 11.0f, row * T + 11.0f, 10, 10, red, additive};
}

const Prim BACKGROUND = {0, 0, WIDTH, HEIGHT, 40};

GlBox BoxOf(const gxtkRect& r) {
    return {r.x, HEIGHT - r.y - r.h, r.w, r.h};
}

bool Overlaps(const Prim& p, const gxtkRect& r) {
    return p.x < r.x + r.w && p.x + p.w > r.x && p.y < r.y + r.h && p.y + p.h > r.y;
}

bool TileDrawn(const std::vector<gxtkRect>& rects, std::pair<int, int> tile) {
    const int x = tile.first * T + 16, y = tile.second * T + 16;
    return std::any_of(rects.begin(), rects.end(), [&](const gxtkRect& r) {
        return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
    });
}

// The rectangles a recorded quad draw drew, in order.
std::vector<Prim> QuadsOf(const NullDraw& draw) {
    std::vector<Prim> quads;
    for (size_t v = 0; v + 3 < draw.vertices.size(); v += 4) {
        const NullVertex& p = draw.vertices[v];
        const NullVertex& q = draw.vertices[v + 2];
        quads.push_back({p.x, p.y, q.x - p.x, q.y - p.y, p.rgba[0],
                         draw.blendDst == static_cast<GLenum>(GL_ONE)});
    }
    return quads;
}

class KeptFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform.opened = true;
        platform.presentsRegions = true;
        seam.SetRecording(true);
        vx_gl_set(&seam);
        glfwGraphicsSeq = 1;
        device = new gxtkGraphics(&host);
    }
    void TearDown() override {
        vx_gl_set(nullptr);
        glfwGraphicsSeq = 0;
    }

    void DrawPrims(const std::vector<Prim>& prims) {
        for (const Prim& p : prims) {
            device->SetBlend(p.additive ? GRAPHICS_BLEND_ADDITIVE : GRAPHICS_BLEND_ALPHA);
            device->SetColor(static_cast<float>(p.red), 255, 255);
            device->SetAlpha(1);
            device->DrawRect(p.x, p.y, p.w, p.h);
        }
    }

    // One whole frame: a clear, the rectangles, EndRender. The seam records only this frame.
    void DrawFrame(const std::vector<Prim>& prims, float clearRed = 0) {
        seam.Forget();
        device->BeginRender();
        device->Cls(clearRed, 0, 0);
        DrawPrims(prims);
        device->EndRender();
    }

    std::vector<gxtkRect> WholeDevice() const {
        return {gxtkRect{0, 0, device->Width(), device->Height()}};
    }

    std::vector<Prim> AllDrawn() const {
        std::vector<Prim> drawn;
        for (const NullDraw& draw : seam.Draws()) {
            std::vector<Prim> quads = QuadsOf(draw);
            drawn.insert(drawn.end(), quads.begin(), quads.end());
        }
        return drawn;
    }

    // The frame was drawn whole and unscissored: one clear, then every rectangle in order.
    void ExpectDrawnWhole(const std::vector<Prim>& prims, const std::string& context) {
        EXPECT_TRUE(device->FrameDrawn()) << context;
        EXPECT_EQ(WholeDevice(), device->DrawnRects()) << context;
        ASSERT_EQ(1u, seam.clears.size()) << context;
        EXPECT_FALSE(seam.clears[0].scissored) << context;
        EXPECT_EQ('c', seam.log[0]) << context;
        for (const NullDraw& draw : seam.Draws()) EXPECT_FALSE(draw.scissored) << context;
        EXPECT_EQ(prims, AllDrawn()) << context;
    }

    // The frame was drawn only in DrawnRects: one clear scissored to each, and in each exactly
    // the frame's rectangles that overlap it, in order, scissored to it.
    void ExpectDrawnInRects(const std::vector<Prim>& prims, const std::string& context) {
        const std::vector<gxtkRect>& rects = device->DrawnRects();
        EXPECT_TRUE(device->FrameDrawn()) << context;
        ASSERT_FALSE(rects.empty()) << context;
        EXPECT_NE(WholeDevice(), rects) << context;

        std::vector<GlBox> rectBoxes, clearBoxes;
        for (const gxtkRect& r : rects) rectBoxes.push_back(BoxOf(r));
        for (const LoggingSeam::ClearCall& clear : seam.clears) {
            EXPECT_TRUE(clear.scissored) << context;
            clearBoxes.push_back(clear.box);
        }
        std::sort(rectBoxes.begin(), rectBoxes.end());
        std::sort(clearBoxes.begin(), clearBoxes.end());
        EXPECT_EQ(rectBoxes, clearBoxes) << context;

        size_t attributed = 0;
        for (const gxtkRect& r : rects) {
            std::vector<Prim> expected, drawn;
            for (const Prim& p : prims)
                if (Overlaps(p, r)) expected.push_back(p);
            for (const NullDraw& draw : seam.Draws()) {
                if (!draw.scissored || GlBox{draw.scissor[0], draw.scissor[1], draw.scissor[2],
                                             draw.scissor[3]} != BoxOf(r))
                    continue;
                ++attributed;
                std::vector<Prim> quads = QuadsOf(draw);
                drawn.insert(drawn.end(), quads.begin(), quads.end());
            }
            EXPECT_EQ(expected, drawn)
                << context << ": in {" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
        }
        EXPECT_EQ(seam.Draws().size(), attributed) << context << ": a draw outside every rectangle";
    }

    HeadlessPlatform platform;
    LoggingSeam seam;
    VxGlfwGame host{&platform};
    gxtkGraphics* device = nullptr;
};

// [SECTION] Drawing whole and drawing nothing

TEST_F(KeptFrameTest, FirstFrameIsKeptUntilEndRenderThenDrawnWhole) {
    const std::vector<Prim> frame = {At(1, 1), At(2, 1, 255, true), At(6, 5)};
    seam.Forget();
    device->BeginRender();
    device->Cls(0, 0, 0);
    DrawPrims(frame);  // the blend changes flush batches
    device->Flush();
    EXPECT_EQ("", seam.log) << "a kept frame draws nothing before EndRender";
    device->EndRender();
    ExpectDrawnWhole(frame, "first frame");
}

TEST_F(KeptFrameTest, TheSameFrameAgainDrawsNothing) {
    const std::vector<Prim> frame = {BACKGROUND, At(1, 1), At(2, 1, 255, true)};
    DrawFrame(frame);
    DrawFrame(frame);
    EXPECT_EQ("", seam.log);
    EXPECT_FALSE(device->FrameDrawn());
    EXPECT_TRUE(device->DrawnRects().empty());
}

TEST_F(KeptFrameTest, WhenTheWindowMayNotShowTheFrameBeforeItIsDrawnWhole) {
    const std::vector<Prim> frame = {BACKGROUND, At(1, 1)};
    struct Case {
        const char* name;
        std::function<void()> change;
        float clearRed;
    };
    const Case cases[] = {
        {"another clear colour", [] {}, 1},
        {"window damage", [&] { device->Damage(); }, 0},
        {"a new context", [] { ++glfwGraphicsSeq; }, 0},
        {"another window size", [&] { platform.width = 800; }, 0},
    };
    for (const Case& c : cases) {
        platform.width = WIDTH;
        DrawFrame(frame);
        DrawFrame(frame);
        ASSERT_EQ("", seam.log) << c.name;
        c.change();
        DrawFrame(frame, c.clearRed);
        ExpectDrawnWhole(frame, c.name);
    }
}

// [SECTION] Drawing where the frame changed (which tiles change is the keeper's pairing, tested
// case by case in graphics_frame_keeper_test.cpp; here the device draws what it decided)

struct ChangeCase {
    const char* name;
    std::vector<Prim> before, after;
    std::vector<std::pair<int, int>> drawn, kept;  // tiles drawn again / left as they were
};

TEST_F(KeptFrameTest, AChangedFrameIsDrawnOnlyInTheRectanglesAroundItsChanges) {
    const ChangeCase cases[] = {
        {"moved", {At(1, 1), At(15, 12)}, {At(6, 1), At(15, 12)}, {{1, 1}, {6, 1}}, {{15, 12}}},
        {"moved over an unchanged background",
         {BACKGROUND, At(1, 1), At(15, 12)},
         {BACKGROUND, At(6, 1), At(15, 12)},
         {{1, 1}, {6, 1}},
         {{15, 12}, {9, 6}}},
        {"recoloured", {At(1, 1), At(9, 6)}, {At(1, 1, 0), At(9, 6)}, {{1, 1}}, {{9, 6}}},
    };
    for (const ChangeCase& c : cases) {
        DrawFrame(c.before);
        DrawFrame(c.after);
        ExpectDrawnInRects(c.after, c.name);
        for (const auto& tile : c.drawn)
            EXPECT_TRUE(TileDrawn(device->DrawnRects(), tile))
                << c.name << ": tile " << tile.first << ", " << tile.second;
        for (const auto& tile : c.kept)
            EXPECT_FALSE(TileDrawn(device->DrawnRects(), tile))
                << c.name << ": tile " << tile.first << ", " << tile.second;
    }
}

// The texture coordinates of an untextured rectangle are left over from whatever was in the
// vertex buffer; they must not make an unchanged rectangle look changed.
TEST_F(KeptFrameTest, LeftoverTextureCoordinatesDoNotMakeAnUntexturedRectangleChanged) {
    gxtkSurface* surface = device->CreateSurface(16, 16);
    for (int srcX : {0, 4}) {
        seam.Forget();
        device->BeginRender();
        device->Cls(0, 0, 0);
        device->SetColor(255, 255, 255);
        device->SetAlpha(1);
        device->DrawSurface2(surface, 500, 400, srcX, 0, 8, 8);
        device->DrawRect(43, 43, 10, 10);  // written over the image quad's vertices
        device->EndRender();
    }
    ASSERT_TRUE(device->FrameDrawn());
    EXPECT_TRUE(TileDrawn(device->DrawnRects(), {15, 12}));
    EXPECT_FALSE(TileDrawn(device->DrawnRects(), {1, 1}));
}

// A texture made that no frame draws changes nothing; one written changes what is drawn with it.
TEST_F(KeptFrameTest, AWrittenTextureIsRedrawnOnlyWhereTheFrameDrawsIt) {
    gxtkSurface* surface = device->CreateSurface(16, 16);
    auto frame = [&] {
        seam.Forget();
        device->BeginRender();
        device->Cls(0, 0, 0);
        device->SetColor(255, 255, 255);
        device->SetAlpha(1);
        device->DrawSurface2(surface, 500, 400, 0, 0, 8, 8);
        device->DrawRect(43, 43, 10, 10);
        device->EndRender();
    };
    frame();
    frame();
    ASSERT_FALSE(device->FrameDrawn());
    device->CreateSurface(8, 8);
    frame();
    EXPECT_FALSE(device->FrameDrawn()) << "a texture nothing draws";
    const int white = -1;
    surface->SetSubData(0, 0, 1, 1, &white, 1);
    frame();
    ASSERT_TRUE(device->FrameDrawn());
    EXPECT_TRUE(TileDrawn(device->DrawnRects(), {15, 12}));
    EXPECT_FALSE(TileDrawn(device->DrawnRects(), {1, 1}));
}

TEST_F(KeptFrameTest, ScissoredBatchesAreDrawnWithinTheirScissorAndTheGameStateIsRestored) {
    // The game's own scissor (from x = 40) cuts the damaged rectangle (tiles 1 and 2 of row 1):
    // its batch is drawn within both.
    const GlBox cut = {40, HEIGHT - 64, 56, 24};
    for (bool scissorAtEnd : {true, false}) {
        for (int moved : {1, 2}) {
            seam.Forget();
            device->BeginRender();
            device->SetScissor(0, 0, WIDTH, HEIGHT);
            device->Cls(0, 0, 0);
            DrawPrims({At(moved, 1)});
            device->SetScissor(40, 40, 100, 100);
            DrawPrims({{40, 40, 50, 50}});
            if (!scissorAtEnd) device->SetScissor(0, 0, WIDTH, HEIGHT);
            DrawPrims({At(0, 10, 255, scissorAtEnd)});
            device->EndRender();
        }
        const std::string context = scissorAtEnd ? "scissor on at the end" : "scissor off";
        ASSERT_FALSE(device->DrawnRects().empty()) << context;
        EXPECT_FALSE(TileDrawn(device->DrawnRects(), {0, 10})) << context;
        bool drawnCut = false;
        for (const NullDraw& draw : seam.Draws()) {
            const GlBox box = {draw.scissor[0], draw.scissor[1], draw.scissor[2], draw.scissor[3]};
            drawnCut |= draw.scissored && box == cut;
        }
        EXPECT_TRUE(drawnCut) << context;

        EXPECT_EQ(scissorAtEnd, seam.IsEnabled(GL_SCISSOR_TEST)) << context;
        if (scissorAtEnd) {
            const int* box = seam.ScissorBox();
            EXPECT_EQ((GlBox{40, HEIGHT - 140, 100, 100}), (GlBox{box[0], box[1], box[2], box[3]}));
        }
        EXPECT_EQ(static_cast<GLenum>(GL_ONE), seam.BlendSrc()) << context;
        EXPECT_EQ(static_cast<GLenum>(scissorAtEnd ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA),
                  seam.BlendDst())
            << context;
    }
}

// [SECTION] Falling back to drawing directly

TEST_F(KeptFrameTest, AFrameThatDoesNotStartWithAClearIsDrawnDirectlyAndTheNextKeptOneWhole) {
    const std::vector<Prim> frame = {BACKGROUND, At(1, 1)};
    DrawFrame(frame);
    seam.Forget();
    device->BeginRender();
    DrawPrims({At(3, 3)});
    device->SetBlend(GRAPHICS_BLEND_ADDITIVE);
    EXPECT_EQ("d", seam.log) << "drawn when flushed";
    device->Cls(0, 0, 0);
    device->EndRender();
    EXPECT_EQ("dc", seam.log);
    EXPECT_EQ(WholeDevice(), device->DrawnRects());
    EXPECT_TRUE(device->FrameDrawn());

    DrawFrame(frame);
    ExpectDrawnWhole(frame, "after a direct frame");
}

// A second clear, ReadPixels or WritePixels2 while keeping: what was kept is drawn whole first,
// the rest of the frame directly, and the next kept frame whole.
TEST_F(KeptFrameTest, InterruptingAKeptFrameDrawsWhatWasKeptFirst) {
    gxtkSurface* surface = device->CreateSurface(4, 4);
    Array<int> pixels(16);
    struct Case {
        const char* name;
        std::function<void()> interrupt;
        char event;
    };
    const Case cases[] = {
        {"second clear", [&] { device->Cls(0, 0, 0); }, 'c'},
        {"ReadPixels", [&] { device->ReadPixels(pixels, 0, 0, 4, 4, 0, 4); }, 'r'},
        {"WritePixels2", [&] { device->WritePixels2(surface, pixels, 0, 0, 4, 4, 0, 4); }, 'u'},
    };
    const std::vector<Prim> frame = {At(1, 1), At(2, 1, 255, true)};
    for (const Case& c : cases) {
        DrawFrame(frame);
        seam.Forget();
        device->BeginRender();
        device->Cls(0, 0, 0);
        DrawPrims({frame[0]});
        device->Flush();
        c.interrupt();
        DrawPrims({frame[1]});
        device->EndRender();
        EXPECT_EQ(std::string("cd") + c.event + "d", seam.log) << c.name;
        EXPECT_EQ(frame, AllDrawn()) << c.name;
        for (const NullDraw& draw : seam.Draws()) EXPECT_FALSE(draw.scissored) << c.name;
        for (const auto& clear : seam.clears) EXPECT_FALSE(clear.scissored) << c.name;
        EXPECT_EQ(WholeDevice(), device->DrawnRects()) << c.name;

        DrawFrame(frame);
        ExpectDrawnWhole(frame, std::string("after ") + c.name);
    }
}

// Between two frames nothing is being drawn: reading or writing pixels must not draw a kept
// frame into the back buffer (the one left in the keeping slot is the frame before the last).
TEST_F(KeptFrameTest, PixelsReadOrWrittenBetweenFramesDrawNothing) {
    gxtkSurface* surface = device->CreateSurface(4, 4);
    Array<int> pixels(16);
    const std::function<void()> calls[] = {
        [&] { device->ReadPixels(pixels, 0, 0, 4, 4, 0, 4); },
        [&] { device->WritePixels2(surface, pixels, 0, 0, 4, 4, 0, 4); },
    };
    for (const auto& call : calls) {
        DrawFrame({At(1, 1)});
        DrawFrame({At(6, 1)});
        seam.Forget();
        call();
        EXPECT_EQ(0, seam.DrawCalls()) << seam.log << ", drew " << PrintToString(AllDrawn());
        EXPECT_TRUE(seam.clears.empty()) << seam.log;
    }
}

// A host that swaps whole frames still gets nothing for a frame the window shows already.
TEST_F(KeptFrameTest, WithoutAKeptBackBufferAChangedFrameIsDrawnWholeAndTheSameOneNotAtAll) {
    platform.presentsRegions = false;
    const std::vector<Prim> frame = {BACKGROUND, At(1, 1), At(2, 1, 255, true)};
    const std::vector<Prim> moved = {BACKGROUND, At(6, 1), At(2, 1, 255, true)};
    DrawFrame(frame);
    ExpectDrawnWhole(frame, "first frame");
    DrawFrame(frame);
    EXPECT_EQ("", seam.log);
    EXPECT_FALSE(device->FrameDrawn());
    DrawFrame(moved);
    ExpectDrawnWhole(moved, "moved");
}

}  // namespace
