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
using human::Seeds;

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
    if (!human::JudgesBalance()) return;
    EXPECT_GE(won, 7) << "runs won of " << runs.size();
}

}  // namespace
