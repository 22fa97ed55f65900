// Particles (thrown sparks and debris in m_Particles), the gliding clear colour that starts
// every screen's frame, and the game's seeding of the random sequence from the clock.
#include "game/app.h"
#include "game/play_vars.h"

int c_MyApp::p_ThrowParticle(float, float, int, int, float, float) {
    return 0;
}

int c_MyApp::p_DoParticles(float) {
    return 0;
}

int c_MyApp::p_DoBG(int, int, int, float) {
    return 0;
}

int c_MyApp::p_ResetStars(int) {
    return 0;
}

int c_MyApp::p_SeedRnd(int seed) {
    vx_random_SeedWarm(seed);
    return 0;
}

int c_MyApp::p_Rand(int low, int high) {
    return vx_random_RandInt(low, high);
}
