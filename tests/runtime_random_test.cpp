// The random sequence: first value from the start seed, multi-step jumps, integer ranges.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/random.h"

// Pins the generator's exact output through its one global seed, which each sequence test sets
// before drawing, so a changed constant or step order fails here.
TEST(Random, FirstValueFromStartSeed) {
    vx_random_Seed = 1234;
    // The seed steps first and its upper 24 bits give the value: 1234 * 1664525 + 1013904223 =
    // 3067928073, and 3067928073 >> 8 = 11984094.
    EXPECT_EQ(vx_random_Rnd(), 11984094.0f / 16777216.0f);
    EXPECT_EQ(static_cast<uint32_t>(vx_random_Seed), 3067928073u);
}

TEST(Random, JumpEqualsSingleSteps) {
    for (uint32_t seed : {0u, 1u, 1234u, 0xFFFFFFFFu, 987654321u}) {
        vx_random_Seed = static_cast<int>(seed);
        for (int k = 1; k <= 40; ++k) {
            vx_random_Rnd();
            EXPECT_EQ(static_cast<uint32_t>(vx_random_Seed), vx_random_Advance(seed, k)) << k;
        }
    }
    EXPECT_EQ(vx_random_Advance(0, 2), 1196435762u);
    // Subtracting the jump from seed 0 cancels the added constant and leaves the multiplier cubed,
    // modulo 2^32.
    EXPECT_EQ(vx_random_Advance(1, 3) - vx_random_Advance(0, 3), 2940799637u);
}

TEST(Random, WarmSeedTakesTwentyOneSteps) {
    vx_random_SeedWarm(0);
    uint32_t expect = 0;
    for (int i = 0; i < 21; ++i) expect = expect * 1664525u + 1013904223u;
    EXPECT_EQ(static_cast<uint32_t>(vx_random_Seed), expect);
}

TEST(Random, IntegerRanges) {
    vx_random_Seed = 99;
    bool seen[4] = {};
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(vx_random_RandInt(5, 5), 5);
        // Both bounds are inclusive, so 0 to 3 has four outcomes.
        int v = vx_random_RandInt(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 3);
        seen[v] = true;
    }
    for (bool s : seen) EXPECT_TRUE(s);
}

TEST(Math, MaxOfNanFirstGivesSecond) {
    // No ordered comparison with NaN is true, so argument order decides the result.
    EXPECT_EQ(vx_math_Max2(std::nanf(""), 1.0f), 1.0f);
    EXPECT_EQ(vx_math_Max2(2.0f, 1.0f), 2.0f);
    EXPECT_EQ(vx_math_Abs(-3), 3);
}
