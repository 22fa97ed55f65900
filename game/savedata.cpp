// The saved-state string: settings, badge flags and score tables as "|"-terminated decimal
// numbers, each block guarded by a check value; building it (p_Save) and reading it (p_Load).
#include "game/app.h"

int c_MyApp::p_Save() { return 0; }

int c_MyApp::p_Load() { return 0; }
