// The second planet played by the model of a person who has read how to
// play it (support/HumanModelBoiler.h), from the landing that the flight to
// it ends in, at frames of random length, on ten seeds: it wins within the
// planet's six minutes, with at most three burns, in most of them. The
// table of the runs is printed.
#include "support/HumanModelBoiler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using human::BoilerRunFigures;

// HUMAN_SEED=n plays that seed alone, for a look at one run (with
// HUMAN_TRACE=1, each decision): the judgements are then left out.
const char* OneSeed() { return std::getenv("HUMAN_SEED"); }

std::vector<unsigned> Seeds() {
    if (OneSeed()) return {static_cast<unsigned>(std::atoi(OneSeed()))};
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer build checks memory, not balance: two runs, and the
    // judgement of how many are won is left out.
    return {1, 2};
#else
    return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
#endif
}

TEST(HumanModel, HumanModelWhoHasReadHowToPlayWinsTheBoilerInMostRunsWithinItsTimeAndBurns) {
    std::vector<BoilerRunFigures> runs;
    int won = 0;
    for (unsigned seed : Seeds()) {
        human::BoilerCrosser crosser;
        runs.push_back(human::PlayBoilerFromTheFlight(seed, crosser));
        ASSERT_TRUE(runs.back().reachedPlay) << "seed " << seed;
        const BoilerRunFigures& run = runs.back();
        if (run.won) {
            EXPECT_LE(run.seconds, 360.5f) << "seed " << seed << ": the planet's time is six minutes";
            EXPECT_LE(run.burns, 3) << "seed " << seed << ": the fourth burn loses";
            ++won;
        }
    }
    human::PrintBoilerTable("The model of a person who has read how to play, on the boiler", runs);
#if !defined(__SANITIZE_ADDRESS__)
    if (OneSeed()) return;
    EXPECT_GE(won, 7) << "runs won of " << runs.size();
#endif
}

}  // namespace
