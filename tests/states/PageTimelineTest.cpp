// The timed page sequence of the credits and the closing pages.
#include "states/PageTimeline.h"

#include <gtest/gtest.h>

namespace {

PageTimeline Credits() {
    PageTimeline t({"a.dds", "b.dds", "c.dds", "d.dds"}, {6, 11, 16, 21}, 22.1f);
    t.Reset();
    t.Start();
    return t;
}

// Runs idle frames of dt until the clock reaches `until`.
void RunTo(PageTimeline& t, float until, float dt = 0.1f) {
    while (t.timeline + dt <= until + 1e-4f) {
        ASSERT_FALSE(t.Advance(dt, false));
    }
}

TEST(PageTimeline, EachPageFadesInAtItsWindowWhileTheOneBeforeFadesOut) {
    PageTimeline t = Credits();
    RunTo(t, 0.5f);
    EXPECT_NEAR(t.pageAlpha[0], 0.4f, 1e-4f);  // the first frame started the window at 0.1
    RunTo(t, 6.0f);
    EXPECT_FLOAT_EQ(t.pageAlpha[0], 1.0f);
    EXPECT_FLOAT_EQ(t.pageAlpha[1], 0.0f);
    RunTo(t, 6.5f);
    EXPECT_NEAR(t.pageAlpha[0], 0.6f, 1e-3f);
    EXPECT_NEAR(t.pageAlpha[1], 0.4f, 1e-3f);
    RunTo(t, 8.0f);
    EXPECT_FLOAT_EQ(t.pageAlpha[0], 0.0f);
    EXPECT_FLOAT_EQ(t.pageAlpha[1], 1.0f);
    RunTo(t, 22.0f);
    EXPECT_FLOAT_EQ(t.pageAlpha[3], 0.0f) << "the last page fades out after the last boundary";
    EXPECT_TRUE(t.Advance(0.2f, false)) << "the sequence ends at 22.1 s";
}

TEST(PageTimeline, LeavingTouchesNoPage) {
    PageTimeline t = Credits();
    RunTo(t, 6.5f);
    const std::vector<float> before = t.pageAlpha;
    EXPECT_TRUE(t.Advance(0.1f, true));
    EXPECT_EQ(t.pageAlpha, before);
}

TEST(PageTimeline, AStallPastAWholeWindowLeavesItsPageAsItWas) {
    PageTimeline t = Credits();
    RunTo(t, 5.0f);
    ASSERT_FLOAT_EQ(t.pageAlpha[0], 1.0f);
    // One frame from 5 s to 12 s skips window 1, the one that fades page 0 out.
    ASSERT_FALSE(t.Advance(7.0f, false));
    RunTo(t, 14.0f);
    EXPECT_FLOAT_EQ(t.pageAlpha[0], 1.0f);
    EXPECT_FLOAT_EQ(t.pageAlpha[1], 0.0f);
    EXPECT_FLOAT_EQ(t.pageAlpha[2], 1.0f);
}

TEST(PageTimeline, ResetHidesEveryPageAndRestartsTheWindows) {
    PageTimeline t = Credits();
    RunTo(t, 7.0f);
    t.Reset();
    t.Start();
    RunTo(t, 0.3f);
    EXPECT_NEAR(t.pageAlpha[0], 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(t.pageAlpha[1], 0.0f);
}

TEST(PageTimeline, WithoutPagesOnlyTheClockRuns) {
    PageTimeline t({}, {}, 1.0f);
    t.Reset();
    t.Start();
    EXPECT_FALSE(t.Advance(0.5f, false));
    EXPECT_TRUE(t.Advance(0.6f, false));
}

}  // namespace
