// Both planets played by the model of a person (support/HumanModelVerdicts.h)
// who reads every position 0.3 units off and the hero's facing 10 degrees off,
// a new way at each decision, on ten seeds at frames of random length: it wins
// iuranus in one run, and the boiler from its landing within its time and
// three burns, in at least eight of them. The tables of the runs are printed.
#include "support/HumanModelVerdicts.h"

#include <gtest/gtest.h>

namespace {

TEST(HumanModel, HumanModelWhoMisreadsWinsIuranusInOneRunInMostSeeds) {
    human::ExpectIuranusWon(human::Misreading(), 8, "misreading");
}

TEST(HumanModel, HumanModelWhoMisreadsWinsTheBoilerInMostSeeds) {
    human::ExpectBoilerWon(human::Misreading(), 8);
}

}  // namespace
