// Level generation: a new game, the level start, one mirror per update along a random chain,
// the scramble, targets and player placement, the titles and the level caption.
#include "game/app.h"
#include "game/play_vars.h"

int c_MyApp::p_LoadGame() {
    return 0;
}

int c_MyApp::p_Lev_Start() {
    return 0;
}

int c_MyApp::p_Lev_Mirrors() {
    return 0;
}

int c_MyApp::p_Lev_Final() {
    return 0;
}

int c_MyApp::m_WhichWayDoIGo(float, float, int, int) {
    return 0;
}

String c_MyApp::p_GetTit() {
    return String();
}

int c_MyApp::p_Caption() {
    return 0;
}

int c_MyApp::p_ResetGridB() {
    return 0;
}
