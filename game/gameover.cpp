// The score read-out during play, the game-over overlay, place names and the filing of a
// finished run's score into the best and last tables.
#include "game/app.h"

int c_MyApp::p_ScoreDisplay() { return 0; }

int c_MyApp::p_GameOver() { return 0; }

String c_MyApp::p_Nth(int) { return String(); }

String c_MyApp::p_MyNth() { return String(); }

int c_MyApp::p_LoadMenu() { return 0; }
