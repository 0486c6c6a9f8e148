// Both planets played by the model of a person (support/HumanModelVerdicts.h)
// who decides every 0.3 s from what was drawn 0.3 s before and presses at most
// every 0.4 s, on ten seeds at frames of random length: it wins iuranus in one
// run, and the boiler from its landing within its time and three burns, in at
// least eight of them. The tables of the runs are printed.
#include "support/HumanModelVerdicts.h"

#include <gtest/gtest.h>

namespace {

TEST(HumanModel, HumanModelWhoIsSlowerWinsIuranusInOneRunInMostSeeds) {
    human::ExpectIuranusWon(human::Slower(), 8, "slower");
}

TEST(HumanModel, HumanModelWhoIsSlowerWinsTheBoilerInMostSeeds) {
    human::ExpectBoilerWon(human::Slower(), 8);
}

}  // namespace
