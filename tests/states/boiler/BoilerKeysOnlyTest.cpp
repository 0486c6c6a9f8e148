// The second planet won with the keys alone, through the game's own loop
// on the real data: the flight as the first planet's win starts it, the
// landing, and then the course of BoilerCourse.h, in which only the
// bindings of controls.xml move the player, to the win, the closing pages
// and the menu. Drawing is off except for the frame of each milestone,
// saved as a picture.
#include "BoilerCourse.h"

namespace {

using namespace boilerwalk;

class BoilerKeysOnly : public BoilerCourse {
protected:
    BoilerKeysOnly() { picturePrefix = "boiler-keys-"; }
};

TEST_F(BoilerKeysOnly, KeysOnlyTheBoilerIsWonFromTheLanding) {
    // As the first planet's end state leaves it: the flight, then the throw.
    ChangeState(FindState("iuranus_to_boiler_transition_state"));
    ASSERT_TRUE(RunUntilState("init_boiler_state", 10 * kSecond));
    WinFromTheLanding();
    if (HasFatalFailure()) return;
    EXPECT_EQ(visited, (Names{"menu_state", "iuranus_to_boiler_transition_state", "init_boiler_state", "boiler_state",
                              "end_boiler_state", "end_game_boiler_state", "end_boiler_to_menu_state", "menu_state"}));
}

}  // namespace
