// The cost of one play update at its busiest: a Hard level 10 board with eight mirrors at their
// solved facings (the beam runs the whole chain hot), 26 targets, as many bugs as Hard allows
// standing on mirrors, and the particle table full. The board is restored before each update,
// outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "game/app.h"
#include "game/play_vars.h"
#include "host/headless.h"
#include "loaded_game.h"

namespace {

struct Board {
    std::vector<float> vars, objects, particles;
};

// A Hard level with eight mirrors, solved, the most bugs Hard allows standing on mirrors and
// every particle slot live.
void BuildBusyBoard(c_MyApp* app, VxHeadlessGame& host) {
    app->m_Difficulty = 3;
    app->p_LoadGame();
    for (double ms = 1000;
         app->m_Vars[pv::LEVEL] < 10 || app->m_Vars[pv::MIRROR_COUNT] < pv::MAX_MIRRORS;
         ms += 997) {
        host.SetTimeMs(ms);
        app->p_Lev_Start();
        while (app->m_Vars[pv::BUILDING] == 1) app->p_Lev_Mirrors();
    }
    const int count = static_cast<int>(app->m_Vars[pv::MIRROR_COUNT]);
    for (int k = 1; k <= count; ++k) app->p_MirrorRec(k)[rec::FACING] = app->p_SolvedFacing(k);
    app->m_Vars[pv::ALL_LIT] = 1;
    for (int k = 1; k <= count; ++k) app->p_MirrorRec(k)[rec::LIT] = 1;
    for (int i = 0, bugs = 0; i <= obj::LAST_RECORD && bugs < app->p_BugLimit(); ++i) {
        float* o = app->p_ObjRec(i);
        if (o[obj::KIND] != obj::KIND_FREE) continue;
        bugs += 1;
        o[obj::KIND] = obj::KIND_BUG;
        o[obj::X] = app->p_MirrorRec(bugs)[rec::X] + 4;
        o[obj::Y] = app->p_MirrorRec(bugs)[rec::Y] + 4;
        o[obj::FACING] = 1;
    }
    for (int i = 0; i <= app->m_ParticleCount; ++i)
        app->p_ThrowParticle(320, 240, 1, 5, 3.0f * i, 1);
    app->m_Vars[pv::CAPTION_T] = -100;  // the caption has gone and the level tune started
    app->m_Vars[pv::TUNE_CUE] = 0;
    app->m_Vars[pv::TIME_LEFT] = 5000;
}

Board Save(c_MyApp* app) {
    return {std::vector<float>(app->m_Vars.Data(), app->m_Vars.Data() + c_MyApp::VARS_LEN),
            std::vector<float>(app->m_Objects.Data(), app->m_Objects.Data() + c_MyApp::OBJECTS_LEN),
            std::vector<float>(app->m_Particles.Data(),
                               app->m_Particles.Data() + c_MyApp::PARTICLES_LEN)};
}

void Restore(c_MyApp* app, const Board& board) {
    std::copy(board.vars.begin(), board.vars.end(), app->m_Vars.Data());
    std::copy(board.objects.begin(), board.objects.end(), app->m_Objects.Data());
    std::copy(board.particles.begin(), board.particles.end(), app->m_Particles.Data());
}

void BM_PlayUpdateBusiest(benchmark::State& state) {
    VxHeadlessGame host;
    c_MyApp* app = StartLoadedGame(host);
    BuildBusyBoard(app, host);
    const Board board = Save(app);
    for (auto _ : state) {
        state.PauseTiming();
        Restore(app, board);
        state.ResumeTiming();
        app->p_Game();
    }
    state.counters["draw_records"] = app->drawCount / c_MyApp::DR_SIZE;
}
BENCHMARK(BM_PlayUpdateBusiest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
