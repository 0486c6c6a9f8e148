// The second planet played from the landing that the flight to it ends in
// by the model of a person (support/HumanModelBoiler.h) who does not play
// it right, at frames of random length, on ten seeds: one who crosses as
// "How to play" says but never kicks, and one who holds random arrows and
// mashes kick and jump, lose every run. The tables of the runs are printed.
#include "support/HumanModelBoiler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using human::BoilerRunFigures;
using human::Seeds;

TEST(HumanModel, HumanModelWhoNeverKicksLosesTheBoilerEveryRun) {
    std::vector<BoilerRunFigures> runs;
    for (unsigned seed : Seeds()) {
        human::BoilerCrosser crosser(false);
        runs.push_back(human::PlayBoilerFromTheFlight(seed, crosser));
        ASSERT_TRUE(runs.back().reachedPlay) << "seed " << seed;
        EXPECT_FALSE(runs.back().won) << "seed " << seed;
        EXPECT_EQ(runs.back().kicksLanded, 0) << "seed " << seed << ": only a kick works a lever or a canon";
    }
    human::PrintBoilerTable("The model of a person who never kicks, on the boiler", runs);
}

TEST(HumanModel, HumanModelWhoMashesKeysLosesTheBoilerEveryRun) {
    std::vector<BoilerRunFigures> runs;
    for (unsigned seed : Seeds()) {
        human::Masher masher;
        runs.push_back(human::PlayBoilerFromTheFlight(seed, masher));
        ASSERT_TRUE(runs.back().reachedPlay) << "seed " << seed;
        EXPECT_FALSE(runs.back().won) << "seed " << seed;
    }
    human::PrintBoilerTable("The model of a person who holds random arrows and mashes keys, on the boiler", runs);
}

}  // namespace
