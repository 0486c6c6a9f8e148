// What the model of a person of any traits makes of each planet: every
// seed played once from the planet's start, the runs' table printed, and
// the runs won judged against how many must be (in the builds and runs that
// judge the balance: see JudgesBalance).
#pragma once

#include "support/HumanModelBoiler.h"
#include "support/HumanModelIuranus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace human {

// Iuranus from the menu's Start by the hunter, won in one run (no continue)
// in at least `atLeast` of the seeds; no spider's hit follows another's
// within two seconds more than once a run. The first run's milestones are
// pictured as "human-iuranus-<pictures>-*.png".
inline void ExpectIuranusWon(const Traits& traits, size_t atLeast, const std::string& pictures) {
    std::vector<IuranusRunFigures> runs;
    size_t won = 0;
    for (unsigned seed : Seeds()) {
        IuranusHunter hunter;
        runs.push_back(PlayIuranus(seed, hunter, 250, runs.empty() ? "human-iuranus-" + pictures : "", traits));
        ASSERT_TRUE(runs.back().reachedPlay) << "seed " << seed;
        EXPECT_LE(runs.back().hitsInChains, 1) << "seed " << seed << ": hits within 2 s of the one before";
        won += runs.back().won;
    }
    PrintIuranusTable((std::string("The model of a person who has learnt the rule (") + traits.name + "), on iuranus").c_str(),
                      runs);
    if (JudgesBalance()) {
        EXPECT_GE(won, atLeast) << "runs won of " << runs.size();
    }
}

// The boiler from its landing by the crosser, won within its six minutes
// and three burns in at least `atLeast` of the seeds.
inline void ExpectBoilerWon(const Traits& traits, size_t atLeast) {
    std::vector<BoilerRunFigures> runs;
    size_t won = 0;
    for (unsigned seed : Seeds()) {
        BoilerCrosser crosser;
        runs.push_back(PlayBoilerFromTheFlight(seed, crosser, 400, nullptr, traits));
        ASSERT_TRUE(runs.back().reachedPlay) << "seed " << seed;
        const BoilerRunFigures& run = runs.back();
        if (run.won) {
            EXPECT_LE(run.seconds, 360.5f) << "seed " << seed << ": the planet's time is six minutes";
            EXPECT_LE(run.burns, 3) << "seed " << seed << ": the fourth burn loses";
            ++won;
        }
    }
    PrintBoilerTable((std::string("The model of a person who has read how to play (") + traits.name + "), on the boiler").c_str(),
                     runs);
    if (JudgesBalance()) {
        EXPECT_GE(won, atLeast) << "runs won of " << runs.size();
    }
}

}  // namespace human
