// The main loop: its clock, and the two ways it ends.
#include "engine/app/Game.h"
#include "engine/input/IOStatus.h"
#include "engine/state/IGameState.h"
#include "platform/harness/Harness.h"
#include "support/RecordingState.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The fixture's SetUp writes config.xml and the data location, then puts the recording menu in
// slot 0 of stateTable so Init finds it. TearDown shuts the game down before it empties the slot.
class GameLoop : public testing::Test {
protected:
    void SetUp() override {
        data.Write("xml", "config.xml", ConfigXml());
        data.WriteLocation();
        stateTable[0] = &menu;
    }
    void TearDown() override {
        game.Shutdown();
        stateTable[0] = nullptr;
    }
    // Counts how many times the menu recorded the named call, such as "Update".
    size_t Count(const char* call) const { return std::count(menu.calls.begin(), menu.calls.end(), call); }

    TestData data;
    RecordingState menu{"menu_state"};
    Game game;
};

TEST_F(GameLoop, FirstUpdateGetsZeroAndTheNextTheWholeFrame) {
    harness::UseManualClock(5000);
    harness::SetMillisecondsPerFrame(25);  // each present takes 25 ms
    ASSERT_TRUE(game.Init());
    menu.onUpdate = [&](float) {
        // Quit is requested inside the third update, so Run returns before a fourth.
        if (menu.updates.size() == 3) {
            quitRequested = true;
        }
    };
    game.Run();
    ASSERT_EQ(menu.updates.size(), 3u);
    EXPECT_EQ(menu.updates[0], 0.0f);
    EXPECT_FLOAT_EQ(menu.updates[1], 0.025f);
    EXPECT_FLOAT_EQ(menu.updates[2], 0.025f);
    EXPECT_FLOAT_EQ(totalTime, 0.050f);
}

TEST_F(GameLoop, TheMillisecondClockMayWrap) {
    // The clock starts 10 ms before the 32-bit millisecond count tops out. One 40 ms frame carries
    // it past zero, and the second update must still see 0.040.
    harness::UseManualClock(0xFFFFFFFFu - 10);
    harness::SetMillisecondsPerFrame(40);
    ASSERT_TRUE(game.Init());
    menu.onUpdate = [&](float) { quitRequested = menu.updates.size() == 2; };
    game.Run();
    ASSERT_EQ(menu.updates.size(), 2u);
    EXPECT_FLOAT_EQ(menu.updates[1], 0.040f);
}

TEST_F(GameLoop, QuitRequestedSkipsThatFramesRender) {
    ASSERT_TRUE(game.Init());
    // Calls recorded during Init are dropped so that only the loop's calls are counted.
    menu.calls.clear();
    menu.onUpdate = [&](float) { quitRequested = menu.updates.size() == 2; };
    game.Run();
    // Two updates but one EndFrame, with Update as the last call: the frame that requested quit is
    // never drawn.
    EXPECT_EQ(Count("Update"), 2u);
    EXPECT_EQ(Count("EndFrame"), 1u);
    EXPECT_EQ(menu.calls.back(), "Update");
}

// A close request raised during the second update lets that frame reach EndFrame, then ends Run
// without setting quitRequested.
TEST_F(GameLoop, TheCloseBoxEndsTheLoopBeforeTheNextUpdate) {
    ASSERT_TRUE(game.Init());
    menu.calls.clear();
    menu.onComposite = nullptr;
    menu.onUpdate = [&](float) {
        if (menu.updates.size() == 2) {
            harness::RequestClose();  // clicked while this frame runs
        }
    };
    game.Run();
    EXPECT_EQ(Count("Update"), 2u);
    EXPECT_EQ(menu.calls.back(), "EndFrame");  // the frame in progress is drawn
    EXPECT_FALSE(quitRequested);
}

TEST_F(GameLoop, InputIsReadBeforeEachUpdate) {
    data.CopyBuilt("xml", "xml", "controls.xml");
    ASSERT_TRUE(game.Init());
    // Space is held before the first update, so jump is just-pressed there only. It is released
    // during that update, and the next two updates read false.
    harness::SetKey(VK_SPACE, true);  // bound to jump in the shipped controls.xml
    std::vector<bool> jumpSeen;
    menu.onUpdate = [&](float) {
        jumpSeen.push_back(IsJustPressed(ioStatus.jump));
        if (menu.updates.size() == 1) {
            harness::SetKey(VK_SPACE, false);
        }
        quitRequested = menu.updates.size() == 3;
    };
    game.Run();
    EXPECT_EQ(jumpSeen, (std::vector<bool>{true, false, false}));
}

}  // namespace
