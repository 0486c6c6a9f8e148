// The first planet played by the model of a person who has learnt the rule
// (support/HumanModelIuranus.h), from the menu's Start, at frames of random
// length, on ten seeds: it wins within the four minutes, without a
// continue, in most of them, and not quickly. The table of the runs is
// printed.
#include "support/HumanModelIuranus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using human::IuranusRunFigures;

// HUMAN_SEED=n plays that seed alone, for a look at one run (with
// HUMAN_TRACE=1, each decision): the judgements are then left out.
const char* OneSeed() { return std::getenv("HUMAN_SEED"); }

std::vector<unsigned> Seeds() {
    if (OneSeed()) return {static_cast<unsigned>(std::atoi(OneSeed()))};
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer build checks memory, not balance: two runs, and the
    // judgements of how many are won and how fast are left out.
    return {1, 2};
#else
    return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
#endif
}

TEST(HumanModel, HumanModelWhoHasLearntTheRuleWinsIuranusInMostRunsAndNotQuickly) {
    std::vector<IuranusRunFigures> runs;
    std::vector<float> winningTimes;
    for (unsigned seed : Seeds()) {
        human::IuranusHunter hunter;
        runs.push_back(human::PlayIuranus(seed, hunter));
        ASSERT_TRUE(runs.back().reachedPlay) << "seed " << seed;
        if (runs.back().won) winningTimes.push_back(runs.back().seconds);
    }
    human::PrintIuranusTable("The model of a person who has learnt the rule, on iuranus", runs);
#if !defined(__SANITIZE_ADDRESS__)
    if (OneSeed()) return;
    EXPECT_GE(winningTimes.size(), 7u) << "runs won of " << runs.size();
    if (!winningTimes.empty()) {
        std::sort(winningTimes.begin(), winningTimes.end());
        const size_t n = winningTimes.size();
        const float median = n % 2 ? winningTimes[n / 2] : (winningTimes[n / 2 - 1] + winningTimes[n / 2]) / 2;
        EXPECT_GE(median, 90.0f) << "the median winning time in seconds";
    }
#endif
}

}  // namespace
