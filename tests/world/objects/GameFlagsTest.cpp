// The numbered sample names the game's cries are drawn from: every number
// of 1..count comes, none outside it, the last half as often as the others.
#include "engine/math/Random.h"
#include "world/objects/GameFlags.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(NumberedSampleName, DrawsOneToCountWithTheLastHalfAsOften) {
    SeedGameRand(3);
    for (int count : {2, 3, 4}) {
        std::map<std::string, int> drawn;
        const int draws = 3000;
        for (int i = 0; i < draws; ++i) ++drawn[NumberedSampleName("cry_%d", count)];
        ASSERT_EQ(static_cast<int>(drawn.size()), count) << count;
        // Each of 1..count - 1 covers one unit of the range, the last half a unit.
        const float unit = static_cast<float>(draws) / (static_cast<float>(count) - 0.5f);
        for (int n = 1; n <= count; ++n) {
            const float expected = n < count ? unit : unit / 2;
            EXPECT_NEAR(drawn["cry_" + std::to_string(n)], expected, expected * 0.15f) << n << " of " << count;
        }
    }
}

}  // namespace
