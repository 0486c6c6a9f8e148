// The timers: countdown and expiry, names shared by several timers, and the
// walk while expiry scripts add, remove and clear timers.
#include "logic/LogicTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using logictest::LogicFixture;
using logictest::Noting;
using logictest::Notes;

// Gives each test the Lua natives and the TimerManager singleton, which the fixture's TearDown
// destroys.
class TimerTest : public LogicFixture {
protected:
    void SetUp() override {
        LogicFixture::SetUp();
        StartLua();
        timers = TimerManager::Instance();
    }
    // The timer names in the manager's stored order, which is also the order Update walks them.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Timer* timer : timers->timers) {
            names.push_back(timer->name);
        }
        return names;
    }
    long Count(const std::string& note) const { return std::count(Notes().begin(), Notes().end(), note); }

    TimerManager* timers = nullptr;
};

// A timer expires on the first step where elapsed reaches its duration. For example, 2.5 with
// steps of 1 expires on step 3 (total 3). A duration of 0 or below expires on the first Update
// even when dt is 0. Four steps of 0.25 sum to exactly 1, so they expire on step 4.
TEST_F(TimerTest, ExpiresOnTheStepThatReachesItsDurationAndIsGoneAfterwards) {
    struct Case {
        float duration;
        std::vector<float> steps;
        int expiresOnStep;  // 1-based; 0 = still running after the steps
    };
    const Case cases[] = {
        {3, {1, 1, 1}, 3},
        {3, {1, 1}, 0},
        {2.5f, {1, 1, 1, 1}, 3},
        {0, {0}, 1},   // even with dt = 0
        {-1, {0}, 1},
        {1, {0.25f, 0.25f, 0.25f, 0.25f}, 4},
    };
    TimeoutScript("t", Noting("t"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        Notes().clear();
        timers->Clear();
        timers->AddTimer("t", c.duration);
        int expiredOn = 0;
        float sum = 0;
        for (size_t step = 0; step < c.steps.size(); ++step) {
            timers->Update(c.steps[step]);
            sum += c.steps[step];
            // A step counts as the expiry step the first time any note appears. Until then the
            // timer must still be listed, with elapsed equal to the running sum of the steps.
            if (expiredOn == 0 && !Notes().empty()) {
                expiredOn = static_cast<int>(step) + 1;
            } else if (expiredOn == 0) {
                ASSERT_NE(timers->FindTimer("t"), nullptr);
                EXPECT_FLOAT_EQ(timers->FindTimer("t")->elapsed, sum);
            }
        }
        EXPECT_EQ(expiredOn, c.expiresOnStep);
        EXPECT_EQ(Count("t"), c.expiresOnStep ? 1 : 0);
        // An expired timer is taken out of the list, and its script runs only once.
        EXPECT_EQ(timers->FindTimer("t") == nullptr, c.expiresOnStep != 0);
    }
}

// A Timer used on its own returns true on expiry and runs its timeout script itself. elapsed stops
// at the duration: 2 + 5 would be 7, but it is held at 3.
TEST_F(TimerTest, ExpiryStopsTheCountAtTheDuration) {
    Timer timer;
    timer.duration = 3;
    timer.name = "solo";
    TimeoutScript("solo", Noting("solo"));
    EXPECT_FALSE(timer.Update(2));
    EXPECT_FLOAT_EQ(timer.elapsed, 2);
    EXPECT_TRUE(timer.Update(5));
    EXPECT_FLOAT_EQ(timer.elapsed, 3);
    EXPECT_EQ(Notes(), std::vector<std::string>({"solo"}));
}

// A timer with no timeout script is still removed, and the timers after it still expire and run
// their scripts.
TEST_F(TimerTest, ATimerWithoutAScriptExpiresQuietly) {
    timers->AddTimer("nobody_wrote_this", 1);
    timers->AddTimer("after", 1);
    TimeoutScript("after", Noting("after"));
    timers->Update(1);
    EXPECT_TRUE(timers->timers.empty());
    EXPECT_EQ(Notes(), std::vector<std::string>({"after"}));
}

// Several timers may share a name. FindTimer returns the oldest one, and each expires on its own.
// RemoveTimer drops every timer of the exact name and ignores unknown names. New timers are
// appended after the survivors, which gives "b", "c", "a", "a".
TEST_F(TimerTest, TimersOfOneNameExpireEachAndGoTogether) {
    TimeoutScript("a", Noting("a"));
    timers->AddTimer("a", 1);
    timers->AddTimer("b", 5);
    timers->AddTimer("a", 2);
    timers->AddTimer("c", 5);
    EXPECT_FLOAT_EQ(timers->FindTimer("a")->duration, 1);  // the oldest
    timers->Update(1);
    EXPECT_EQ(Count("a"), 1);
    EXPECT_FLOAT_EQ(timers->FindTimer("a")->duration, 2);
    timers->Update(1);
    EXPECT_EQ(Count("a"), 2);
    EXPECT_EQ(timers->FindTimer("a"), nullptr);

    timers->AddTimer("a", 7);
    timers->AddTimer("a", 8);
    timers->RemoveTimer("A");  // names compare exactly
    timers->RemoveTimer("missing");
    EXPECT_EQ(Names(), std::vector<std::string>({"b", "c", "a", "a"}));
    timers->RemoveTimer("a");
    EXPECT_EQ(Names(), std::vector<std::string>({"b", "c"}));
    EXPECT_EQ(timers->FindTimer("missing"), nullptr);
}

// All timers advance by the same dt in one walk and expire in the order they were added, whatever
// their durations. The survivor "long" is advanced by the full 1.
TEST_F(TimerTest, TimersExpireInCreationOrderWithTheSameDt) {
    for (const char* name : {"first", "second", "third"}) {
        TimeoutScript(name, Noting(name));
    }
    timers->AddTimer("first", 1);
    timers->AddTimer("second", 0.5f);
    timers->AddTimer("long", 4);
    timers->AddTimer("third", 1);
    timers->Update(1);
    EXPECT_EQ(Notes(), std::vector<std::string>({"first", "second", "third"}));
    ASSERT_EQ(Names(), std::vector<std::string>({"long"}));
    EXPECT_FLOAT_EQ(timers->timers.front()->elapsed, 1);
}

// A timer added by an expiry script is appended and reached later in the same walk, advancing by
// that walk's dt. With dt 1, durations 0.5 and 1 expire. A duration of 5 survives with elapsed 1.
// Duration 0 expires even with dt 0.
TEST_F(TimerTest, TimersAnExpiryScriptCreatesAreReachedInTheSameWalk) {
    struct Case {
        float dt;
        float newDuration;
        bool newExpires;
    };
    const Case cases[] = {{1, 0.5f, true}, {1, 1, true}, {1, 5, false}, {0, 0, true}};
    TimeoutScript("parent", "test_add_timer(\"child\", child_seconds)\nnote(\"parent\")\n");
    TimeoutScript("child", Noting("child"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newDuration);
        Notes().clear();
        timers->Clear();
        // The parent script reads child_seconds as a Lua global, so each case sets it before the
        // walk.
        lua_pushnumber(LuaVM::Instance()->state, c.newDuration);
        lua_setglobal(LuaVM::Instance()->state, "child_seconds");
        timers->AddTimer("parent", 0);
        timers->Update(c.dt);
        if (c.newExpires) {
            EXPECT_EQ(Notes(), std::vector<std::string>({"parent", "child"}));
            EXPECT_TRUE(timers->timers.empty());
        } else {
            EXPECT_EQ(Notes(), std::vector<std::string>({"parent"}));
            ASSERT_NE(timers->FindTimer("child"), nullptr);
            EXPECT_FLOAT_EQ(timers->FindTimer("child")->elapsed, c.dt);
        }
    }
}

// Removing "a" inside a's own script takes out the expiring timer and both later "a" timers. The
// walk then still runs b. It also advances c, which is left as the only timer, with elapsed 1.
TEST_F(TimerTest, AnExpiryScriptThatDeletesItsOwnNameRemovesItOnce) {
    // The script finds no timer of its name left, the expired one included.
    TimeoutScript("a", "test_remove_timer(\"a\")\ntest_note_timer(\"a\")\nnote(\"a done\")\n");
    TimeoutScript("b", Noting("b"));
    timers->AddTimer("a", 1);
    timers->AddTimer("a", 9);
    timers->AddTimer("b", 1);
    timers->AddTimer("c", 9);
    timers->AddTimer("a", 9);
    timers->Update(1);
    EXPECT_EQ(Notes(), std::vector<std::string>({"a none", "a done", "b"}));
    ASSERT_EQ(Names(), std::vector<std::string>({"c"}));
    EXPECT_FLOAT_EQ(timers->timers.front()->elapsed, 1);
}

// A timer removed by an earlier expiry script in the same walk is skipped: its script never runs.
TEST_F(TimerTest, TimersAnExpiryScriptRemovesAreSkipped) {
    TimeoutScript("a", "test_remove_timer(\"next\")\n");
    TimeoutScript("next", Noting("next"));
    TimeoutScript("b", Noting("b"));
    timers->AddTimer("a", 1);
    timers->AddTimer("next", 1);
    timers->AddTimer("b", 1);
    timers->Update(1);
    EXPECT_EQ(Notes(), std::vector<std::string>({"b"}));
    EXPECT_TRUE(timers->timers.empty());
}

// After the list is cleared from inside the walk, "b" no longer runs. The new "fresh" timer,
// however, is reached and expires in the same walk.
TEST_F(TimerTest, AnExpiryScriptMayClearTheList) {
    TimeoutScript("a", "test_clear_timers()\ntest_add_timer(\"fresh\", 0)\n");
    TimeoutScript("b", Noting("b"));
    TimeoutScript("fresh", Noting("fresh"));
    timers->AddTimer("a", 1);
    timers->AddTimer("b", 1);
    timers->Update(1);
    EXPECT_EQ(Notes(), std::vector<std::string>({"fresh"}));
    EXPECT_TRUE(timers->timers.empty());
}

// Each expiry of "loop" adds another "loop" with duration 0. Without the cap on new timers per
// Update, that would never end. Here the cap leaves one new timer waiting at the end of the list,
// behind "other".
TEST_F(TimerTest, AScriptThatKeepsRecreatingAnExpiredTimerCannotHoldTheWalk) {
    TimeoutScript("loop", "test_add_timer(\"loop\", 0)\nnote(\"loop\")\n");
    timers->AddTimer("loop", 0);
    timers->AddTimer("other", 5);
    timers->Update(0.5f);
    // The first timer and every new one up to the limit expire; the next
    // new one waits, not yet advanced.
    EXPECT_EQ(Count("loop"), 1 + TimerManager::kMaxNewTimersPerUpdate);
    ASSERT_EQ(Names(), std::vector<std::string>({"other", "loop"}));
    EXPECT_FLOAT_EQ(timers->FindTimer("other")->elapsed, 0.5f);
    EXPECT_FLOAT_EQ(timers->FindTimer("loop")->elapsed, 0);

    Notes().clear();
    timers->Update(0.5f);
    // The next Update repeats the pattern. The waiting timer expires first, then the cap again
    // lets that many new ones expire, and one is left waiting. The list stays at two timers.
    EXPECT_EQ(Count("loop"), 1 + TimerManager::kMaxNewTimersPerUpdate);
    EXPECT_FLOAT_EQ(timers->FindTimer("other")->elapsed, 1);
    EXPECT_EQ(timers->timers.size(), 2u);
}

// After the walk, the list holds the limit - 1 fillers (advanced by 1) and y (not advanced), which
// is exactly the limit. p and a expired, and x was removed while it was waiting.
TEST_F(TimerTest, WhenTheFirstWaitingTimerIsRemovedTheNextOneStillWaits) {
    // p's script makes exactly the limit of new timers up to "a", then "x"
    // and "y", which wait; a's script removes "x".
    TimeoutScript("p",
                  "for i = 1, limit - 1 do test_add_timer(\"filler\", 9) end\n"
                  "test_add_timer(\"a\", 0)\n"
                  "test_add_timer(\"x\", 0)\n"
                  "test_add_timer(\"y\", 0)\n");
    TimeoutScript("a", "test_remove_timer(\"x\")\nnote(\"a\")\n");
    TimeoutScript("x", Noting("x"));
    TimeoutScript("y", Noting("y"));
    // p's script reads limit as a Lua global.
    lua_pushnumber(LuaVM::Instance()->state, TimerManager::kMaxNewTimersPerUpdate);
    lua_setglobal(LuaVM::Instance()->state, "limit");
    timers->AddTimer("p", 0);
    timers->Update(1);
    EXPECT_EQ(Notes(), std::vector<std::string>({"a"}));
    ASSERT_EQ(timers->timers.size(), static_cast<size_t>(TimerManager::kMaxNewTimersPerUpdate));
    EXPECT_FLOAT_EQ(timers->timers.front()->elapsed, 1);
    EXPECT_EQ(timers->timers.back()->name, "y");
    EXPECT_FLOAT_EQ(timers->timers.back()->elapsed, 0);

    // The next walk starts afresh: y is reached.
    Notes().clear();
    timers->Update(1);
    EXPECT_EQ(Notes(), std::vector<std::string>({"y"}));
}

}  // namespace
