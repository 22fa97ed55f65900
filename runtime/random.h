// The program's one pseudo-random sequence (32-bit LCG in vx_random_Seed), its seeding and
// integer-range helpers, and the small math helpers and angle constants. Angles are degrees.
#pragma once

#include <cmath>
#include <cstdint>

extern int vx_random_Seed;  // arithmetic modulo 2^32 on the unsigned bit pattern

constexpr uint32_t RND_A = 1664525u;
constexpr uint32_t RND_C = 1013904223u;
constexpr float D2R = 0.017453292f;
constexpr float R2D = 57.29578f;

float vx_random_Rnd();                             // next value in [0, 1)
float vx_random_Rnd2(float low, float high);       // low + (high - low) * next
float vx_random_Rnd3(float range);                 // next * range
uint32_t vx_random_Advance(uint32_t seed, int k);  // the state k steps after seed, in one go
void vx_random_SeedWarm(int seed);                 // 21 warm-up steps from seed into vx_random_Seed
int vx_random_RandInt(int low, int high);  // floor(low + (high + 0.99 - low) * next), in float

int vx_math_Abs(int x);
float vx_math_Abs2(float x);
int vx_math_Max(int a, int b);
float vx_math_Max2(float a, float b);  // the first when it is greater, else the second

// Sine and cosine of an angle in degrees: the angle is converted with the float D2R, the sine
// and cosine are the C library's double-precision ones. Inline: the beam and the text drawer
// call them on every step and glyph.
inline double vx_math_SinDeg(float degrees) {
    return std::sin(static_cast<double>(degrees * D2R));
}
inline double vx_math_CosDeg(float degrees) {
    return std::cos(static_cast<double>(degrees * D2R));
}
