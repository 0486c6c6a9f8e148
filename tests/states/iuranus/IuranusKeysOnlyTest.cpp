// The first planet played from the menu as a player plays it: every move
// of the player comes from the keys of controls.xml (the arrows walk,
// control kicks, enter works the menus). A steering routine reads where
// the player, the enemies and the mouth are and chooses the keys; nothing
// places, turns or flags the player, and no rule's state is set by hand.
// The win kicks enemies over the mouth's lips until the count is complete
// and runs into the ass; the flight to the boiler follows. A player who
// does nothing useful loses by the time-out, and the menu it goes back to
// keeps nothing of the run. Drawing is on only for the frames whose
// pictures are saved.
#include "IuranusKeySteering.h"

#include "planets/iuranus/IuranusPlanetLogic.h"
#include "support/GameWalk.h"
#include "world/collision/PolarAnglesPartitioner.h"
#include "world/objects/GameFlags.h"
#include "world/particles/ParticlesManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using iuranustest::WinIuranusWithTheKeys;

class IuranusKeysOnly : public GameWalk {
protected:
    IuranusKeysOnly() : GameWalk("iuranus-keys") {}

    void SetUp() override {
        GameWalk::SetUp();
        rules = IuranusPlanetLogic::Existing();
        ASSERT_NE(rules, nullptr);
    }
    // A frame of the game, counting the most enemies seen on the planet at once.
    bool RunOneFrame() override {
        const bool going = GameWalk::RunOneFrame();
        if (Current() == "iuranus_state") mostEnemies = std::max(mostEnemies, static_cast<int>(scene->enemies->size()));
        return going;
    }

    IuranusPlanetLogic* rules = nullptr;
    int mostEnemies = 0;
};

TEST_F(IuranusKeysOnly, KeysOnlyEnemiesKickedIntoTheMouthOpenTheAssAndTheWinFliesToTheBoiler) {
    StartFromTheMenu(true);
    WinIuranusWithTheKeys(
        *scene, [this] { Frame(); }, [this](const std::string& what) { Milestone("3-" + what); });
    if (HasFatalFailure()) return;
    Milestone("4-thrown-out");
    ASSERT_TRUE(RunUntil("iuranus_to_boiler_transition_state", 10 * kSecond));
    Milestone("5-flight");
    ASSERT_TRUE(RunUntil("init_boiler_state", 10 * kSecond));
    Milestone("6-boiler");
    EXPECT_EQ(visited, (Names{"menu_state", "init_iuranus_state", "iuranus_state", "end_iuranus_state",
                              "iuranus_to_boiler_transition_state", "init_boiler_state"}));
    EXPECT_GT(mostEnemies, 0);
    EXPECT_LE(mostEnemies, rules->effectiveTotalEnemies) << "never more enemies than the cap";
}

TEST_F(IuranusKeysOnly, KeysOnlyAPlayerWhoNeverKicksLosesByTheTimeOutAndTheMenuKeepsNothingOfTheRun) {
    StartFromTheMenu(true);
    // Strolls west round the planet, never kicking, until the time runs out.
    harness::SetKey(VK_LEFT, true);
    ASSERT_TRUE(RunUntil("lost_iuranus_state", 250 * kSecond));
    harness::SetKey(VK_LEFT, false);
    Frames(kSecond / 2 + 2);  // the veil up
    Milestone("2-game-over");
    EXPECT_TRUE(playerLoseTimeoutFlag);
    EXPECT_FALSE(playerWinFlag);
    EXPECT_EQ(rules->enemiesEaten, 0) << "the mouth eats only what is kicked into it";
    EXPECT_FALSE(rules->victoryConditionAchieved);
    EXPECT_EQ(mostEnemies, rules->effectiveTotalEnemies) << "the planet filled up to the cap";

    // Back to the menu: nothing of the run is kept.
    Tap(VK_DOWN);
    Tap(VK_RETURN);
    ASSERT_TRUE(RunUntil("menu_state", 20 * kSecond));
    Milestone("3-menu-again");
    EXPECT_TRUE(scene->enemies->empty());
    EXPECT_TRUE(scene->enemies->scaredEnemies.empty());
    EXPECT_TRUE(scene->enemies->eatenEnemies.empty());
    EXPECT_TRUE(PolarAnglesPartitioner::Instance()->dynamicCells.empty());
    EXPECT_TRUE(ParticlesManager::Instance()->Emitters().empty());
    EXPECT_TRUE(TimerNames().empty());
    EXPECT_EQ(rules->enemiesInScreen, 0);
    EXPECT_EQ(visited, (Names{"menu_state", "init_iuranus_state", "iuranus_state", "lost_iuranus_state",
                              "end_iuranus_to_menu_state", "menu_state"}));
}

}  // namespace
