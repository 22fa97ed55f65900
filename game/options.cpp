// The options box (volumes, window mode, stick inversion), the fullscreen switch and the
// pause screen with its drawing toy.
#include "game/app.h"

int c_MyApp::p_OptionBox() { return 0; }

int c_MyApp::p_FullscreenFlip() { return 0; }

int c_MyApp::p_PauseMenu() { return 0; }
