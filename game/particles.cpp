// Particles (sparks and debris thrown by play into the fixed m_Particles table), the gliding
// clear colour that starts the frame of play and the menus, and the game's seeding of the
// random sequence from the host clock.
#include <algorithm>
#include <cmath>

#include "game/app.h"
#include "game/play_vars.h"

namespace {

constexpr float LIFE_STEP = 0.01f;  // life lost per update
constexpr float BG_EASE = 0.125f;   // share of the gap to the target closed per p_DoBG call
constexpr int CLOCK_SEED_MARKER = -37171650;  // p_SeedRnd: seed from the clock instead

}  // namespace

// [SECTION] Particles

namespace {

// Moves, records and ages one live particle.
void StepParticle(c_MyApp& app, ParticleView p, float scale) {
    p.x() += p.vx();
    p.y() += p.vy();
    p.rotation() += p.spin();
    app.p_SetRot(p.rotation());
    app.p_Alpha(std::min(p.life(), 1.0f));
    app.p_SetSize(scale, scale);
    app.p_Ink(static_cast<int>(p.colour()), 1);
    app.p_DrawImg(c_MyApp::SLOT_PARTICLES, p.x(), p.y(), p.frame());
    p.life() -= LIFE_STEP;
    if (p.life() < 0) p.kind() = part::KIND_FREE;
}

}  // namespace

int c_MyApp::p_ThrowParticle(float x, float y, int kind, int colour, float angle, float speed) {
    int slot = m_ParticleCount;
    while (slot >= 0 && p_PartRec(slot)[part::KIND] != part::KIND_FREE) --slot;
    if (slot < 0) return 0;
    const ParticleView p{p_PartRec(slot)};
    p.kind() = static_cast<float>(kind);
    p.x() = x;
    p.y() = y;
    p.vx() = static_cast<float>(speed * vx_math_SinDeg(angle));
    p.vy() = static_cast<float>(-speed * vx_math_CosDeg(angle));
    p.rotation() = 360 * vx_random_Rnd();
    p.spin() = 16 * vx_random_Rnd() - 8;
    p.life() = 0.59999996f * vx_random_Rnd() + 0.7f;
    p.frame() = std::floor(255.99f * vx_random_Rnd());
    p.colour() = static_cast<float>(colour);
    return 0;
}

int c_MyApp::p_DoParticles(float scale) {
    p_ResetDraw();
    for (int i = 0; i <= m_ParticleCount; ++i) {
        const ParticleView p{p_PartRec(i)};
        if (p.kind() > part::KIND_FREE) StepParticle(*this, p, scale);
    }
    p_ResetDraw();
    return 0;
}

// [SECTION] Gliding background

int c_MyApp::p_DoBG(int red, int green, int blue, float alpha) {
    if (red > BG_KEEP) bgTargetRed = static_cast<float>(red);
    if (green > BG_KEEP) bgTargetGreen = static_cast<float>(green);
    if (blue > BG_KEEP) bgTargetBlue = static_cast<float>(blue);
    bgEasedRed = bgEasedRed - (bgEasedRed - bgTargetRed) * BG_EASE;
    bgEasedGreen = bgEasedGreen - (bgEasedGreen - bgTargetGreen) * BG_EASE;
    bgEasedBlue = bgEasedBlue - (bgEasedBlue - bgTargetBlue) * BG_EASE;
    bgRed = bgEasedRed;
    bgGreen = bgEasedGreen;
    bgBlue = bgEasedBlue;
    bgAlpha = alpha == BG_OPAQUE ? 1.0f : std::min(std::max(alpha, 0.0f), 1.0f);
    p_ResetDraw();
    drawCount = 0;
    return 0;
}

// [SECTION] Seeding

int c_MyApp::p_ResetStars(int) {
    int t = vx_app_Millisecs();
    if (t == CLOCK_SEED_MARKER) t = vx_app_Millisecs();
    vx_random_SeedWarm(t);
    return 0;
}

int c_MyApp::p_SeedRnd(int seed) {
    vx_random_SeedWarm(seed == CLOCK_SEED_MARKER ? vx_app_Millisecs() : seed);
    return 0;
}

int c_MyApp::p_Rand(int low, int high) {
    return vx_random_RandInt(low, high);
}
