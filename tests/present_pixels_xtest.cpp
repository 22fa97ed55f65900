// What the window itself shows when frames are presented as copied rectangles. The real game runs
// on the real desktop host (VxGlfwGame over Glfw3Platform, the real clock, the loop's own passes)
// so every frame goes through the host's present and the GLX copy of the changed part of the back
// buffer. After each scenario (the window covered and uncovered, unmapped and mapped again,
// resized, switched to fullscreen and back with F11, the pause screen shown and left, the beam
// swept across tile edges) the window's pixels, read from the X server, must be those of the same
// frame drawn whole. A failure says what the evidence points at: the back buffer itself wrong, X
// errors from the copy, pixels never presented since the event, rows of another height, or a
// probe rectangle copied to its vertical mirror.
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/app.h"
#include "game/play_vars.h"
#include "graphics/glseam.h"
#include "host/glfw_platform.h"
#include "host/host.h"
#include "tests/game_fixture.h"

// Xlib's macros (None, Bool, Status) would clash with the headers above: it comes last.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace {

constexpr int WIDTH = 640;  // the game's first window
constexpr int HEIGHT = 480;
constexpr int NORMAL_ITEM = 1;            // the menu item of a Normal game
constexpr int START_PASSES = 900;         // at most 15 s to load, start a game or switch windows
constexpr int PLAY_PASSES = 150;          // two and a half seconds of play after each event
constexpr int WALK_PASSES = 20;           // the player walks this long, then turns round
constexpr int SETTLE_PASSES = 6;          // for the X server to act on a request to it
constexpr uint32_t PROBE_RGB = 0xFF00FF;  // colours no frame of the game draws
constexpr uint32_t MIRROR_RGB = 0x00FFFF;
constexpr uint32_t COVER_RGB = 0x00FF00;  // the window laid over the game's

// [SECTION] X errors

// GLFW 3.3 puts Xlib's default handler (which ends the process) back after its own guarded
// calls, so the recording handler is installed again before every pass of the loop. A handler
// may send no requests: the codes are kept and named later.
struct XErrorSeen {
    int code, request, minor;
};
std::vector<XErrorSeen> xErrors;

int RecordXError(Display*, XErrorEvent* error) {
    xErrors.push_back({error->error_code, error->request_code, error->minor_code});
    return 0;
}

// The extension whose requests use `major`, or "core".
std::string RequestName(Display* display, int major) {
    if (major < 128) return "core request " + std::to_string(major);
    int count = 0;
    char** names = XListExtensions(display, &count);
    std::string name = "extension request " + std::to_string(major);
    for (int i = 0; i < count; ++i) {
        int opcode = 0, event = 0, error = 0;
        if (XQueryExtension(display, names[i], &opcode, &event, &error) && opcode == major)
            name = names[i];
    }
    XFreeExtensionList(names);
    return name;
}

// Mesa's software renderer puts the back buffer's pixels in the window with one of these
// requests: PutImage (core) or ShmPutImage (MIT-SHM).
constexpr int X_PUT_IMAGE = 72;
constexpr int SHM_PUT_IMAGE = 3;

bool PutsImage(Display* display, const XErrorSeen& e) {
    return e.request == X_PUT_IMAGE ||
           (RequestName(display, e.request) == "MIT-SHM" && e.minor == SHM_PUT_IMAGE);
}

// Each kind of error once, with its count, and what a BadValue on a put of pixels means.
std::string DescribeXErrors(Display* display) {
    std::ostringstream out;
    bool putPastImage = false;
    for (size_t i = 0; i < xErrors.size();) {
        const XErrorSeen& e = xErrors[i];
        size_t same = i;
        while (same < xErrors.size() && xErrors[same].code == e.code &&
               xErrors[same].request == e.request && xErrors[same].minor == e.minor)
            ++same;
        char text[128] = "";
        XGetErrorText(display, e.code, text, sizeof(text));
        out << "\n  " << same - i << " x " << text << " on " << RequestName(display, e.request)
            << " minor " << e.minor << (PutsImage(display, e) ? " (a put of pixels)" : "");
        putPastImage = putPastImage || (e.code == BadValue && PutsImage(display, e));
        i = same;
    }
    if (putPastImage)
        out << "\n  a copy of the back buffer to the window reached past the back buffer: it "
               "keeps its old size until a swap, so the first frame after a size change must be "
               "swapped, not copied";
    return out.str();
}

// [SECTION] Images and their differences

// Pixels as 0xRRGGBB, top row first.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

Image ReadWindow(Display* display, Window window, int width, int height) {
    Image image{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    XImage* x = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!x) return image;
    for (int y = 0; y < height; ++y)
        for (int col = 0; col < width; ++col)
            image.rgb[static_cast<size_t>(y) * width + col] = XGetPixel(x, col, y) & 0xFFFFFF;
    XDestroyImage(x);
    return image;
}

// The back buffer, whose rows OpenGL counts from the bottom.
Image ReadBackBuffer(int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    Image image{width, height, std::vector<uint32_t>(rgba.size() / 4)};
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = &rgba[static_cast<size_t>(height - 1 - y) * width * 4];
        for (int x = 0; x < width; ++x)
            image.rgb[static_cast<size_t>(y) * width + x] =
                row[4 * x] << 16 | row[4 * x + 1] << 8 | row[4 * x + 2];
    }
    return image;
}

struct Difference {
    int count = 0;
    int firstX = 0, firstY = 0;
    uint32_t seen = 0, expected = 0;
    gxtkRect box{0, 0, 0, 0};  // bounding box of the differing pixels, top-left origin
};

Difference Compare(const Image& seen, const Image& expected) {
    Difference d;
    int x0 = seen.width, y0 = seen.height, x1 = -1, y1 = -1;
    for (int y = 0; y < seen.height; ++y) {
        for (int x = 0; x < seen.width; ++x) {
            if (seen.At(x, y) == expected.At(x, y)) continue;
            if (d.count++ == 0) d.firstX = x, d.firstY = y;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    if (d.count) {
        d.seen = seen.At(d.firstX, d.firstY), d.expected = expected.At(d.firstX, d.firstY);
        d.box = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    return d;
}

std::string Hex(uint32_t rgb) {
    std::ostringstream out;
    out << "#" << std::hex;
    out.width(6);
    out.fill('0');
    out << rgb;
    return out.str();
}

std::string Describe(const gxtkRect& r) {
    return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
           std::to_string(r.h) + ")";
}

std::string Describe(const Difference& d) {
    return std::to_string(d.count) + " pixels differ, the first at (" + std::to_string(d.firstX) +
           "," + std::to_string(d.firstY) + "): " + Hex(d.seen) + " instead of " + Hex(d.expected) +
           "; all inside " + Describe(d.box);
}

bool Inside(const gxtkRect& inner, const gxtkRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Share of the pixels of `area` that have the colour `rgb`.
double ShareOf(const Image& image, const gxtkRect& area, uint32_t rgb) {
    int hits = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x) hits += image.At(x, y) == rgb;
    return static_cast<double>(hits) / (static_cast<double>(area.w) * area.h);
}

// [SECTION] Fixture

// What was presented since the last event a test caused (a window uncovered, mapped, resized...).
struct PresentLog {
    int framesDrawn = 0;
    int partialFrames = 0;           // frames presented as rectangles smaller than the window
    bool wholeFrame = false;         // a frame drawn whole was presented
    gxtkRect presented{0, 0, 0, 0};  // bounding box of every rectangle presented
};

class PresentPixelsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        regions = false;
        if (!platform.Init()) return;
        platform.OpenWindow(WIDTH, HEIGHT, 8, 8, 8, 0, 0, 0, VXGLFW_WINDOW);
        regions = platform.PresentsRegions();
        platform.CloseWindow();
    }
    static void TearDownTestSuite() {
        platform.Terminate();
        vx_gl_set(nullptr);
    }

    PresentPixelsTest() : folder_(true) {}

    // Starts the game as the real loop does (first window, StartGame), then lets it load.
    void SetUp() override {
        if (!regions)
            GTEST_SKIP() << "this window cannot present regions of its back buffer (no "
                            "GLX_MESA_copy_sub_buffer on a software renderer): nothing to test";
        xErrors.clear();
        game = std::make_unique<VxGlfwGame>(&platform);
        vx_host_StartUp(vx_game_Init, vx_game_CreateApp);
        game->SetGlfwWindow(WIDTH, HEIGHT, 8, 8, 8, 0, 0, 0, false);
        game->StartGame();
        app = static_cast<c_MyApp*>(vx_app__app);
        PassUntil([&] { return app->m_LoadStep == 0; }, "the asset loader to finish");
    }

    void TearDown() override {
        if (!game) return;
        game.reset();
        platform.CloseWindow();
    }

    // [SECTION] Driving the loop

    void Pass() {
        XSetErrorHandler(RecordXError);
        // A suspended game waits for the next event; one that comes at once keeps the pass short.
        if (game->Suspended()) glfwPostEmptyEvent();
        game->RunPass();
        LogFrame();
    }

    void Passes(int passes) {
        for (int i = 0; i < passes; ++i) Pass();
    }

    template <class Done>
    void PassUntil(Done done, const char* what) {
        for (int i = 0; i < START_PASSES && !done(); ++i) Pass();
        ASSERT_TRUE(done()) << "waited " << START_PASSES << " passes for " << what;
    }

    // Holds a key down until `done` holds (at least one update sees it), then releases it.
    template <class Done>
    void HoldUntil(int key, Done done, const char* what) {
        game->KeyEvent(c_VxGameEvent::KeyDown, key);
        PassUntil(done, what);
        game->KeyEvent(c_VxGameEvent::KeyUp, key);
    }

    // Passes of play with the player walking to and fro, so that frames change in part.
    void Play(int passes = PLAY_PASSES) {
        for (int i = 0; i < passes; i += WALK_PASSES) {
            const int key = (i / WALK_PASSES) % 2 ? KEY_LEFT : KEY_RIGHT;
            game->KeyEvent(c_VxGameEvent::KeyDown, key);
            Passes(std::min(WALK_PASSES, passes - i));
            game->KeyEvent(c_VxGameEvent::KeyUp, key);
        }
    }

    void StartNormalGame() {
        app->m_MenuFocus = 1;
        app->m_MenuSel = NORMAL_ITEM;
        HoldUntil(
            KEY_SPACE, [&] { return app->m_Mode != MODE_MENU; }, "the menu to start a game");
        PassUntil([&] { return app->m_Mode == MODE_PLAY && app->m_Vars[pv::BUILDING] == 0; },
                  "the level to be built");
    }

    void LogFrame() {
        const std::vector<gxtkRect> rects = game->DrawnRects();
        if (rects.empty()) return;  // nothing drawn: nothing presented
        int width = 0, height = 0;
        platform.GetWindowSize(&width, &height);
        const gxtkRect window{0, 0, width, height};
        ++sinceEvent.framesDrawn;
        for (const gxtkRect& r : rects) {
            sinceEvent.presented =
                sinceEvent.presented.w ? gxtkBoundingBox(sinceEvent.presented, r) : r;
            if (r == window) sinceEvent.wholeFrame = true;
        }
        if (!rects.empty() && !(rects.size() == 1 && rects[0] == window))
            ++sinceEvent.partialFrames;
    }

    // [SECTION] The window

    static GLFWwindow* GlfwWindow() { return glfwGetCurrentContext(); }
    static Display* XDisplay() { return glfwGetX11Display(); }
    static Window XWindow() { return glfwGetX11Window(GlfwWindow()); }
    static void Size(int* width, int* height) { platform.GetWindowSize(width, height); }

    // Lets the X server and GLFW catch up with requests the test sent.
    void Settle() {
        XSync(XDisplay(), False);
        Passes(SETTLE_PASSES);
    }

    // The test caused something to happen to the window: the log starts again.
    void Event(const std::string& what) {
        event = what;
        sinceEvent = PresentLog();
    }

    // [SECTION] The check

    // The window must show exactly the frame drawn whole. The back buffer, drawn only where
    // frames changed, is compared with the same frame drawn whole too, so a reader learns whether
    // the drawing or the presenting went wrong.
    void ExpectWindowShowsTheFrame(const std::string& when) {
        // A pass draws the draw list, then updates: the frame shown is that of the list before.
        const std::vector<float> records(app->drawList.Data(),
                                         app->drawList.Data() + app->drawCount);
        Pass();
        int width = 0, height = 0;
        Size(&width, &height);
        XSync(XDisplay(), False);
        const Image window = ReadWindow(XDisplay(), XWindow(), width, height);
        const Image kept = ReadBackBuffer(width, height);
        std::copy(records.begin(), records.end(), app->drawList.Data());
        app->drawCount = static_cast<int>(records.size());
        const Image whole = DrawWhole(when, width, height);

        EXPECT_GT(sinceEvent.partialFrames, sinceEvent.framesDrawn / 2)
            << when << ": only " << sinceEvent.partialFrames << " of " << sinceEvent.framesDrawn
            << " frames since " << event << " were presented in part: the check proves little "
            << "about copied rectangles";
        const Difference drawn = Compare(kept, whole);
        EXPECT_EQ(0, drawn.count)
            << when << ": the back buffer, drawn only where frames changed, differs from the same "
            << "frame drawn whole: " << Describe(drawn)
            << ". The tiles redrawn missed pixels that changed: a primitive reaches beyond the "
               "tiles marked for it";
        const Difference shown = Compare(window, whole);
        if (shown.count) {
            ADD_FAILURE() << when << ": the window's pixels differ from the frame drawn whole: "
                          << Describe(shown) << Diagnose(window, whole, shown);
        }
        EXPECT_TRUE(xErrors.empty())
            << when << ": X errors while presenting:" << DescribeXErrors(XDisplay());
        xErrors.clear();
        game->WindowDamaged();  // the window is behind the back buffer now: present it whole
        Event("the check " + when);
    }

    // The current draw list drawn again without an update, whole, as after an exposure.
    Image DrawWhole(const std::string& when, int width, int height) {
        game->WindowDamaged();
        game->RenderGame();
        const std::vector<gxtkRect> rects = game->DrawnRects();
        EXPECT_EQ((std::vector<gxtkRect>{{0, 0, width, height}}), rects)
            << when << ": after the host was told the window lost its pixels (WindowDamaged, "
            << "as on an expose), the next frame was not drawn whole: an expose must force a "
               "whole frame";
        return ReadBackBuffer(width, height);
    }

    // [SECTION] Diagnosis

    // What the evidence says about a window that differs from the frame.
    std::string Diagnose(const Image& window, const Image& whole, const Difference& shown) {
        std::ostringstream out;
        out << "\n  since " << event << ": " << sinceEvent.framesDrawn << " frames drawn, "
            << sinceEvent.partialFrames << " presented in part, presented box "
            << Describe(sinceEvent.presented)
            << (sinceEvent.wholeFrame ? ", a frame drawn whole" : ", no frame drawn whole");
        if (!sinceEvent.wholeFrame && !Inside(shown.box, sinceEvent.presented))
            out << "\n  the differing pixels were never presented since " << event
                << ": the window lost them and no whole frame followed";
        const int shift = RowShift(window, whole, shown.box);
        if (shift != 0)
            out << "\n  the window's rows there hold the frame's rows " << shift
                << " rows away: the copy went to a back buffer of another height (after a size "
                   "change the first frame must be swapped, not copied)";
        out << "\n  " << ProbeCopy().text;
        return out.str();
    }

    // The smallest shift (rows, either way) under which the window's rows in `box` equal the
    // frame's, or 0 when none does.
    static int RowShift(const Image& window, const Image& whole, const gxtkRect& box) {
        for (int shift = 1; shift < whole.height; ++shift) {
            for (int sign : {1, -1}) {
                if (RowsMatch(window, whole, box, sign * shift)) return sign * shift;
            }
        }
        return 0;
    }

    static bool RowsMatch(const Image& window, const Image& whole, const gxtkRect& box, int shift) {
        int compared = 0;
        for (int y = box.y; y < box.y + box.h; ++y) {
            const int from = y + shift;
            if (from < 0 || from >= whole.height) continue;
            for (int x = box.x; x < box.x + box.w; ++x) {
                if (window.At(x, y) != whole.At(x, from)) return false;
            }
            ++compared;
        }
        return compared > box.h / 2;
    }

    // Where a copied rectangle lands: the back buffer gets a rectangle of PROBE_RGB and, at its
    // vertical mirror, one of MIRROR_RGB (colours no frame draws); only the first is presented.
    // A copy reads and writes the same rectangle, so a copy with its y origin flipped shows the
    // mirror's colour at the mirror instead. Leaves the next frame to be drawn whole.
    struct Probe {
        bool lands;        // the presented rectangle shows, and nothing else changed
        std::string text;  // what was seen
    };
    Probe ProbeCopy() {
        int width = 0, height = 0;
        Size(&width, &height);
        const gxtkRect probe{width / 8, height / 8, width / 4, height / 4};
        const gxtkRect mirror{probe.x, height - probe.y - probe.h, probe.w, probe.h};
        FillBackBuffer(probe, height, PROBE_RGB);
        FillBackBuffer(mirror, height, MIRROR_RGB);
        platform.PresentRegions({probe});
        XSync(XDisplay(), False);
        const Image window = ReadWindow(XDisplay(), XWindow(), width, height);
        game->WindowDamaged();
        const double atProbe = ShareOf(window, probe, PROBE_RGB);
        const double atMirror = ShareOf(window, mirror, MIRROR_RGB);
        std::ostringstream out;
        out << "a rectangle " << Describe(probe) << " presented alone ";
        if (atMirror > 0.99) {
            out << "was copied to its vertical mirror " << Describe(mirror)
                << " instead: the copy's y origin is flipped (the copy counts rows from the "
                   "bottom: height - y - h)";
        } else if (atProbe > 0.99) {
            out << "lands where it was drawn";
        } else {
            out << "covers " << atProbe * 100 << "% of its place, " << atMirror * 100
                << "% of its mirror's";
        }
        return {atProbe > 0.99 && atMirror == 0, out.str()};
    }

    // Fills `area` (top-left origin) of the back buffer with `rgb`, leaving GL as it was.
    static void FillBackBuffer(const gxtkRect& area, int height, uint32_t rgb) {
        GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        GLint box[4];
        GLfloat clear[4];
        glGetIntegerv(GL_SCISSOR_BOX, box);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        glEnable(GL_SCISSOR_TEST);
        glScissor(area.x, height - area.y - area.h, area.w, area.h);
        glClearColor((rgb >> 16) / 255.0f, (rgb >> 8 & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        glScissor(box[0], box[1], box[2], box[3]);
        if (!scissor) glDisable(GL_SCISSOR_TEST);
    }

    static Glfw3Platform platform;
    static bool regions;  // the window presents regions of its back buffer

    WorkingFolder folder_;  // a fresh working folder: no saved state comes in or stays
    std::unique_ptr<VxGlfwGame> game;
    c_MyApp* app = nullptr;
    std::string event = "the start";
    PresentLog sinceEvent;
};

Glfw3Platform PresentPixelsTest::platform;
bool PresentPixelsTest::regions = false;

// [SECTION] Scenarios

TEST_F(PresentPixelsTest, APresentedRectangleLandsWhereItWasDrawn) {
    Play(WALK_PASSES);
    const Probe probe = ProbeCopy();
    EXPECT_TRUE(probe.lands) << probe.text;
    Passes(SETTLE_PASSES);
}

TEST_F(PresentPixelsTest, WindowCoveredThenUncoveredShowsTheFrame) {
    StartNormalGame();
    Play();
    int width = 0, height = 0;
    Size(&width, &height);
    Window cover = XCreateSimpleWindow(XDisplay(), DefaultRootWindow(XDisplay()), 0, 0,
                                       width / 2 + 320, height / 2 + 120, 0, 0, COVER_RGB);
    XMapRaised(XDisplay(), cover);
    Settle();
    Passes(PLAY_PASSES / 2);
    XDestroyWindow(XDisplay(), cover);
    Event("the window was uncovered");
    Settle();
    Play();
    ExpectWindowShowsTheFrame("after the window was covered and uncovered");
}

TEST_F(PresentPixelsTest, WindowUnmappedAndMappedAgainShowsTheFrame) {
    StartNormalGame();
    Play();
    // What a window manager does to minimise and restore a window: unmap it, map it again and
    // give it the focus back.
    XUnmapWindow(XDisplay(), XWindow());
    Settle();
    PassUntil([&] { return game->Suspended(); }, "the game to suspend without the focus");
    Passes(PLAY_PASSES / 2);
    XMapWindow(XDisplay(), XWindow());
    Event("the window was mapped again");
    XSync(XDisplay(), False);
    XSetInputFocus(XDisplay(), XWindow(), RevertToParent, CurrentTime);
    PassUntil([&] { return !game->Suspended(); }, "the game to resume with the focus");
    Play();
    ExpectWindowShowsTheFrame("after the window was unmapped and mapped again");
}

TEST_F(PresentPixelsTest, ResizedWindowShowsTheFrame) {
    StartNormalGame();
    Play();
    for (const gxtkRect& size : {gxtkRect{0, 0, 800, 560}, gxtkRect{0, 0, 480, 360}}) {
        const std::string to = std::to_string(size.w) + "x" + std::to_string(size.h);
        glfwSetWindowSize(GlfwWindow(), size.w, size.h);
        Event("the window was resized to " + to);
        XSync(XDisplay(), False);
        PassUntil(
            [&] {
                int width = 0, height = 0;
                Size(&width, &height);
                return width == size.w && height == size.h && app->m_LoadStep == 0;
            },
            "the new size and the assets loaded for it");
        Play();
        ExpectWindowShowsTheFrame("after the window was resized to " + to);
    }
}

TEST_F(PresentPixelsTest, FullscreenSwitchesShowTheFrame) {
    StartNormalGame();
    Play();
    constexpr int SWITCHES = 4;
    for (int i = 0; i < SWITCHES; ++i) {
        const bool toFullscreen = i % 2 == 0;
        const std::string to = toFullscreen ? "fullscreen" : "a window";
        game->KeyEvent(c_VxGameEvent::KeyDown, KEY_F11);
        game->KeyEvent(c_VxGameEvent::KeyUp, KEY_F11);
        Event("F11 switched to " + to);
        PassUntil(
            [&] {
                int width = 0, height = 0;
                Size(&width, &height);
                return width == (toFullscreen ? 1280 : WIDTH) && app->m_LoadStep == 0;
            },
            "the switch and the assets loaded for it");
        Play();
        ExpectWindowShowsTheFrame("after F11 switched to " + to);
    }
}

TEST_F(PresentPixelsTest, PauseScreenAndBackShowTheFrame) {
    StartNormalGame();
    Play();
    HoldUntil(
        KEY_ESCAPE, [&] { return app->m_Paused == 1; }, "the pause screen");
    Event("the pause screen opened");
    Passes(PLAY_PASSES);
    ExpectWindowShowsTheFrame("with the pause screen shown");
    HoldUntil(
        KEY_SPACE, [&] { return app->m_PauseState == c_MyApp::PAUSE_STATE_LEAVING; },
        "the pause screen to leave");
    Event("the pause screen was left");
    PassUntil([&] { return app->m_Paused == 0; }, "play to go on");
    Play();
    ExpectWindowShowsTheFrame("after the pause screen was left");
}

// The beam's nine lines moved a quarter pixel per frame across tile edges, down the screen and
// across it: every line lies on a tile edge at some frame, where the pixels it covers may fall in
// the tile beside the one its position names. The board is set by hand: the source moved, no
// mirrors, the player out of the way.
TEST_F(PresentPixelsTest, BeamSweptAcrossTileEdgesShowsTheFrame) {
    StartNormalGame();
    Play();
    constexpr float DOWN = 0, RIGHT = 90, SWEEP_FROM = 300, SWEEP_TO = 350, STEP = 0.25f;
    constexpr float OFF_SCREEN = -64;
    float* source = app->p_MirrorRec(0);
    app->m_Vars[pv::MIRROR_COUNT] = 0;
    app->m_Vars[pv::PLAYER_X] = app->m_Vars[pv::PLAYER_Y] = 100;
    for (float dir : {DOWN, RIGHT}) {
        source[rec::EXIT_DIR] = source[rec::FACING] = dir;
        Event(dir == DOWN ? "the beam was swept across" : "the beam was swept down");
        for (float at = SWEEP_FROM; at < SWEEP_TO; at += STEP) {
            source[rec::X] = dir == DOWN ? at : OFF_SCREEN;
            source[rec::Y] = dir == DOWN ? OFF_SCREEN : at - SWEEP_FROM / 2;
            Pass();
        }
        ExpectWindowShowsTheFrame(dir == DOWN ? "after the beam was swept across"
                                              : "after the beam was swept down");
    }
}

}  // namespace
