// The second planet played by the quick model of a person who has read how
// to play it (support/HumanModelBoiler.h), from the landing that the flight
// to it ends in, at frames of random length, on ten seeds: it wins every run
// within the planet's six minutes and three burns. The table of the runs is
// printed.
#include "support/HumanModelVerdicts.h"

#include <gtest/gtest.h>

namespace {

TEST(HumanModel, HumanModelWhoHasReadHowToPlayWinsTheBoilerInEveryRunWithinItsTimeAndBurns) {
    human::ExpectBoilerWon(human::Quick(), 10);
}

}  // namespace
