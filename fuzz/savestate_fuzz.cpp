// Fuzz target: the saved-state loader c_MyApp::p_Load on any state file content, through the
// headless host's LoadState. One game runs for the whole session (its construction is costly);
// each input is written as the state file, loaded, and must then survive a save and reload
// unchanged (nothing a load accepts may be lost by the next save).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "game/app.h"
#include "host/headless.h"

namespace {

VxHeadlessGame* host = nullptr;
c_MyApp* app = nullptr;

// The state file lives in the working directory: give the session a scratch one.
void EnterScratchDirectory() {
    static char dir[] = "/tmp/luma_fuzz_state_XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
    std::atexit([] {
        std::remove(".vantorstate");
        rmdir(dir);
    });
}

void WriteStateFile(const uint8_t* data, size_t size) {
    std::ofstream out(".vantorstate", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterScratchDirectory();
    host = new VxHeadlessGame();
    host->Start(vx_game_Init, vx_game_CreateApp);
    app = static_cast<c_MyApp*>(vx_app__app);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteStateFile(data, size);
    app->p_Load();
    String saved = app->p_SaveString();
    app->p_LoadString(saved);
    if (app->p_SaveString() != saved) std::abort();  // the reload changed what was loaded
    host->gc_collect();
    return 0;
}
