// The second planet won with the keys alone, through the game's own loop
// on the real data, from a flight the test starts: it switches from the
// menu straight to the flight that the first planet's win starts (a player
// gets there only through that win, which the whole-game keys-only test
// plays). From there on the game runs the flight, the throw and the
// landing, and the course of BoilerCourse.h, in which only the bindings of
// controls.xml move the player, goes to the win, the closing pages and the
// menu. Drawing is off except for the frame of each milestone, saved as a
// picture.
#include "BoilerCourse.h"

namespace {

using namespace boilerwalk;

class BoilerKeysOnly : public BoilerCourse {
protected:
    BoilerKeysOnly() { picturePrefix = "boiler-keys"; }
};

TEST_F(BoilerKeysOnly, KeysOnlyTheBoilerIsWonFromAFlightTheTestSwitchesToFromTheMenu) {
    ASSERT_EQ(Current(), "menu_state");
    ChangeState(FindState("iuranus_to_boiler_transition_state"));
    // The states the game goes through from here.
    visited = {Current()};
    ASSERT_TRUE(RunUntil("init_boiler_state", 10 * kSecond));
    WinFromTheLanding();
    if (HasFatalFailure()) return;
    EXPECT_EQ(visited, (Names{"iuranus_to_boiler_transition_state", "init_boiler_state", "boiler_state",
                              "end_boiler_state", "end_game_boiler_state", "end_boiler_to_menu_state", "menu_state"}));
}

}  // namespace
