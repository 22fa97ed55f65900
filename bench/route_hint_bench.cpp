// The cost of the route hint's search on the biggest board a game builds: a Hard level with
// eight mirrors and 26 targets. Per level build (the whole search for the new board, run to its
// end), per burst (the search again with one target gone) and per update (one update's share of
// the search while it runs). The board is built once, outside the timing.
#include <benchmark/benchmark.h>

#include "game/app.h"
#include "game/play_vars.h"
#include "host/headless.h"
#include "loaded_game.h"

namespace {

// Hard levels are built until one has eight mirrors and every target; the assist is on.
void BuildBiggestBoard(c_MyApp* app, VxHeadlessGame& host) {
    app->m_Assists[c_MyApp::ASSIST_ROUTE_HINT] = 1;
    app->m_Difficulty = c_MyApp::DIFFICULTY_HARD;
    app->p_LoadGame();
    for (double ms = 1000;
         app->m_Vars[pv::LEVEL] < 8 || app->m_Vars[pv::MIRROR_COUNT] < pv::MAX_MIRRORS; ms += 997) {
        host.SetTimeMs(ms);
        app->p_Lev_Start();
        while (app->m_Vars[pv::BUILDING] == 1) app->p_Lev_Mirrors();
    }
}

// The whole search from its start; returns the updates it took.
int SearchToTheEnd(c_MyApp* app) {
    app->p_RouteHintStart();
    int updates = 0;
    for (; app->m_RouteHint.stage != c_MyApp::HINT_DONE; ++updates) app->p_RouteHintStep();
    return updates;
}

void ReportBoard(benchmark::State& state, c_MyApp* app) {
    state.counters["mirrors"] = app->m_RouteHint.mirrors;
    state.counters["targets"] = app->m_RouteHint.targets;
}

// The whole search on the biggest board, as a level build starts it, or after its first
// target has burst.
void BM_RouteHintWholeSearch(benchmark::State& state, bool afterBurst) {
    VxHeadlessGame host;
    c_MyApp* app = StartLoadedGame(host);
    BuildBiggestBoard(app, host);
    if (afterBurst) app->p_ObjRec(0)[obj::KIND] = obj::KIND_FREE;
    int updates = 0;
    for (auto _ : state) updates = SearchToTheEnd(app);
    ReportBoard(state, app);
    state.counters["updates"] = updates;
}
BENCHMARK_CAPTURE(BM_RouteHintWholeSearch, PerLevelBuild, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RouteHintWholeSearch, PerBurst, true)->Unit(benchmark::kMicrosecond);

void BM_RouteHintPerUpdate(benchmark::State& state) {
    VxHeadlessGame host;
    c_MyApp* app = StartLoadedGame(host);
    BuildBiggestBoard(app, host);
    app->p_RouteHintStart();
    for (auto _ : state) {
        if (app->m_RouteHint.stage == c_MyApp::HINT_DONE) {
            state.PauseTiming();
            app->p_RouteHintStart();
            state.ResumeTiming();
        }
        app->p_RouteHintStep();
    }
    ReportBoard(state, app);
}
BENCHMARK(BM_RouteHintPerUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
