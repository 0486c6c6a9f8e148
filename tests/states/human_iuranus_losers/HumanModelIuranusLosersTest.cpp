// The first planet played from the menu's Start by the model of a person
// (support/HumanModelIuranus.h) who does not play it right, at frames of
// random length, on ten seeds: one who hunts as the rule says but never
// kicks (and is never pinned by one spider's hit after another's), and one
// who holds random arrows and mashes kick and jump, lose every run; left
// untouched for three minutes, the count stays and the hero stands still
// (but where a spider's hit flings him). The tables of the runs are
// printed.
#include "support/HumanModelIuranus.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using human::IuranusRunFigures;
using human::Seeds;

TEST(HumanModel, HumanModelWhoNeverKicksLosesIuranusEveryRun) {
    std::vector<IuranusRunFigures> runs;
    for (unsigned seed : Seeds()) {
        human::IuranusHunter hunter(false);
        runs.push_back(human::PlayIuranus(seed, hunter));
        ASSERT_TRUE(runs.back().reachedPlay) << "seed " << seed;
        EXPECT_FALSE(runs.back().won) << "seed " << seed;
        EXPECT_EQ(runs.back().eaten, 0) << "seed " << seed << ": the mouth eats only what is kicked into it";
        // Among the spiders all the time, never pinned by one hit after another.
        EXPECT_LE(runs.back().hitsInChains, 1) << "seed " << seed << ": hits within 2 s of the one before";
    }
    human::PrintIuranusTable("The model of a person who never kicks, on iuranus", runs);
}

TEST(HumanModel, HumanModelWhoMashesKeysLosesIuranusEveryRun) {
    std::vector<IuranusRunFigures> runs;
    for (unsigned seed : Seeds()) {
        human::Masher masher;
        runs.push_back(human::PlayIuranus(seed, masher));
        ASSERT_TRUE(runs.back().reachedPlay) << "seed " << seed;
        EXPECT_FALSE(runs.back().won) << "seed " << seed;
    }
    human::PrintIuranusTable("The model of a person who holds random arrows and mashes keys, on iuranus", runs);
}

TEST(HumanModel, HumanModelWhoTouchesNothingForThreeMinutesSeesTheCountStayAndTheHeroStandStill) {
    human::Untouched untouched;
    const IuranusRunFigures run = human::PlayIuranus(1, untouched, 180);
    ASSERT_TRUE(run.reachedPlay);
    human::PrintIuranusTable("Nothing touched for three minutes, on iuranus", {run});
    EXPECT_FALSE(run.won);
    EXPECT_EQ(run.eaten, 0) << "nothing falls into the mouth by itself";
    EXPECT_LT(run.heroWalked, 0.05f) << "the hero moves only where a spider's hit flings him";
}

}  // namespace
