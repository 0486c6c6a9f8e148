// The whole game won with the keys alone, through its own loop on the real
// data and scripts: from the menu's Start, iuranus won by kicking enemies
// into the mouth and running into the ass, the game's own flight and
// landing, the boiler crossed and its boss beaten, the closing pages and
// the menu again. Only the bindings of controls.xml move the player (the
// arrows, control to kick, enter on the menu and the closing pages), chosen
// by each planet's steering from what it reads; nothing places or flags
// the player, no rule's state is set and no state is changed by hand.
// Drawing is off except for the frame of each milestone, saved as a picture.
#include "boiler/BoilerCourse.h"
#include "iuranus/IuranusKeySteering.h"

#include "planets/iuranus/IuranusPlanetLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace boilerwalk;
using iuranustest::WinIuranusWithTheKeys;

class KeysOnly : public BoilerCourse {
protected:
    KeysOnly() { picturePrefix = "game-keys-iuranus"; }
};

TEST_F(KeysOnly, BothPlanetsWonFromTheMenu) {
    // The menu's Start, the glide down to the first planet.
    StartFromTheMenu(true);

    // Iuranus won, never more enemies on it than the cap.
    IuranusPlanetLogic* rules = IuranusPlanetLogic::Existing();
    ASSERT_NE(rules, nullptr);
    int mostEnemies = 0;
    WinIuranusWithTheKeys(
        *scene,
        [&] {
            Frame();
            if (Current() == "iuranus_state") {
                mostEnemies = std::max(mostEnemies, static_cast<int>(scene->enemies->size()));
            }
        },
        [this](const std::string& what) { Milestone("3-" + what); });
    if (HasFatalFailure()) return;
    EXPECT_GT(mostEnemies, 0);
    EXPECT_LE(mostEnemies, rules->effectiveTotalEnemies) << "never more enemies than the cap";
    Milestone("4-thrown-out");

    // The game's own flight from the win and the throw in.
    ASSERT_TRUE(RunUntil("iuranus_to_boiler_transition_state", 10 * kSecond));
    Frames(2 * kSecond);
    ASSERT_EQ(Current(), "iuranus_to_boiler_transition_state") << "half way";
    Milestone("5-flight");
    ASSERT_TRUE(RunUntil("init_boiler_state", 10 * kSecond));

    // The boiler from the landing to the menu.
    picturePrefix = "game-keys-boiler";
    WinFromTheLanding();
    if (HasFatalFailure()) return;
    EXPECT_EQ(visited, (Names{"menu_state", "init_iuranus_state", "iuranus_state", "end_iuranus_state",
                              "iuranus_to_boiler_transition_state", "init_boiler_state", "boiler_state",
                              "end_boiler_state", "end_game_boiler_state", "end_boiler_to_menu_state", "menu_state"}));
}

}  // namespace
