// The global LCG sequence, its warm-up seeding and integer ranges; small math helpers.
#include "random.h"

#include <cmath>

int vx_random_Seed = 1234;

namespace {
constexpr float RND_UNIT = 5.9604645e-8f;  // 2^-24
constexpr int RND_WARMUP_STEPS = 21;

uint32_t step(uint32_t s) {
    return s * RND_A + RND_C;
}
}  // namespace

float vx_random_Rnd() {
    uint32_t s = step(static_cast<uint32_t>(vx_random_Seed));
    vx_random_Seed = static_cast<int>(s);
    return static_cast<float>(s >> 8) * RND_UNIT;
}

float vx_random_Rnd2(float low, float high) {
    return low + (high - low) * vx_random_Rnd();
}

float vx_random_Rnd3(float range) {
    return vx_random_Rnd() * range;
}

uint32_t vx_random_Advance(uint32_t seed, int k) {
    // s_k = s * a^k + c * (a^(k-1) + ... + 1), by repeated squaring of the affine map.
    uint32_t mul = 1, add = 0;                  // accumulated map x -> mul * x + add
    uint32_t stepMul = RND_A, stepAdd = RND_C;  // map for the current power of two
    for (uint32_t n = static_cast<uint32_t>(k); n > 0; n >>= 1) {
        if (n & 1) {
            mul = mul * stepMul;
            add = add * stepMul + stepAdd;
        }
        stepAdd = stepAdd * stepMul + stepAdd;
        stepMul = stepMul * stepMul;
    }
    return seed * mul + add;
}

void vx_random_SeedWarm(int seed) {
    vx_random_Seed =
        static_cast<int>(vx_random_Advance(static_cast<uint32_t>(seed), RND_WARMUP_STEPS));
}

int vx_random_RandInt(int low, int high) {
    float r = vx_random_Rnd();
    return static_cast<int>(
        std::floor(static_cast<float>(low) +
                   (static_cast<float>(high) + 0.99f - static_cast<float>(low)) * r));
}

int vx_math_Abs(int x) {
    return x >= 0 ? x : -x;
}
float vx_math_Abs2(float x) {
    return x >= 0 ? x : -x;
}
int vx_math_Max(int a, int b) {
    return a > b ? a : b;
}
float vx_math_Max2(float a, float b) {
    return a > b ? a : b;
}
