// Replay cost of a full frame: 2,499 draw-list records (atlas images, text glyphs, lines,
// rectangles, ellipses, triangles) played through the graphics API and the real render device,
// the way the game's replay does it (alpha, colour and blend set for every record, then the draw).
// The null GL seam stands in for OpenGL and counts the draw calls of each frame.
#include <benchmark/benchmark.h>

#include <random>
#include <utility>
#include <vector>

#include "graphics/glseam.h"
#include "graphics/graphics.h"
#include "host/headless.h"

namespace {

constexpr int kRecords = 2499;  // a full draw list
constexpr int kWidth = 640, kHeight = 480;

enum Kind { kImage, kGlyph, kLine, kRect, kOval, kTri, kKinds };

// One draw-list record in device pixels.
struct Record {
    Kind kind;
    float x, y;
    float p[4];      // images: rotation, scale x, scale y; shapes: size, radii or second point
    float extra[2];  // triangles: third point
    int frame;
    float alpha, red, green, blue;
};

// A running device with its atlas and font, and a frame's records.
class Scene {
public:
    explicit Scene(const std::vector<std::pair<Kind, int>>& runs);
    void RenderFrame();
    int DrawCalls() const { return seam_.DrawCalls(); }

private:
    Record MakeRecord(Kind kind);
    void Replay(const Record& r);
    void ReplayTriangle(const Record& r);

    HeadlessPlatform platform_;
    VxGlfwGame host_{&platform_};
    NullGlSeam seam_;
    gxtkGraphics* device_ = nullptr;
    c_Image* atlas_ = nullptr;  // 49 cells of 36 x 36
    c_Image* font_ = nullptr;   // 128 glyphs of 16 x 16
    Array<float> triangle_;     // the six floats handed to DrawPoly
    std::vector<Record> records_;
    std::mt19937 random_{20240601};
};

Scene::Scene(const std::vector<std::pair<Kind, int>>& runs) {
    platform_.opened = true;
    vx_gl_set(&seam_);
    glfwGraphicsSeq = 1;
    vx_graphics_Init();
    device_ = new gxtkGraphics(&host_);
    vx_graphics_SetGraphicsDevice(device_);
    atlas_ = vx_graphics_CreateImage(36, 36, 49, c_Image::m_CenterHandle);
    font_ = vx_graphics_CreateImage(16, 16, 128, 0);
    triangle_ = Array<float>(6);
    for (const std::pair<Kind, int>& run : runs)
        for (int i = 0; i < run.second; ++i) records_.push_back(MakeRecord(run.first));
}

Record Scene::MakeRecord(Kind kind) {
    std::uniform_real_distribution<float> unit(0, 1);
    Record r{};
    r.kind = kind;
    r.x = unit(random_) * kWidth;
    r.y = unit(random_) * kHeight;
    r.alpha = 0.5f + unit(random_) * 0.5f;
    r.red = unit(random_) * 255;
    r.green = unit(random_) * 255;
    r.blue = 255;
    bool image = kind == kImage;
    r.p[0] = image ? unit(random_) * 360 : 4 + unit(random_) * 40;
    r.p[1] = image ? 0.5f + unit(random_) : 4 + unit(random_) * 40;
    r.p[2] = image ? r.p[1] : 0;
    r.extra[0] = r.x + 10;
    r.extra[1] = r.y + 12;
    r.frame = static_cast<int>(unit(random_) * (kind == kGlyph ? 95 : 48));
    return r;
}

void Scene::ReplayTriangle(const Record& r) {
    triangle_[0] = r.x;
    triangle_[1] = r.y;
    triangle_[2] = r.p[0];
    triangle_[3] = r.p[1];
    triangle_[4] = r.extra[0];
    triangle_[5] = r.extra[1];
    vx_graphics_DrawPoly(triangle_);
}

void Scene::Replay(const Record& r) {
    vx_graphics_SetAlpha(r.alpha);
    vx_graphics_SetColor(r.red, r.green, r.blue);
    vx_graphics_SetBlend(0);
    switch (r.kind) {
        case kImage:
            vx_graphics_DrawImage2(atlas_, r.x, r.y, r.p[0], r.p[1], r.p[2], r.frame);
            break;
        case kGlyph:
            vx_graphics_DrawImage2(font_, r.x, r.y, 0, 1, 1, r.frame);
            break;
        case kLine:
            vx_graphics_DrawLine(r.x, r.y, r.p[0], r.p[1]);
            break;
        case kRect:
            vx_graphics_DrawRect(r.x, r.y, r.p[0], r.p[1]);
            break;
        case kOval:
            vx_graphics_DrawEllipse(r.x, r.y, r.p[0] / 4, r.p[1] / 4);
            break;
        default:
            ReplayTriangle(r);
    }
}

// The host's render bracket around the replay, with its full-window clear rectangle.
void Scene::RenderFrame() {
    vx_gl_set(&seam_);
    vx_graphics_SetGraphicsDevice(device_);
    seam_.ResetCounts();
    device_->BeginRender();
    vx_graphics_BeginRender(kWidth, kHeight);
    vx_graphics_SetColor(0, 0, 32);
    vx_graphics_DrawRect(-1, -1, kWidth + 2, kHeight + 2);
    vx_graphics_SetColor(255, 255, 255);
    for (const Record& r : records_) Replay(r);
    vx_graphics_EndRender();
    device_->EndRender();
}

void RunFrames(benchmark::State& state, Scene& scene) {
    for (auto _ : state) scene.RenderFrame();
    state.counters["records"] = kRecords;
    state.counters["draw_calls"] = scene.DrawCalls();
}

// A play frame drawn back to front in layers: backdrop, board, beam, mirrors, target rings,
// triangles, particles, HUD boxes and text. Each ellipse is a fan of its own and so one draw call.
void BM_ReplayPlayFrame(benchmark::State& state) {
    static Scene scene({{kImage, 100},
                        {kRect, 400},
                        {kLine, 300},
                        {kImage, 500},
                        {kOval, 10},
                        {kTri, 50},
                        {kImage, 690},
                        {kRect, 50},
                        {kGlyph, 399}});
    RunFrames(state, scene);
}
BENCHMARK(BM_ReplayPlayFrame)->Unit(benchmark::kMicrosecond);

// Worst case for batching: every record changes the primitive kind or the texture.
void BM_ReplayInterleaved(benchmark::State& state) {
    std::vector<std::pair<Kind, int>> runs;
    for (int i = 0; i < kRecords; ++i) runs.push_back({static_cast<Kind>(i % kKinds), 1});
    static Scene scene(runs);
    RunFrames(state, scene);
}
BENCHMARK(BM_ReplayInterleaved)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
