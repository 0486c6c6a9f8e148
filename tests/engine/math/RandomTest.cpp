/*
 * Pins the game's own random sequence and the mapping of its draws onto ranges. GameRand yields
 * integers from 0 to GAME_RAND_MAX, RandomFloat consumes draws from that same sequence, and
 * RandomFloatFromDraw turns a single draw into a float with the same near-zero snap as Remap.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/math/Random.h"

// Each test runs in a fresh process, so the sequence starts from its fixed
// beginning here.
TEST(GameRand, FixedSequenceUntouchedByTheStandardGenerator) {
    // Seeding and drawing from std::rand first shows GameRand keeps its own state; the expected
    // values must not move.
    std::srand(12345);
    (void)std::rand();
    EXPECT_EQ(GameRand(), 16838);
    EXPECT_EQ(RandomFloat(0.0f, 32767.0f), 5758.0f);  // one shared sequence
    EXPECT_EQ(GameRand(), 10113);
}

TEST(GameRand, CoversEveryValueFromZeroToMax) {
    std::vector<bool> seen(GAME_RAND_MAX + 1, false);
    int distinct = 0;
    // 2^20 draws; every value in range must appear at least once.
    for (int i = 0; i < (1 << 20); ++i) {
        const int v = GameRand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, GAME_RAND_MAX);
        if (!seen[v]) {
            seen[v] = true;
            ++distinct;
        }
    }
    EXPECT_EQ(distinct, GAME_RAND_MAX + 1);
}

TEST(GameRand, LowBitIsNotAPattern) {
    // A generator that hands out its lowest state bits alternates odd and even.
    int sameParityRuns = 0;
    int previous = GameRand();
    for (int i = 0; i < 10000; ++i) {
        const int v = GameRand();
        if ((v & 1) == (previous & 1)) ++sameParityRuns;
        previous = v;
    }
    // With independent low bits, neighbours share parity about half of 10000 times; 4000 to 6000
    // leaves a wide margin.
    EXPECT_GT(sameParityRuns, 4000);
    EXPECT_LT(sameParityRuns, 6000);
}

// The rows fit a + d / 32767 × (b − a) with sizes under 0.0001 snapped to 0: 16383 on [-1, 1]
// gives -1/32767, about -0.00003, hence 0, while 16386 gives 5/32767.
TEST(RandomFloatFromDraw, MapsTheDrawOntoTheRange) {
    struct Case {
        int draw;
        float a, b, want;
    };
    const std::vector<Case> cases = {
        {0, 0, 1, 0.0f},
        {3, 0, 1, 0.0f},  // 3/32767 is below 0.0001
        {4, 0, 1, 4.0f / 32767.0f},
        {GAME_RAND_MAX, 0, 1, 1.0f},
        {0, -1, 1, -1.0f},
        {GAME_RAND_MAX, -1, 1, 1.0f},
        {16383, -1, 1, 0.0f},  // -0.00003 snaps to 0
        {16384, -1, 1, 0.0f},  // +0.00003 too
        {16386, -1, 1, 5.0f / 32767.0f},
        {0, 5, 5, 5.0f},
        {20000, 5, 5, 5.0f},
        {GAME_RAND_MAX, 5, 5, 5.0f},
        {GAME_RAND_MAX, 2, -2, -2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "draw " << c.draw << " on " << c.a << ".." << c.b);
        const float r = RandomFloatFromDraw(c.draw, c.a, c.b);
        EXPECT_NEAR(r, c.want, 1e-6f);
        if (c.want == 0.0f) {
            EXPECT_EQ(r, 0.0f);
        }
    }
}

TEST(RandomFloat, StaysWithinTheRange) {
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 20000; ++i) {
        const float r = RandomFloat(-1.0f, 1.0f);
        ASSERT_GE(r, -1.0f);
        ASSERT_LE(r, 1.0f);
        sawNegative |= r < -0.5f;
        sawPositive |= r > 0.5f;
        ASSERT_EQ(RandomFloat(5.0f, 5.0f), 5.0f);
        const float small = RandomFloat(0.0f, 1.0f);
        // The snap leaves nothing strictly between 0 and 0.0001.
        ASSERT_TRUE(small == 0.0f || small >= 0.0001f);
        ASSERT_LE(small, 1.0f);
    }
    EXPECT_TRUE(sawNegative);
    EXPECT_TRUE(sawPositive);
}
