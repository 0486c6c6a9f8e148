// The first planet played by the model of a person who has learnt the rule
// (support/HumanModelIuranus.h), from the menu's Start, at frames of random
// length, on ten seeds: it wins within the four minutes, without a
// continue, in most of them, and not quickly, and no spider's hit follows
// another's within two seconds. The table of the runs is printed.
#include "support/HumanModelIuranus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using human::IuranusRunFigures;
using human::Seeds;

TEST(HumanModel, HumanModelWhoHasLearntTheRuleWinsIuranusInMostRunsAndNotQuickly) {
    std::vector<IuranusRunFigures> runs;
    std::vector<float> winningTimes;
    for (unsigned seed : Seeds()) {
        human::IuranusHunter hunter;
        // The first run's milestones pictured, to be looked at.
        runs.push_back(human::PlayIuranus(seed, hunter, 250, runs.empty() ? "human-iuranus-hunter" : ""));
        ASSERT_TRUE(runs.back().reachedPlay) << "seed " << seed;
        EXPECT_LE(runs.back().hitsInChains, 1) << "seed " << seed << ": hits within 2 s of the one before";
        if (runs.back().won) winningTimes.push_back(runs.back().seconds);
    }
    human::PrintIuranusTable("The model of a person who has learnt the rule, on iuranus", runs);
    if (!human::JudgesBalance()) return;
    EXPECT_GE(winningTimes.size(), 7u) << "runs won of " << runs.size();
    if (!winningTimes.empty()) {
        std::sort(winningTimes.begin(), winningTimes.end());
        const size_t n = winningTimes.size();
        const float median = n % 2 ? winningTimes[n / 2] : (winningTimes[n / 2 - 1] + winningTimes[n / 2]) / 2;
        EXPECT_GE(median, 90.0f) << "the median winning time in seconds";
    }
}

}  // namespace
