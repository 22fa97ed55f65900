// Process entry: hands the game's initialiser and constructor to the host, which runs everything.
#include "game/app.h"
#include "host/host.h"

int main(int argc, const char** argv) {
    return VxVantorGame::Main(argc, argv, vx_game_Init, vx_game_CreateApp);
}
