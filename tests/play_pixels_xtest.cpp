// The pixels of a recorded play under Mesa's OpenGL: the game runs on the headless host (fixed
// clock, scripted keys) while its render device draws into a real 640 x 480 GLFW window's back
// buffer, which keeps its pixels from frame to frame. Each frame is drawn only where it changed;
// after a long stretch of play (the level caption sliding away, bugs walking, the clock ticking,
// the player walking to and fro) the back buffer must hold exactly the pixels of the same
// frame drawn whole.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/glseam.h"
#include "host/glfw_platform.h"
#include "tests/game_fixture.h"

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr int PLAY_UPDATES = 900;  // fifteen seconds of play
constexpr int NORMAL_ITEM = 1;     // the menu item of a Normal game
constexpr int WALK_EVERY = 120;    // the player walks every two seconds, right then left
constexpr int WALK_UPDATES = 30;

class PlayPixelsTest : public GameFixture {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(window.Init()) << "no X display";
        window.OpenWindow(WIDTH, HEIGHT, 8, 8, 8, 0, 0, 0, VXGLFW_WINDOW);
        ASSERT_TRUE(window.PresentsRegions()) << "the window cannot keep its back buffer";
    }
    static void TearDownTestSuite() {
        window.Terminate();
        vx_gl_set(nullptr);
    }

    PlayPixelsTest() : GameFixture(PlayOptions()) {}

    void SetUp() override {
        host.Platform().presentsRegions = true;
        GameFixture::SetUp();
    }

    // Updates and draws a frame, as the main loop does.
    void Frame() {
        host.Step();
        host.Render();
    }

    // The back buffer's pixels, bottom row first, 0xAABBGGRR.
    static std::vector<uint32_t> BackBuffer() {
        std::vector<uint32_t> pixels(static_cast<size_t>(WIDTH) * HEIGHT);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    static Glfw3Platform window;
};

Glfw3Platform PlayPixelsTest::window;

TEST_F(PlayPixelsTest, FramesDrawnWhereTheyChangedMatchTheFrameDrawnWhole) {
    StartGame(NORMAL_ITEM);
    int partialFrames = 0;
    for (int i = 0; i < PLAY_UPDATES; ++i) {
        const int key = (i / WALK_EVERY) % 2 ? KEY_LEFT : KEY_RIGHT;
        const bool walking = i % WALK_EVERY < WALK_UPDATES;
        if (walking) host.KeyDown(key);
        Frame();
        if (walking) host.KeyUp(key);
        const std::vector<gxtkRect> drawn = host.DrawnRects();
        if (!drawn.empty() && !(drawn.size() == 1 && drawn[0] == gxtkRect{0, 0, WIDTH, HEIGHT}))
            ++partialFrames;
    }
    ASSERT_GT(partialFrames, PLAY_UPDATES / 2) << "most frames should be drawn in part";
    const std::vector<uint32_t> kept = BackBuffer();

    host.WindowDamaged();
    host.Render();  // the same draw list, drawn whole
    ASSERT_EQ((std::vector<gxtkRect>{{0, 0, WIDTH, HEIGHT}}), host.DrawnRects());
    const std::vector<uint32_t> whole = BackBuffer();

    int differing = 0, largest = 0;
    for (size_t p = 0; p < whole.size(); ++p) {
        if (kept[p] == whole[p]) continue;
        ++differing;
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = (kept[p] >> shift) & 0xFF, b = (whole[p] >> shift) & 0xFF;
            largest = std::max(largest, std::abs(a - b));
        }
    }
    EXPECT_EQ(0, differing) << "largest channel difference " << largest;
}

}  // namespace
