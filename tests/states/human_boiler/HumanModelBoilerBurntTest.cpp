// A burn's respawn leaves the boiler's way as open as the player had made
// it: the model of a person who has read how to play
// (support/HumanModelBoiler.h), burnt once by the game's own burn at a stage
// of the way (in zone 1 once its lever is down and its entry burns behind;
// in zone 2 likewise; at the door; past it with two canons fired; in zone 3
// with its entry burning behind; in the boss fight after two hits), goes on
// from the check point it is sent back to and wins, with that one burn. The
// table of the runs is printed.
#include "support/HumanModelBoiler.h"

#include "planets/logic/UserEventRunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using human::BoilerRunFigures;

struct Stage {
    const char* where;
    std::function<bool()> reached;
};

bool Firing(int platform) { return FirePlatformsManager::Instance()->IsFiring(platform); }
bool LeverDown(int id) { return LeversManager::Instance()->Find(id)->activated; }
bool CanonShot(int id) { return CanonsManager::Instance()->at(id)->shot; }

std::vector<Stage> Stages() {
    std::vector<Stage> stages = {
        {"in zone 1, its lever down", [] { return LeverDown(1) && Firing(1); }},
        {"in zone 2, its lever down", [] { return LeverDown(2) && Firing(5); }},
        {"at the door, the third lever down", [] { return LeverDown(3); }},
        {"past the door, two canons fired", [] { return CanonShot(1) && CanonShot(2); }},
        {"in zone 3", [] { return CanonShot(4) && Firing(9); }},
        {"in the boss fight, two zones hit",
         [] { return BoilerEnemyManager::Instance()->FindBehaviour("boiler")->hits == 2; }},
    };
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer build checks memory, not balance: the first and the last.
    stages = {stages.front(), stages.back()};
#endif
    return stages;
}

TEST(HumanModel, HumanModelBurntOnceAtAnyStageOfTheWayGoesOnFromTheCheckPointAndWinsTheBoiler) {
    std::vector<BoilerRunFigures> runs;
    const std::vector<Stage> stages = Stages();
    unsigned seed = 0;
    for (const Stage& stage : stages) {
        human::BoilerCrosser crosser;
        bool burnt = false;
        runs.push_back(human::PlayBoilerFromTheFlight(++seed, crosser, 400, [&] {
            if (!burnt && currentState == &boilerState && stage.reached()) {
                burnt = true;
                UserEventRunner::Instance()->Run("on_player_fired");
            }
        }));
        const BoilerRunFigures& run = runs.back();
        ASSERT_TRUE(run.reachedPlay) << stage.where;
        EXPECT_TRUE(burnt) << stage.where << ": never reached";
#if !defined(__SANITIZE_ADDRESS__)
        EXPECT_TRUE(run.won) << "burnt " << stage.where;
        EXPECT_EQ(run.burns, 1) << "burnt " << stage.where;
#endif
    }
    human::PrintBoilerTable("The model of a person who has read how to play, burnt once on the way, on the boiler",
                            runs);
}

}  // namespace
