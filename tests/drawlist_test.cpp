// Draw list: record layout, the triangle order rule, the 2,499-record limit, draw-state setters,
// the screen fit and overscan mapping of the replay, and the replay itself through the GL seam.
#include <algorithm>
#include <functional>

#include "game/play_vars.h"
#include "game_fixture.h"
#include "graphics/glseam.h"
#include "graphics/graphics.h"

namespace {

class DrawListTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        app->p_CLS2D(0, 0, 0, 1);
    }
};

TEST_F(DrawListTest, ImageRecordCopiesTheDrawState) {
    app->p_SetCol(10, 20, 30, 0.5f);
    app->p_SetSize(2, 3);
    app->p_SetRot(45);
    app->p_DrawImg(5, 100, 200, 7);
    std::vector<DrawRecord> records = ReadRecords(app);
    ASSERT_EQ(1u, records.size());
    const DrawRecord& r = records[0];
    EXPECT_EQ(5, r.kind);
    EXPECT_EQ(100, r.x);
    EXPECT_EQ(200, r.y);
    EXPECT_EQ(-45, r.rot);  // stored negated for the graphics API
    EXPECT_EQ(2, r.sx);
    EXPECT_EQ(3, r.sy);
    EXPECT_EQ(7, r.frame);
    EXPECT_EQ(0.5f, r.alpha);
    EXPECT_EQ(10, r.red);
    EXPECT_EQ(20, r.green);
    EXPECT_EQ(30, r.blue);
    EXPECT_EQ(1, r.blend);
}

TEST_F(DrawListTest, ShapeRecordsUseTheirMarkersAndSlots) {
    app->p_Rect(1, 2, 3, 4);
    app->p_Oval(5, 6, 7, 8);
    app->p_Line(9, 10, 11, 12);
    std::vector<DrawRecord> r = ReadRecords(app);
    ASSERT_EQ(3u, r.size());
    EXPECT_EQ(-3717, r[0].kind);
    EXPECT_EQ(-3716, r[1].kind);
    EXPECT_EQ(-3715, r[2].kind);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(4 * i + 1, r[i].x);
        EXPECT_EQ(4 * i + 2, r[i].y);
        EXPECT_EQ(4 * i + 3, r[i].sx);
        EXPECT_EQ(4 * i + 4, r[i].sy);
        EXPECT_EQ(0, r[i].frame);
    }
}

TEST_F(DrawListTest, TriangleIsStoredReversedWhenAVertexLiesRightOfTheSecond) {
    struct Case {
        float in[6];
        float stored[6];
    };
    const Case cases[] = {
        {{0, 0, 10, 0, 5, 10}, {0, 0, 10, 0, 5, 10}},  // x1, x3 <= x2: as given
        {{10, 0, 0, 0, 5, 10}, {5, 10, 0, 0, 10, 0}},  // x1 > x2: reversed
        {{0, 0, 5, 10, 9, 1}, {9, 1, 5, 10, 0, 0}},    // x3 > x2: reversed
    };
    for (const Case& c : cases) {
        app->p_CLS2D();
        app->p_Tri(c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.in[5]);
        DrawRecord r = ReadRecords(app).at(0);
        EXPECT_EQ(-3714, r.kind);
        const float stored[6] = {r.x, r.y, r.rot, r.sx, r.sy, r.frame};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(c.stored[i], stored[i]) << "coordinate " << i;
    }
}

TEST_F(DrawListTest, ListHoldsAtMost2499Records) {
    for (int i = 0; i < 2500; ++i) app->p_DrawImg(1, i, 0, 0);
    EXPECT_EQ(37485, app->drawCount);
    EXPECT_EQ(2498, app->drawList[37470 + c_MyApp::DR_X]);  // the last record kept
    app->p_Text(0, 0, String("AB"), 0, 0, 0);
    EXPECT_EQ(37485, app->drawCount);
}

TEST_F(DrawListTest, OptionalArgumentMarkerKeepsOrFallsBack) {
    app->p_SetSize(2, -3717);
    EXPECT_EQ(2, app->drawScaleX);
    EXPECT_EQ(2, app->drawScaleY);
    app->p_Alpha(0.25f);
    app->p_SetCol(10, 20, 30, -3717);
    EXPECT_EQ(0.25f, app->drawAlpha);
    EXPECT_EQ(30, app->drawBlue);

    app->p_CLS2D(40, 50, 60, 0.5f);
    app->p_Rect(0, 0, 1, 1);
    app->p_SetSize(3);
    app->p_CLS2D(-3717, 0, 0, 0);  // keeps the background, still empties and resets
    EXPECT_EQ(40, app->bgRed);
    EXPECT_EQ(60, app->bgBlue);
    EXPECT_EQ(0.5f, app->bgAlpha);
    EXPECT_EQ(0, app->drawCount);
    EXPECT_EQ(1, app->drawScaleX);
    EXPECT_EQ(1, app->drawAlpha);
}

TEST_F(DrawListTest, InkPaletteScalesAndClamps) {
    struct Case {
        int colour;
        float brightness;
        float red, green, blue;
    };
    const Case cases[] = {
        {2, 1, 255, 127.5f, 25.5f},    // orange
        {9, 2, 255, 255, 255},         // clamped to 255
        {0, 1, 76.5f, 76.5f, 76.5f},   // 0 is grey
        {42, 1, 76.5f, 76.5f, 76.5f},  // unknown numbers are grey
        {5, -1, 0, 0, 0},              // clamped to 0
    };
    for (const Case& c : cases) {
        app->p_Alpha(0.3f);
        app->p_Ink(c.colour, c.brightness);
        EXPECT_NEAR(c.red, app->drawRed, 0.01) << c.colour;
        EXPECT_NEAR(c.green, app->drawGreen, 0.01) << c.colour;
        EXPECT_NEAR(c.blue, app->drawBlue, 0.01) << c.colour;
        EXPECT_EQ(0.3f, app->drawAlpha);  // the alpha is left alone
    }
}

TEST_F(DrawListTest, ScreenFitCoversTheDeviceWithNoBars) {
    struct Case {
        int width, height;
        float scale, layoutW, layoutH;
        int landscape;
    };
    const Case cases[] = {
        {640, 480, 1, 640, 480, 1},
        {1920, 1080, 3, 640, 360, 1},
        {1280, 1024, 2.1333333f, 600, 480, 1},
        {480, 640, 0.8888889f, 540, 720, 0},
        {768, 1024, 1.4222222f, 540, 720, 0},
    };
    for (const Case& c : cases) {
        host.SetDeviceSize(c.width, c.height);
        host.Render();
        EXPECT_NEAR(c.scale, app->screenScaleX, 1e-4) << c.width << "x" << c.height;
        EXPECT_EQ(app->screenScaleX, app->screenScaleY);
        EXPECT_NEAR(c.layoutW, vx_Game_jscrw, 1e-3) << c.width << "x" << c.height;
        EXPECT_NEAR(c.layoutH, vx_Game_jscrh, 1e-3) << c.width << "x" << c.height;
        EXPECT_EQ(c.landscape, app->landscape);
    }
}

// A level in play keeps the layout it started with through any window change: it is shown
// whole, as large as the window allows and centred, and the pointer maps back exactly. The next
// level, and the menu, use the covering fit again.
class LevelFitTest : public DrawListTest {
protected:
    void StartLevel() {
        LoadAll();
        app->m_Difficulty = 2;
        app->m_Mode = MODE_LOAD_GAME;
        host.Step();
        ASSERT_EQ(MODE_PLAY, app->m_Mode);
        for (int i = 0; i < 1000 && app->m_Vars[pv::BUILDING] == 1; ++i) host.Step();
        ASSERT_EQ(0, app->m_Vars[pv::BUILDING]);
    }
    // The window takes a new size; the loader runs out, then play runs one update on it.
    void ResizeAndPlay(int width, int height) {
        host.SetDeviceSize(width, height);
        LoadAll();
        host.Step();
        host.Render();
    }
    // Device pixel of a virtual point under the current fit.
    float MapX(float x) { return app->screenOriginX + x * app->screenScaleX; }
    float MapY(float y) { return app->screenOriginY + y * app->screenScaleY; }
    void ExpectFit(float scale, float originX, float originY, float layoutW, float layoutH) {
        EXPECT_NEAR(scale, app->screenScaleX, 1e-4);
        EXPECT_EQ(app->screenScaleX, app->screenScaleY);
        EXPECT_NEAR(originX, app->screenOriginX, 1e-3);
        EXPECT_NEAR(originY, app->screenOriginY, 1e-3);
        EXPECT_NEAR(layoutW, vx_Game_jscrw, 1e-3);
        EXPECT_NEAR(layoutH, vx_Game_jscrh, 1e-3);
    }
};

TEST_F(LevelFitTest, LevelInPlayIsShownWholeAndCentredInAnyWindow) {
    StartLevel();
    struct Case {
        int width, height;
        float scale, originX, originY;
    };
    const Case cases[] = {
        {1280, 720, 1.5f, 160, 0},    // wider: bars left and right
        {1920, 1080, 2.25f, 240, 0},  // the same shape, larger
        {480, 640, 0.75f, 0, 140},    // portrait: bars above and below
        {640, 480, 1, 0, 0},          // back to the window it started in
        {0, 0, 0, 0, 0},              // minimised: nothing to fit, the layout stays
    };
    float* v = app->m_Vars.Data();
    v[pv::PLAYER_Y] = 470;  // walked down to the bottom edge of the 480-high board
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        host.SetDeviceSize(c.width, c.height);
        host.Render();
        ExpectFit(c.scale, c.originX, c.originY, 640, 480);
        if (c.width == 0) continue;
        host.MouseMove(MapX(v[pv::PLAYER_X]), MapY(v[pv::PLAYER_Y]));
        host.Step();
        EXPECT_EQ(static_cast<int>(v[pv::PLAYER_X]), app->m_PointerX);
        EXPECT_EQ(static_cast<int>(v[pv::PLAYER_Y]), app->m_PointerY);
    }

    host.SetDeviceSize(1920, 1080);
    host.Render();
    app->p_Lev_Start();  // the next level is laid out on the screen as it is now
    for (int i = 0; i < 1000 && v[pv::BUILDING] == 1; ++i) host.Step();
    host.Render();
    ExpectFit(3, 0, 0, 640, 360);
    ResizeAndPlay(640, 480);
    ExpectFit(1, 0, 60, 640, 360);
    app->m_Mode = MODE_MENU;
    host.Render();
    ExpectFit(1, 0, 0, 640, 480);
}

// Three fullscreen round trips by F11 in the middle of a level: the level, its layout and the
// player's place on it stay; the caption that has gone stays gone, so the clock is never
// refilled and the level tune never cued again; back in the window the board lies where it was.
TEST_F(LevelFitTest, FullscreenRoundTripsKeepTheLevelItsLayoutAndItsClock) {
    StartLevel();
    float* v = app->m_Vars.Data();
    for (int i = 0; i < 400 && v[pv::TUNE_CUE] != 0; ++i) host.Step();
    ASSERT_EQ(0, v[pv::TUNE_CUE]) << "the level caption never went";
    const float level = v[pv::LEVEL];
    const float player[2] = {v[pv::PLAYER_X], v[pv::PLAYER_Y]};
    const float timeLeft = v[pv::TIME_LEFT];
    for (int trip = 0; trip < 3; ++trip) {
        SCOPED_TRACE(testing::Message() << "round trip " << trip + 1);
        for (bool fullscreen : {true, false}) {
            host.KeyHit(KEY_F11);
            host.Step();
            LoadAll();
            host.Step(10);
            host.Render();
            if (fullscreen) {
                ExpectFit(2.25f, 240, 0, 640, 480);  // the 1920 x 1080 desktop
            } else {
                ExpectFit(1, 0, 0, 640, 480);
            }
            EXPECT_EQ(0, v[pv::TUNE_CUE]);
        }
    }
    EXPECT_EQ(level, v[pv::LEVEL]);
    EXPECT_EQ(player[0], v[pv::PLAYER_X]);
    EXPECT_EQ(player[1], v[pv::PLAYER_Y]);
    EXPECT_LT(v[pv::TIME_LEFT], timeLeft);
}

TEST_F(DrawListTest, SizeChangeRestartsTheLoader) {
    host.Render();
    app->m_LoadStep = 0;
    host.Render();
    EXPECT_EQ(0, app->m_LoadStep);
    host.SetDeviceSize(800, 600);
    host.Render();
    EXPECT_EQ(1, app->m_LoadStep);
    EXPECT_EQ(800, app->lastDevWidth);
    EXPECT_EQ(600, app->lastDevHeight);
}

TEST_F(DrawListTest, RenderRateAveragesOneToNine) {
    host.Render();
    app->renderFpsAverage = 0;
    host.AdvanceMs(20);
    host.Render();
    EXPECT_EQ(50, app->renderFps);
    EXPECT_EQ(5, app->renderFpsAverage);
    host.Render();  // no time passed: the rate keeps its value, the average still moves
    EXPECT_EQ(50, app->renderFps);
    EXPECT_EQ(9, app->renderFpsAverage);
}

// Replays through a recording GL seam; vertices come back in device pixels.
class ReplayTest : public DrawListTest {
protected:
    void SetUp() override {
        DrawListTest::SetUp();
        seam_.SetRecording(true);
        vx_gl_set(&seam_);
    }
    void TearDown() override { vx_gl_set(nullptr); }

    // Bounding box of every vertex of every recorded draw, skipping the first `skip` vertices.
    void Bounds(size_t skip, float* box) {
        std::vector<NullVertex> all;
        for (const NullDraw& draw : seam_.Draws()) {
            all.insert(all.end(), draw.vertices.begin(), draw.vertices.end());
        }
        ASSERT_GT(all.size(), skip);
        box[0] = box[1] = 1e9f;
        box[2] = box[3] = -1e9f;
        for (size_t i = skip; i < all.size(); ++i) {
            box[0] = std::min(box[0], all[i].x);
            box[1] = std::min(box[1], all[i].y);
            box[2] = std::max(box[2], all[i].x);
            box[3] = std::max(box[3], all[i].y);
        }
    }

    NullGlSeam seam_;
};

TEST_F(ReplayTest, OverscanMapsIntoTheMargin) {
    vx_Game_overscan = 20;
    app->p_Rect(0, 0, 64, 32);
    host.Render();
    float box[4];
    Bounds(0, box);  // an opaque frame starts with a clear, not a quad
    const float scale = 600.0f / 640.0f;
    EXPECT_NEAR(20, box[0], 1e-3);
    EXPECT_NEAR(15, box[1], 1e-3);
    EXPECT_NEAR(20 + 64 * scale, box[2], 1e-3);
    EXPECT_NEAR(15 + 32 * scale, box[3], 1e-3);
}

// A held level's board is centred on a wider screen; the bars beside it are filled with its
// background, darkened, over whatever was drawn past the board's edges.
TEST_F(ReplayTest, BarsBesideAHeldLevelCoverWhatSpillsPastTheBoard) {
    app->m_Mode = MODE_PLAY;
    app->levelLayoutW = 640;
    app->levelLayoutH = 480;
    host.SetDeviceSize(1280, 720);
    app->p_CLS2D(200, 100, 40, 1);
    app->p_Rect(-50, 0, 740, 480);  // reaches 50 units past both side edges
    host.Render();
    std::vector<NullVertex> quads;
    for (const NullDraw& draw : seam_.Draws())
        if (draw.indexed) quads.insert(quads.end(), draw.vertices.begin(), draw.vertices.end());
    ASSERT_EQ(12u, quads.size()) << "the rectangle, then the left and right bars";
    const float expected[2][4] = {{0, 0, 160, 720}, {1120, 0, 1280, 720}};
    for (int bar = 0; bar < 2; ++bar) {
        SCOPED_TRACE(bar == 0 ? "left bar" : "right bar");
        float box[4] = {1e9f, 1e9f, -1e9f, -1e9f};
        for (int k = 0; k < 4; ++k) {
            const NullVertex& corner = quads[4 * (bar + 1) + k];
            box[0] = std::min(box[0], corner.x);
            box[1] = std::min(box[1], corner.y);
            box[2] = std::max(box[2], corner.x);
            box[3] = std::max(box[3], corner.y);
            EXPECT_EQ(70, corner.rgba[0]);
            EXPECT_EQ(35, corner.rgba[1]);
            EXPECT_EQ(14, corner.rgba[2]);
            EXPECT_EQ(255, corner.rgba[3]);
        }
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(expected[bar][i], box[i], 1e-3);
    }
}

TEST_F(ReplayTest, TranslucentClearCoversOnePixelBeyondEveryEdge) {
    app->p_CLS2D(255, 0, 0, 0.5f);
    host.Render();
    EXPECT_EQ(0, seam_.Clears());
    float box[4];
    Bounds(0, box);
    EXPECT_EQ(-1, box[0]);
    EXPECT_EQ(-1, box[1]);
    EXPECT_EQ(641, box[2]);
    EXPECT_EQ(481, box[3]);
    const uint8_t* rgba = seam_.Draws()[0].vertices[0].rgba;  // premultiplied
    EXPECT_EQ(127, rgba[0]);
    EXPECT_EQ(127, rgba[3]);
}

// The opaque fill's vertex colour would be the truncated channels; the clear gives the same.
TEST_F(ReplayTest, OpaqueClearIsAPlainClearOfTheTruncatedColour) {
    app->p_CLS2D(10.7f, 20.2f, 254.9f, 1);
    host.Render();
    EXPECT_EQ(1, seam_.Clears());
    EXPECT_EQ(0, seam_.DrawCalls());
    const GLfloat* colour = seam_.ClearColorValue();
    EXPECT_FLOAT_EQ(10 / 255.0f, colour[0]);
    EXPECT_FLOAT_EQ(20 / 255.0f, colour[1]);
    EXPECT_FLOAT_EQ(254 / 255.0f, colour[2]);
    EXPECT_FLOAT_EQ(1, colour[3]);
}

TEST_F(ReplayTest, EmptyOrUnknownImageSlotsDrawNothing) {
    host.Render();
    int clearOnly = seam_.DrawCalls();
    seam_.ResetCounts();
    app->p_DrawImg(2, 10, 10, 0);    // never loaded
    app->p_DrawImg(150, 10, 10, 0);  // outside the bank
    app->p_DrawImg(-5, 10, 10, 0);   // between the markers and 0
    host.Render();
    EXPECT_EQ(clearOnly, seam_.DrawCalls());
}

TEST_F(ReplayTest, TranslucentFramesAreReplayedWhole) {
    app->p_CLS2D(0, 0, 0, 0.25f);
    app->p_Tri(0, 0, 10, 0, 5, 10);
    app->p_Oval(100, 100, 10, 5);
    host.Render();
    std::vector<NullDraw> first = seam_.Draws();
    seam_.ResetCounts();
    host.Render();
    ASSERT_EQ(first.size(), seam_.Draws().size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].mode, seam_.Draws()[i].mode);
        EXPECT_EQ(first[i].vertices.size(), seam_.Draws()[i].vertices.size());
    }
}

// A translucent frame blends over the one before, so the window no longer shows a plain opaque
// frame even when the records and colour come back unchanged.
TEST_F(ReplayTest, OpaqueFrameAfterATranslucentOneIsDrawn) {
    app->p_CLS2D(30, 40, 50, 1);
    app->p_Oval(100, 100, 10, 5);
    host.Render();
    app->bgAlpha = 0.5f;
    host.Render();
    app->bgAlpha = 1;
    seam_.ResetCounts();
    host.Render();
    EXPECT_TRUE(vx_graphics_device->FrameDrawn());
    EXPECT_EQ(1, seam_.Clears());
}

// The replay always runs; the render device finds an opaque frame it drew before unchanged and
// draws nothing, so the host presents nothing and the window keeps showing it. Whatever changes
// the frame's pixels, or the window's, brings it back; what the frame does not draw does not.
TEST_F(ReplayTest, UnchangedOpaqueFrameIsDrawnOnceUntilWhatItShowsChanges) {
    struct Case {
        const char* change;
        std::function<void()> apply;
        bool drawn;
    };
    c_Image* spare = vx_graphics_CreateImage(4, 4, 1, 0);
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a record", [&] { app->p_Rect(1, 2, 3, 4); }, true},
        {"the clear colour", [&] { app->bgGreen += 1; }, true},
        {"a translucent clear", [&] { app->bgAlpha = 0.5f; }, true},
        {"the device size", [&] { host.SetDeviceSize(800, 600); }, true},
        {"the overscan", [&] { vx_Game_overscan += 4; }, true},
        {"an image slot no record draws", [&] { gc_assign(app->images[3], spare); }, false},
        {"a texture no record draws", [] { vx_graphics_CreateImage(2, 2, 1, 0); }, false},
        {"the window uncovered", [&] { host.ExposeWindow(); }, true},
        {"a new context", [] { ++glfwGraphicsSeq; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        app->p_CLS2D(30, 40, 50, 1);
        app->p_Oval(100, 100, 10, 5);
        host.Render();
        host.Render();
        ASSERT_FALSE(vx_graphics_device->FrameDrawn());
        seam_.ResetCounts();
        c.apply();
        host.Render();
        EXPECT_EQ(c.drawn, vx_graphics_device->FrameDrawn());
        EXPECT_EQ(c.drawn, seam_.Clears() + seam_.DrawCalls() > 0);
    }
}

}  // namespace
