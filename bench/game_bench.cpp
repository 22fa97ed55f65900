// Headless figures of the whole game on VxHeadlessGame (data/ beside the executable): one
// title-menu update, one worst-case play update, the replay of the game's own draw list through
// a counting null GL seam (menu frame, a typical play frame, the worst-case play frame), and
// the collector step that follows each play update on the game's heap.
//
// Timing: each benchmark times only the measured call with the thread's CPU clock and hands it
// to Google Benchmark as manual time, so the "Time" column is CPU time of that call alone
// (set-up and snapshot restores are excluded); p50_us and p99_us are per-iteration percentiles.
// Under callgrind --collect-atstart=no only the timed calls are counted
// (bench/callgrind_figures.sh).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "game/app.h"
#include "game/play_vars.h"
#include "graphics/glseam.h"
#include "host/headless.h"
#include "runtime/runtime.h"

// Under callgrind (--collect-atstart=no) only the timed calls are counted.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace {

// [SECTION] Timing

int64_t ThreadCpuNs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

// Per-iteration CPU times of one benchmark: each is handed to the manual timer and kept for
// the percentiles reported at the end.
class CpuSamples {
public:
    explicit CpuSamples(benchmark::State& state) : state_(state) {}

    template <class Body>
    void Time(Body body) {
        const int64_t start = ThreadCpuNs();
        CALLGRIND_TOGGLE_COLLECT;
        body();
        CALLGRIND_TOGGLE_COLLECT;
        const int64_t ns = ThreadCpuNs() - start;
        samples_.push_back(ns);
        state_.SetIterationTime(ns * 1e-9);
    }

    void Report() {
        if (samples_.empty()) return;
        std::sort(samples_.begin(), samples_.end());
        state_.counters["p50_us"] = Percentile(0.50);
        state_.counters["p99_us"] = Percentile(0.99);
        state_.counters["max_us"] = samples_.back() * 1e-3;
    }

private:
    double Percentile(double q) const {
        const size_t at = std::min(samples_.size() - 1, static_cast<size_t>(q * samples_.size()));
        return samples_[at] * 1e-3;
    }

    benchmark::State& state_;
    std::vector<int64_t> samples_;
};

// [SECTION] Fill
// Pixels a frame covers, in whole-device units, from the recorded quads and triangles (lines and
// points ignored): a software rasteriser such as llvmpipe pays for every one of them. Each
// polygon counts its area times the share of its bounding box that lies on the device.

double PolygonFill(const NullVertex* v, int n, float width, float height) {
    double area = 0;
    float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
    for (int i = 0; i < n; ++i) {
        const NullVertex& a = v[i];
        const NullVertex& b = v[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
        x0 = std::min(x0, a.x), x1 = std::max(x1, a.x);
        y0 = std::min(y0, a.y), y1 = std::max(y1, a.y);
    }
    const double box = double{x1 - x0} * (y1 - y0);
    if (box <= 0) return 0;
    const double onDevice = std::max(0.0f, std::min(x1, width) - std::max(x0, 0.0f)) *
                            double{std::max(0.0f, std::min(y1, height) - std::max(y0, 0.0f))};
    return std::fabs(area) / 2 * (onDevice / box);
}

// Renders one frame with the seam recording and returns its fill.
double FrameFill(VxHeadlessGame& host, NullGlSeam& seam) {
    const float width = static_cast<float>(host.Platform().width);
    const float height = static_cast<float>(host.Platform().height);
    seam.ResetCounts();
    seam.SetRecording(true);
    host.ExposeWindow();  // drawn in full
    host.Render();
    seam.SetRecording(false);
    double fill = 0;
    for (const NullDraw& draw : seam.Draws()) {
        const int corners = draw.indexed ? 4 : draw.mode == GL_TRIANGLES ? 3 : 0;
        if (corners == 0) continue;
        for (size_t at = 0; at + corners <= draw.vertices.size(); at += corners)
            fill += PolygonFill(&draw.vertices[at], corners, width, height);
    }
    seam.ResetCounts();
    return fill / (double{width} * height);
}

// [SECTION] The game

constexpr int kLoaderUpdates = 100;       // far more than the loader needs
constexpr int kBuildUpdates = 100000;     // far more than any level needs to be built
constexpr int kTypicalPlayUpdates = 600;  // ten seconds into a level: the caption has gone
constexpr int kHard = 3;
constexpr int kMenuSelHard = 2;

// The whole game started once, loaded, on the title menu, drawing into a counting seam.
class Game {
public:
    static Game& Get() {
        static Game* game = new Game();
        return *game;
    }

    VxHeadlessGame host;
    NullGlSeam seam;
    c_MyApp* app = nullptr;

    // A new game at Hard, its first level built and played for ten seconds.
    void StartHardGame() {
        app->m_MenuSel = kMenuSelHard;
        app->m_Difficulty = kHard;
        app->m_Mode = MODE_LOAD_GAME;
        host.Step();
        for (int i = 0; i < kBuildUpdates && app->m_Vars[pv::BUILDING] == 1; ++i) host.Step();
        host.Step(kTypicalPlayUpdates);
    }

    int Records() const { return app->drawCount / c_MyApp::DR_SIZE; }

private:
    Game() {
        setenv("ALSOFT_DRIVERS", "null", 0);
        vx_gl_set(&seam);
        host.Start(vx_game_Init, vx_game_CreateApp);
        app = static_cast<c_MyApp*>(vx_app__app);
        host.Render();  // the first render precedes the first update, as in the real loop
        for (int i = 0; i < kLoaderUpdates && app->m_LoadStep > 0; ++i) host.Step();
    }
};

// [SECTION] The worst-case play board
// Eight mirrors chain the beam around a closed loop of 64-unit legs (the shortest the level
// generator makes), so the beam runs all 1,001 steps, reflecting about every 16 steps; every
// mirror was lit in the previous update, so the beam is hot and carries pulse dots. All 51
// object records are live (walking bugs and heated targets, off the beam's path), every
// particle slot the game can use holds a live particle, and the player stands within reach of
// a mirror.

constexpr float kLoopX = 224;  // top-left corner of the loop
constexpr float kLoopY = 176;
constexpr float kLeg = 64;
constexpr int kMaxParticleCount = 499;  // the highest count p_ResetParticles accepts
constexpr float kReachX = 30;  // the player's offset from the first mirror: 33 units, in reach
constexpr float kReachY = 14;

// Loop corners in travel order, in legs from the top-left corner, with the facing that turns
// the beam onto the next leg (directions: 0 up, 90 right, 180 down, 270 left). The front is
// struck when the facing lies within 90 degrees of the arriving direction, and the beam leaves
// at 2 facing - arriving + 180.
struct Corner {
    float legsX, legsY, facing;
};
constexpr Corner kCorners[pv::MAX_MIRRORS] = {
    {3, 0, 45},   // right -> down
    {3, 2, 135},  // down -> left
    {2, 2, 225},  // left -> up
    {2, 1, 45},   // up -> left
    {1, 1, 315},  // left -> down
    {1, 2, 135},  // down -> left
    {0, 2, 225},  // left -> up
    {0, 0, 315},  // up -> right
};

void PlaceMirrors(c_MyApp* app) {
    float* source = app->p_MirrorRec(0);
    source[rec::X] = kLoopX + kLeg;  // on the top leg, aiming right
    source[rec::Y] = kLoopY;
    source[rec::EXIT_DIR] = 90;
    source[rec::FACING] = 90;
    for (int k = 1; k <= pv::MAX_MIRRORS; ++k) {
        const Corner& c = kCorners[k - 1];
        float* m = app->p_MirrorRec(k);
        m[rec::X] = kLoopX + kLeg * c.legsX;
        m[rec::Y] = kLoopY + kLeg * c.legsY;
        m[rec::EXIT_DIR] = c.facing;
        m[rec::FACING] = c.facing;
        m[rec::LIT] = 1;
    }
    app->m_Vars[pv::MIRROR_COUNT] = pv::MAX_MIRRORS;
    app->m_Vars[pv::ALL_LIT] = 1;
}

// Three rows of 17 objects above and below the loop; even records walking bugs, odd records
// targets at half heat.
void PlaceObjects(c_MyApp* app) {
    constexpr float kRowY[3] = {60, 110, 400};
    constexpr int kPerRow = 17;
    for (int i = 0; i <= obj::LAST_RECORD; ++i) {
        float* o = app->p_ObjRec(i);
        std::fill_n(o, obj::STRIDE, 0.0f);
        o[obj::X] = 40 + 32.0f * (i % kPerRow);
        o[obj::Y] = kRowY[i / kPerRow];
        if (i % 2 == 0) {
            o[obj::KIND] = obj::KIND_BUG;
            o[obj::GOAL_X] = o[obj::X] + 100;  // a goal far enough away to walk all the time
            o[obj::GOAL_Y] = o[obj::Y] + 10;
            o[obj::FACING] = 1;
            o[obj::ANIM_OFFSET] = static_cast<float>(i % 6);
        } else {
            o[obj::KIND] = obj::KIND_TARGET;
            o[obj::HEAT] = 40;
            o[obj::LOOK] = static_cast<float>(i % 7);
        }
    }
}

void FillParticles(c_MyApp* app) {
    app->p_ResetParticles(kMaxParticleCount);
    for (int i = 0; i <= app->m_ParticleCount; ++i) {
        float* p = app->p_PartRec(i);
        p[part::KIND] = 1;
        p[part::X] = static_cast<float>((i * 37) % 640);
        p[part::Y] = static_cast<float>((i * 53) % 480);
        p[part::VX] = 0.5f;
        p[part::VY] = -0.5f;
        p[part::ROTATION] = static_cast<float>(i % 360);
        p[part::SPIN] = 4;
        p[part::LIFE] = 1.3f;
        p[part::COLOUR] = static_cast<float>(i % 10);
        p[part::FRAME] = static_cast<float>(i % 256);
    }
}

// Everything one play update changes, so each timed update starts from the same board.
struct PlaySnapshot {
    std::vector<float> vars, objects, particles;
    int seed = 0, score = 0, shownScore = 0, litCount = 0, litCountBefore = 0;

    void Take(c_MyApp* app) {
        vars.assign(app->m_Vars.Data(), app->m_Vars.Data() + c_MyApp::VARS_LEN);
        objects.assign(app->m_Objects.Data(), app->m_Objects.Data() + c_MyApp::OBJECTS_LEN);
        particles.assign(app->m_Particles.Data(), app->m_Particles.Data() + c_MyApp::PARTICLES_LEN);
        seed = vx_random_Seed;
        score = app->m_Score;
        shownScore = app->m_ShownScore;
        litCount = app->m_LitCount;
        litCountBefore = app->m_LitCountBefore;
    }

    void Restore(c_MyApp* app) const {
        std::copy(vars.begin(), vars.end(), app->m_Vars.Data());
        std::copy(objects.begin(), objects.end(), app->m_Objects.Data());
        std::copy(particles.begin(), particles.end(), app->m_Particles.Data());
        vx_random_Seed = seed;
        app->m_Score = score;
        app->m_ShownScore = shownScore;
        app->m_LitCount = litCount;
        app->m_LitCountBefore = litCountBefore;
    }
};

// The worst-case board, set up once in a Hard game; one update settles the lit counts, then
// the snapshot is taken.
const PlaySnapshot& WorstCase() {
    static PlaySnapshot* snapshot = [] {
        Game& game = Game::Get();
        c_MyApp* app = game.app;
        if (app->m_Mode != MODE_PLAY) game.StartHardGame();
        PlaceMirrors(app);
        PlaceObjects(app);
        FillParticles(app);
        // Within reach of the loop's first mirror (the player turns to face it and a ring marks
        // it), clear of the beam and the bugs.
        app->m_Vars[pv::PLAYER_X] = kLoopX + 3 * kLeg + kReachX;
        app->m_Vars[pv::PLAYER_Y] = kLoopY + kReachY;
        app->m_Vars[pv::TIME_LEFT] = 5000;
        app->m_Vars[pv::NEXT_BEEP] = 300;
        app->m_Vars[pv::CLEAR_TIMER] = 0;
        app->m_Vars[pv::TARGETS_NOW] = 26;
        game.host.Step();
        PlaySnapshot* s = new PlaySnapshot();
        s->Take(app);
        return s;
    }();
    return *snapshot;
}

// The board must really be the worst case: a beam that went round the loop for all its steps
// and lit every mirror on the way.
bool CheckWorstCase(benchmark::State& state, c_MyApp* app) {
    constexpr int kMinReflections = 50;  // 1,001 steps over legs of about 8-30 steps
    int lit = 0;
    for (int k = 1; k <= pv::MAX_MIRRORS; ++k) lit += app->p_MirrorRec(k)[rec::LIT] == 1;
    if (lit != pv::MAX_MIRRORS || app->m_LitCount < kMinReflections) {
        state.SkipWithError("the worst-case beam did not go round the mirror loop");
        return false;
    }
    state.counters["reflections"] = app->m_LitCount;
    return true;
}

// [SECTION] Updates

void BM_MenuUpdate(benchmark::State& state) {
    Game& game = Game::Get();
    if (game.app->m_Mode != MODE_MENU) {
        state.SkipWithError("run the menu benchmarks before the play benchmarks");
        return;
    }
    CpuSamples samples(state);
    for (auto _ : state) samples.Time([&] { game.host.Step(); });
    samples.Report();
    state.counters["records"] = game.Records();
}
BENCHMARK(BM_MenuUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Times replays of the current draw list and reports its records, draw calls and fill. With
// `whole`, each replay follows (untimed) window damage, so the frame is drawn in full as any
// frame whose content changed is; without, nothing changes between replays, which is what a
// screen at rest costs per frame.
void TimeReplays(benchmark::State& state, Game& game, bool whole = true) {
    CpuSamples samples(state);
    for (auto _ : state) {
        game.seam.ResetCounts();
        if (whole) game.host.ExposeWindow();
        samples.Time([&] { game.host.Render(); });
    }
    samples.Report();
    state.counters["records"] = game.Records();
    state.counters["draw_calls"] = game.seam.DrawCalls();
    state.counters["fill_screens"] = FrameFill(game.host, game.seam);
}

void BM_MenuFrameReplay(benchmark::State& state) {
    Game& game = Game::Get();
    if (game.app->m_Mode != MODE_MENU) {
        state.SkipWithError("run the menu benchmarks before the play benchmarks");
        return;
    }
    TimeReplays(state, game);
}
BENCHMARK(BM_MenuFrameReplay)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_MenuFrameUnchanged(benchmark::State& state) {
    Game& game = Game::Get();
    if (game.app->m_Mode != MODE_MENU) {
        state.SkipWithError("run the menu benchmarks before the play benchmarks");
        return;
    }
    game.host.Render();  // the frame is on screen
    TimeReplays(state, game, false);
}
BENCHMARK(BM_MenuFrameUnchanged)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One update (input, the play step, the collector step) of the worst-case board.
void BM_PlayUpdateWorstCase(benchmark::State& state) {
    Game& game = Game::Get();
    const PlaySnapshot& board = WorstCase();
    CpuSamples samples(state);
    for (auto _ : state) {
        board.Restore(game.app);
        samples.Time([&] { game.host.Step(); });
    }
    samples.Report();
    if (!CheckWorstCase(state, game.app)) return;
    state.counters["records"] = game.Records();
    state.counters["particles"] = game.app->m_ParticleCount + 1;
}
BENCHMARK(BM_PlayUpdateWorstCase)->UseManualTime()->Unit(benchmark::kMicrosecond);

// [SECTION] Frames

// The replay of the worst-case update's draw list.
void BM_PlayFrameReplayWorstCase(benchmark::State& state) {
    Game& game = Game::Get();
    WorstCase().Restore(game.app);
    game.host.Step();
    if (!CheckWorstCase(state, game.app)) return;
    TimeReplays(state, game);
}
BENCHMARK(BM_PlayFrameReplayWorstCase)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A typical frame: a fresh Hard game's first level, ten seconds in, nothing touched.
void BM_PlayFrameReplayTypical(benchmark::State& state) {
    Game& game = Game::Get();
    static bool started = (game.StartHardGame(), true);  // once: every run replays one frame
    (void)started;
    TimeReplays(state, game);
}
BENCHMARK(BM_PlayFrameReplayTypical)->UseManualTime()->Unit(benchmark::kMicrosecond);

// [SECTION] Collector

// The collector step the host runs after each update of real play on the game's heap (the
// 5,000,000-float grid, the image and sound banks, the draw list): the update itself is not
// timed, the step is.
void BM_CollectorStepInPlay(benchmark::State& state) {
    Game& game = Game::Get();
    if (game.app->m_Mode != MODE_PLAY) game.StartHardGame();
    VxGameDelegate* delegate = game.host.Delegate();
    CpuSamples samples(state);
    for (auto _ : state) {
        game.host.AdvanceMs(1000.0 / 60);
        delegate->UpdateGame();
        samples.Time([&] { game.host.gc_collect(); });
    }
    samples.Report();
    state.counters["heap_MB"] = gc_alloced_bytes / 1048576.0;
}
BENCHMARK(BM_CollectorStepInPlay)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The largest single step: the one that finishes a whole cycle over the game's heap.
void BM_CollectorFullCycleInPlay(benchmark::State& state) {
    Game& game = Game::Get();
    if (game.app->m_Mode != MODE_PLAY) game.StartHardGame();
    CpuSamples samples(state);
    for (auto _ : state) {
        gc_ext_malloced(GC_CYCLE_BYTES + 1);
        samples.Time([&] { game.host.gc_collect(); });
    }
    samples.Report();
    state.counters["heap_MB"] = gc_alloced_bytes / 1048576.0;
}
BENCHMARK(BM_CollectorFullCycleInPlay)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
