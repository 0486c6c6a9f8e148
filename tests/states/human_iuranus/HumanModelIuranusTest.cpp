// The first planet played by the quick model of a person who has learnt the
// rule (support/HumanModelIuranus.h), from the menu's Start, at frames of
// random length, on ten seeds: it wins every run within the four minutes,
// without a continue, and no spider's hit follows another's within two
// seconds. The table of the runs is printed.
#include "support/HumanModelVerdicts.h"

#include <gtest/gtest.h>

namespace {

TEST(HumanModel, HumanModelWhoHasLearntTheRuleWinsIuranusInEveryRun) {
    human::ExpectIuranusWon(human::Quick(), 10, "hunter");
}

}  // namespace
