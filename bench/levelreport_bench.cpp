// Level quality report (a figure printer, not a benchmark and not a pass/fail test). For each
// difficulty it plays the level generator through levels 1-10 of many games and, for every
// generated level, sets each mirror to its solved facing and traces the beam with the game's
// own trace. It reports the share of levels whose whole chain lights (with the player parked
// off the board, and with the player where the level puts it), and the share whose targets can
// all be burnt from the last mirror: sweeping the last mirror's facing in half-degree steps while
// the chain stays lit, bursting every target the beam ends on, until no new target is reached.
//
// The target sweep costs hundreds of traces per level, so it can be limited to the first games:
//
//   levelreport_bench [games per difficulty, default 1000] [games swept, default all]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/app.h"
#include "game/play_vars.h"
#include "host/headless.h"

namespace {

constexpr int LEVELS = 10;
constexpr int DIFFICULTIES = 3;
constexpr int FACING_STEPS_PER_DEGREE = 2;  // the beam turns twice as fast as the mirror
constexpr double MS_PER_LEVEL = 45000;      // the clock moves on between level starts

struct LevelFigures {
    int levels = 0;
    int chainLit = 0;         // player parked
    int chainLitAtStart = 0;  // player where the level starts it
    int swept = 0;            // levels whose targets were swept
    int allTargetsBurnt = 0;
    long targets = 0;
    long targetsReached = 0;
    long buildUpdates = 0;
};

class Report {
public:
    explicit Report(c_MyApp* app) : app_(app) {}

    void PlayGame(int difficulty, double clockMs, bool sweep, VxHeadlessGame& host,
                  LevelFigures* figures) {
        sweep_ = sweep;
        host.SetTimeMs(clockMs);
        app_->m_Difficulty = difficulty;
        app_->p_LoadGame();
        for (int level = 1; level <= LEVELS; ++level) {
            if (level > 1) {
                host.AdvanceMs(MS_PER_LEVEL);
                app_->p_Lev_Start();
            }
            figures[level - 1].buildUpdates += Build();
            Measure(figures[level - 1]);
        }
    }

private:
    c_MyApp* app_;
    BeamCursor beamEnd_;  // the beam as the last trace ended
    bool sweep_ = true;   // sweep the targets of this game's levels

    float& Var(int i) { return app_->m_Vars[i]; }
    int MirrorCount() { return static_cast<int>(Var(pv::MIRROR_COUNT)); }

    int Build() {
        int updates = 0;
        while (Var(pv::BUILDING) == 1) {
            app_->p_Lev_Mirrors();
            ++updates;
        }
        return updates;
    }

    // True when the last trace stopped on target record i.
    bool EndsOnTarget(int i) {
        const float* o = app_->p_ObjRec(i);
        return o[obj::KIND] == obj::KIND_TARGET && std::fabs(beamEnd_.x - o[obj::X]) < 8 &&
               std::fabs(beamEnd_.y - o[obj::Y]) < 8;
    }

    // Traces once; true when every mirror was lit by the beam.
    bool TraceLightsChain() {
        app_->drawCount = 0;
        app_->m_LitCount = 0;
        beamEnd_ = app_->p_BeamSetup();
        app_->p_TraceBeam(beamEnd_);
        for (int k = 1; k <= MirrorCount(); ++k) {
            if (app_->p_MirrorRec(k)[rec::LIT] != 1) return false;
        }
        return true;
    }

    void ClearLit() {
        for (int k = 1; k <= MirrorCount(); ++k) app_->p_MirrorRec(k)[rec::LIT] = 0;
    }

    int CountTargets() {
        int n = 0;
        for (int i = 0; i <= obj::LAST_RECORD; ++i)
            n += app_->p_ObjRec(i)[obj::KIND] == obj::KIND_TARGET;
        return n;
    }

    // One sweep of the last mirror's facing; bursts (frees) every target the lit beam ends on.
    int SweepBursts() {
        const int last = MirrorCount();
        std::vector<int> reached;
        for (int f = 0; f < 360 * FACING_STEPS_PER_DEGREE; ++f) {
            app_->p_MirrorRec(last)[rec::FACING] = static_cast<float>(f) / FACING_STEPS_PER_DEGREE;
            ClearLit();
            if (!TraceLightsChain()) continue;
            const int struck = app_->m_LastStruck;  // a mirror number or an object record
            if (struck <= obj::LAST_RECORD && EndsOnTarget(struck)) reached.push_back(struck);
        }
        int burst = 0;
        for (int i : reached) {
            if (app_->p_ObjRec(i)[obj::KIND] == obj::KIND_TARGET) ++burst;
            app_->p_ObjRec(i)[obj::KIND] = obj::KIND_FREE;
        }
        return burst;
    }

    void SweepTargets(LevelFigures& fig, bool lit) {
        const int targets = CountTargets();
        int burst = 0;
        if (lit) {
            for (int n = SweepBursts(); n > 0; n = SweepBursts()) burst += n;
        }
        fig.swept += 1;
        fig.targets += targets;
        fig.targetsReached += burst;
        fig.allTargetsBurnt += burst == targets;
    }

    void Measure(LevelFigures& fig) {
        const std::vector<float> vars(app_->m_Vars.Data(), app_->m_Vars.Data() + c_MyApp::VARS_LEN);
        const std::vector<float> objects(app_->m_Objects.Data(),
                                         app_->m_Objects.Data() + c_MyApp::OBJECTS_LEN);
        const int seed = vx_random_Seed;

        Var(pv::ALL_LIT) = 0;  // a cool beam: targets stop it without heating
        for (int k = 1; k <= MirrorCount(); ++k)
            app_->p_MirrorRec(k)[rec::FACING] = app_->p_SolvedFacing(k);
        fig.levels += 1;
        ClearLit();
        fig.chainLitAtStart += TraceLightsChain();
        Var(pv::PLAYER_X) = -1000;
        Var(pv::PLAYER_Y) = -1000;
        ClearLit();
        const bool lit = TraceLightsChain();
        fig.chainLit += lit;
        if (sweep_) SweepTargets(fig, lit);

        std::copy(vars.begin(), vars.end(), app_->m_Vars.Data());
        std::copy(objects.begin(), objects.end(), app_->m_Objects.Data());
        vx_random_Seed = seed;
    }
};

double Percent(long part, long whole) {
    return whole > 0 ? 100.0 * part / whole : 0.0;
}

void Print(int difficulty, const LevelFigures* figures) {
    const char* names[] = {"Easy", "Normal", "Hard"};
    std::printf("\n%s\n", names[difficulty - 1]);
    std::printf(
        "level  levels  chain lit  lit, player at start  all targets burnt  targets reached  build "
        "updates\n");
    for (int level = 0; level < LEVELS; ++level) {
        const LevelFigures& f = figures[level];
        std::printf("%5d  %6d  %8.1f%%  %19.1f%%  %16.1f%%  %14.1f%%  %13.1f\n", level + 1,
                    f.levels, Percent(f.chainLit, f.levels), Percent(f.chainLitAtStart, f.levels),
                    Percent(f.allTargetsBurnt, f.swept), Percent(f.targetsReached, f.targets),
                    static_cast<double>(f.buildUpdates) / f.levels);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int swept = argc > 2 ? std::atoi(argv[2]) : games;
    VxHeadlessGame host;
    host.Start(vx_game_Init, vx_game_CreateApp);
    c_MyApp* app = static_cast<c_MyApp*>(vx_app__app);
    for (int i = 0; i < 100 && app->m_LoadStep > 0; ++i) host.Step();
    Report report(app);
    std::printf(
        "Level quality: %d games per difficulty (targets swept in the first %d), levels 1-%d, "
        "every mirror at its solved facing\n",
        games, swept, LEVELS);
    for (int difficulty = 1; difficulty <= DIFFICULTIES; ++difficulty) {
        LevelFigures figures[LEVELS];
        for (int game = 0; game < games; ++game) {
            report.PlayGame(difficulty, 1000.0 + 7919.0 * game + 104729.0 * difficulty,
                            game < swept, host, figures);
        }
        Print(difficulty, figures);
        std::fflush(stdout);
    }
    return 0;
}
