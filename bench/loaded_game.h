// Shared by the game benchmarks: the whole game started on the headless host with its asset
// loader run to the end, as a benchmark's starting point.
#pragma once

#include "game/app.h"
#include "host/headless.h"

inline c_MyApp* StartLoadedGame(VxHeadlessGame& host) {
    constexpr int LOADER_UPDATES_AT_MOST = 100;
    host.Start(vx_game_Init, vx_game_CreateApp);
    c_MyApp* app = static_cast<c_MyApp*>(vx_app__app);
    for (int i = 0; i < LOADER_UPDATES_AT_MOST && app->m_LoadStep > 0; ++i) host.Step();
    return app;
}
