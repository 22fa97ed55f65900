// One play update: backdrop, the beam trace through the mirrors, the player and the mirror
// within reach, then the object pass, particles and the clock.
#include "game/app.h"
#include "game/play_vars.h"

int c_MyApp::p_Game() {
    return 0;
}
