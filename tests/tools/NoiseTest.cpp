/*
 * Checks datagen's random stream and noise functions from the outside. Rng must give the same
 * stream for the same seed and keep Uniform, Range and Between inside their bounds. ValueNoise and
 * FractalNoise must stay within 0..1, change smoothly, depend on the seed and stay in range for
 * huge or non-finite coordinates. Each test builds its own generator, so the tests do not depend
 * on their order.
 */
#include "tools/datagen/Noise.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <utility>
#include <cmath>
#include <set>
#include <stdexcept>

using datagen::Rng;

namespace {

TEST(DatagenRng, SameSeedSameStreamOtherSeedOtherStream) {
    Rng a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 64; ++i) {
        const uint64_t x = a.Next();
        ASSERT_EQ(x, b.Next());
        // One mismatch in 64 draws is enough; if seeds 42 and 43 gave equal streams, the test
        // would fail.
        differs |= x != c.Next();
    }
    EXPECT_TRUE(differs);
}

TEST(DatagenRng, UniformStaysInRangeAndSpreads) {
    Rng rng(1);
    double sum = 0.0;
    for (int i = 0; i < 10000; ++i) {
        const float u = rng.Uniform();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        sum += u;
    }
    // The mean of 10000 uniform draws has a standard error near 0.0029, so the 0.02 tolerance
    // leaves a wide margin.
    EXPECT_NEAR(sum / 10000.0, 0.5, 0.02);
    for (int i = 0; i < 1000; ++i) {
        const float r = rng.Range(-3.0f, 5.0f);
        ASSERT_GE(r, -3.0f);
        ASSERT_LT(r, 5.0f);
    }
}

TEST(DatagenRng, BetweenIsInclusiveAndRejectsAnEmptyRange) {
    Rng rng(9);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) {
        const int v = rng.Between(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        seen.insert(v);
    }
    // Seeing all five values -2..2 in 500 draws shows that both ends are inclusive.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(rng.Between(7, 7), 7);
    for (int i = 0; i < 100; ++i) (void)rng.Between(INT_MIN, INT_MAX);  // no overflow
    EXPECT_THROW(rng.Between(3, 2), std::invalid_argument);
}

TEST(DatagenNoise, ValueNoiseIsBoundedSmoothAndSeeded) {
    float lo = 1.0f, hi = 0.0f;
    bool seedMatters = false;
    for (int i = 0; i < 2000; ++i) {
        // x sweeps from -30 to about 44 in steps of 0.037 while y cycles through 97 rows, so many
        // lattice cells are crossed.
        const float x = static_cast<float>(i) * 0.037f - 30.0f;
        const float y = static_cast<float>(i % 97) * 0.11f - 5.0f;
        const float n = datagen::ValueNoise(5, x, y);
        ASSERT_GE(n, 0.0f);
        ASSERT_LE(n, 1.0f);
        lo = std::min(lo, n);
        hi = std::max(hi, n);
        // Continuous: a tiny step gives a tiny change.
        ASSERT_NEAR(datagen::ValueNoise(5, x + 0.001f, y), n, 0.01f);
        // A second call with the same arguments must return the identical value, not only a near
        // one.
        ASSERT_EQ(datagen::ValueNoise(5, x, y), n);
        seedMatters |= datagen::ValueNoise(6, x, y) != n;
    }
    // The extremes must reach below 0.2 and above 0.8, so noise that is flat or squeezed near 0.5
    // fails.
    EXPECT_LT(lo, 0.2f);
    EXPECT_GT(hi, 0.8f);
    EXPECT_TRUE(seedMatters);
}

TEST(DatagenNoise, FractalNoiseIsNormalised) {
    for (int octaves : {1, 3, 8}) {
        for (int i = 0; i < 500; ++i) {
            const float n = datagen::FractalNoise(3, static_cast<float>(i) * 0.173f, static_cast<float>(i) * 0.051f, octaves);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
        }
    }
    // With one octave, the fractal sum must reduce exactly to plain value noise.
    EXPECT_EQ(datagen::FractalNoise(3, 1.5f, 2.5f, 1), datagen::ValueNoise(3, 1.5f, 2.5f));
}

TEST(DatagenNoise, FarAndNonFiniteCoordinatesStayInRange) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The cases are coordinates beyond float's integer precision, values near the float limit,
    // infinity and NaN. A NaN result fails both checks, because comparisons with NaN are false.
    for (auto [x, y] : {std::pair{3e9f, -7e12f}, {-3.4e38f, 3.4e38f}, {inf, 0.0f}, {0.0f, nan}}) {
        const float n = datagen::ValueNoise(1, x, y);
        EXPECT_GE(n, 0.0f) << x << "," << y;
        EXPECT_LE(n, 1.0f) << x << "," << y;
    }
}

}  // namespace
