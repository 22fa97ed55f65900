// The route hint: which mirror, ending a lit chain, burns the most of the remaining targets.
#include "game/app.h"

void c_MyApp::p_RouteHintStart() {}

void c_MyApp::p_RouteHintStep() {}

void c_MyApp::p_DrawRouteHint() {}
