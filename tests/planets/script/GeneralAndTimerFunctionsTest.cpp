// The debug print and the named timers that scripts create and delete.
#include "ScriptKit.h"

#include "world/objects/GameFlags.h"

#include <gtest/gtest.h>

namespace {

class Natives : public ::testing::Test {
protected:
    // Destroying the DataLocatorManager after each test lets the next test's TestData set up its
    // own paths.
    void TearDown() override { DataLocatorManager::Destroy(); }
    TestData data;
    Scripts scripts{data};
};

TEST_F(Natives, PrintDebugPrintsNothingAndChangesNothing) {
    // Both streams are captured to show that print_debug writes nothing, whatever its arguments.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (const char* call : {"print_debug('hello')", "print_debug(3)", "print_debug()", "print_debug(nil)",
                             "print_debug({}, 2)"}) {
        SCOPED_TRACE(call);
        EXPECT_EQ(scripts.Run(call), 0);
        // The stack is empty after each call, so the native leaves no results whether or not it
        // got arguments.
        EXPECT_EQ(scripts.Top(), 0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(Natives, TheFlagsStartAsTheGameNeedsThem) {
    // Five switches must start on and ten flags off; a test that changes one has to set it back,
    // or a later test sees the change.
    for (bool on : {collisionsEnabled, iaEnabled, animationEnabled, logicEnabled, samplesEnabled}) {
        EXPECT_TRUE(on);
    }
    for (bool on : {playerWinFlag, playerLoseFlag, playerLoseTimeoutFlag, playerControlOutFlag,
                    playerControlOutButAnimFlag, playerInsideAssFlag, deepPlayerIntoAssFlag, fallenConditionFlag,
                    playerFlickerFlag, cameraVibrationFlag}) {
        EXPECT_FALSE(on);
    }
}

TEST_F(Natives, TwoTimersOfOneNameBothRunOut) {
    scripts.Write("timeouts/on_timeout_t.lua", "expiries = expiries + 1");
    // Two timers with one name are both kept, each with its own duration; the two halves of 0.5
    // seconds add up to their 1 second, and both run out on the second Update.
    ASSERT_EQ(scripts.Run("expiries = 0 create_timer('t', 1) create_timer('t', 1)"), 0);
    EXPECT_EQ(RunningTimers(), (std::vector<std::pair<std::string, float>>{{"t", 1.0f}, {"t", 1.0f}}));
    TimerManager::Instance()->Update(0.5f);
    EXPECT_EQ(scripts.Number("expiries"), 0);
    TimerManager::Instance()->Update(0.5f);
    EXPECT_EQ(scripts.Number("expiries"), 2);
    EXPECT_TRUE(RunningTimers().empty());
}

TEST_F(Natives, DeleteTimerRemovesEveryTimerOfThatNameOnly) {
    // A number names its timer by its text, so create_timer(7, 4) makes a timer called "7";
    // delete_timer('t') then removes both timers named t and leaves u and 7.
    ASSERT_EQ(scripts.Run("create_timer('t', 1) create_timer('u', 2) create_timer('t', 3) create_timer(7, 4)"), 0);
    EXPECT_EQ(scripts.Run("delete_timer('t')"), 0);
    EXPECT_EQ(RunningTimers(), (std::vector<std::pair<std::string, float>>{{"u", 2.0f}, {"7", 4.0f}}));
    // A call with no name, a nil name, an extra argument or an unknown name removes nothing, so
    // two timers remain after each.
    for (const char* ignored : {"delete_timer()", "delete_timer(nil)", "delete_timer('u', 1)", "delete_timer('v')"}) {
        SCOPED_TRACE(ignored);
        EXPECT_EQ(scripts.Run(ignored), 0);
        EXPECT_EQ(RunningTimers().size(), 2u);
    }
    EXPECT_EQ(scripts.Run("delete_timer(7)"), 0) << "a number names the timer of its text";
    EXPECT_EQ(RunningTimers(), (std::vector<std::pair<std::string, float>>{{"u", 2.0f}}));
}

TEST_F(Natives, ATimerScriptMayCreateTheNextTimer) {
    // The timeout script may create the next timer while it runs: ticks reach 1, 2 and 3 at
    // seconds 1, 2 and 3, the third run makes no new timer, and seconds 4 and 5 find nothing to
    // run.
    scripts.Write("timeouts/on_timeout_tick.lua", "ticks = ticks + 1 if ticks < 3 then create_timer('tick', 1) end");
    ASSERT_EQ(scripts.Run("ticks = 0 create_timer('tick', 1)"), 0);
    for (int second = 0; second < 5; ++second) {
        TimerManager::Instance()->Update(1.0f);
    }
    EXPECT_EQ(scripts.Number("ticks"), 3);
    EXPECT_TRUE(RunningTimers().empty());
}

}  // namespace
