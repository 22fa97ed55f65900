// Title menu (difficulty wheel, options hub, score panel) and the credits roll; also the
// menu's texts: the difficulty names and descriptions and the 57 credit rows.
#include "game/app.h"

int c_MyApp::p_Menu() { return 0; }

void vx_game_InitMenuText() {}
