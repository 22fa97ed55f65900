// Process start-up: vxInit (every module global's initial value), the start-up steps every host
// shares, and VxVantorGame::Main, the whole life of the process on the GLFW 3 platform.
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "audio/audio.h"
#include "graphics/graphics.h"
#include "host/app.h"
#include "host/end_signals.h"
#include "host/glfw_platform.h"
#include "host/host.h"
#include "input/input.h"

void vxInit(void (*gameInit)()) {
    vx_app_Init();
    vx_graphics_Init();
    vx_audio_Init();
    vx_input_Init();
    gameInit();
}

c_App* vx_host_StartUp(void (*gameInit)(), c_App* (*createApp)()) {
    if (!setlocale(LC_CTYPE, "en_US.UTF-8")) setlocale(LC_CTYPE, "");
    static bool collectorReady = false;
    if (!collectorReady) {
        gc_init();
        collectorReady = true;
    }
    vxInit(gameInit);
    gc_mark();
    return createApp();
}

namespace {

void EndSignalArrived() {
    VxGlfwGame::_glfwGame->RequestEnd();
}

}  // namespace

// A logout, a closed terminal or Ctrl+C saves and ends through the normal end of Run and main.
int VxVantorGame::Main(int argc, const char** argv, void (*gameInit)(), c_App* (*createApp)()) {
    vx_end_signals_Hold();
    Glfw3Platform platform;
    if (!platform.Init()) {
        printf("glfwInit failed\n");
        fflush(stdout);
        exit(-1);
    }
    VxVantorGame* game = new VxVantorGame(&platform);  // lives until the process ends
    VxGame::argc = argc;
    VxGame::argv = argv;
    vx_install_signal_handlers();
    vx_end_signals_Start(EndSignalArrived);
    // Every end of the process (the runtime's empty error included) closes the audio device
    // first; left open, OpenAL reports it on standard error as it unloads.
    std::atexit(vx_audio_CloseDevice);
    try {
        game->ReportMissingDataFolder();
        vx_host_StartUp(gameInit, createApp);
        if (game->Delegate()) game->Run();
    } catch (ThrowableObject* error) {
        platform.Terminate();
        game->Die(error);
    }
    vx_end_signals_Stop();
    platform.Terminate();
    return 0;
}
