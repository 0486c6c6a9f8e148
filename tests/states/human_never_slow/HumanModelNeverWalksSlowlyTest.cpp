// Both planets played by the model of a person (support/HumanModelVerdicts.h)
// who never holds the walk key, on ten seeds at frames of random length: it
// wins iuranus in one run, and the boiler from its landing within its time and
// three burns, in at least eight of them. The tables of the runs are printed.
#include "support/HumanModelVerdicts.h"

#include <gtest/gtest.h>

namespace {

TEST(HumanModel, HumanModelWhoNeverWalksSlowlyWinsIuranusInOneRunInMostSeeds) {
    human::ExpectIuranusWon(human::NeverWalksSlowly(), 8, "never-slow");
}

TEST(HumanModel, HumanModelWhoNeverWalksSlowlyWinsTheBoilerInMostSeeds) {
    human::ExpectBoilerWon(human::NeverWalksSlowly(), 8);
}

}  // namespace
