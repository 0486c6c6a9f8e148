// How a fade turns its owner's clock into an opacity: the fade-out from
// where it stands, the dimming to half, the start rules that let one fade
// pace every menu-like screen, and durations that are not positive.
// Without Init a fade has no quad or effect, so nothing is drawn here.
#include "FadeColours.h"

#include "engine/screen/Fade.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The opacity a fade-out draws at `elapsed` after its first call.
float FadeOutAt(Fade& fade, float duration, float elapsed) {
    fade.DrawFadeOut(duration, kBlack);
    fade.elapsed = elapsed;
    fade.DrawFadeOut(duration, kBlack);
    return fade.alpha;
}

float DimmingAt(Fade& fade, float duration, float elapsed) {
    fade.DrawDimming(duration, kVeil);
    fade.elapsed = elapsed;
    fade.DrawDimming(duration, kVeil);
    return fade.alpha;
}

struct Timed {
    float elapsed;
    float alpha;
};

class NeverShownFadeOut : public ::testing::TestWithParam<Timed> {};

TEST_P(NeverShownFadeOut, FallsFromFullToNothing) {
    Fade fade;
    EXPECT_FLOAT_EQ(FadeOutAt(fade, 0.5f, GetParam().elapsed), GetParam().alpha);
}

INSTANTIATE_TEST_SUITE_P(Times, NeverShownFadeOut,
                         ::testing::Values(Timed{0, 1}, Timed{0.25f, 0.5f}, Timed{0.4f, 0.2f}, Timed{0.5f, 0},
                                           Timed{0.7f, 0}));

class Dimming : public ::testing::TestWithParam<Timed> {};

TEST_P(Dimming, RisesFromNothingToHalf) {
    Fade fade;
    EXPECT_FLOAT_EQ(DimmingAt(fade, 0.5f, GetParam().elapsed), GetParam().alpha);
}

INSTANTIATE_TEST_SUITE_P(Times, Dimming,
                         ::testing::Values(Timed{0, 0}, Timed{0.25f, 0.25f}, Timed{0.5f, 0.5f}, Timed{0.9f, 0.5f}));

TEST(Fade, StartsNeverShown) {
    Fade fade;
    EXPECT_EQ(fade.alpha, -1);
    EXPECT_EQ(fade.quad, nullptr);
    EXPECT_EQ(fade.effect, nullptr);
}

TEST(Fade, AFadeOutRestartsTheClockOnlyOnItsFirstCall) {
    Fade fade;
    fade.elapsed = 3;
    fade.duration = 7;
    fade.DrawFadeOut(0.5f, kBlack);
    EXPECT_EQ(fade.elapsed, 0);
    EXPECT_EQ(fade.duration, 0.5f);
    fade.Advance(0.1f);
    fade.DrawFadeOut(0.5f, kBlack);
    fade.Advance(0.1f);
    fade.DrawFadeOut(0.5f, kBlack);
    EXPECT_FLOAT_EQ(fade.elapsed, 0.2f) << "later calls keep the clock";
    EXPECT_FLOAT_EQ(fade.alpha, 0.6f);
}

TEST(Fade, AFadeOutFromNothingIsOverAtOnce) {
    Fade fade;
    FadeOutAt(fade, 0.5f, 0.5f);  // a fade-out that has run out: alpha 0
    fade.DrawDimming(0.5f, kVeil);  // elapsed 0, alpha 0: nothing shown yet
    fade.DrawFadeOut(0.5f, kBlack);
    EXPECT_EQ(fade.alpha, 0);
    EXPECT_EQ(fade.elapsed, fade.duration) << "the switch that waits for it may happen now";
    fade.DrawFadeOut(0.5f, kBlack);
    EXPECT_EQ(fade.alpha, 0);
}

TEST(Fade, AFadeOutAfterADimmingStartsFromTheDimmedOpacity) {
    Fade fade;
    DimmingAt(fade, 0.5f, 0.5f);
    ASSERT_FLOAT_EQ(fade.alpha, 0.5f);
    EXPECT_FLOAT_EQ(FadeOutAt(fade, 0.5f, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(fade.startAlpha, 0.5f);
}

TEST(Fade, ADimmingAfterAFadeOutRisesAgainFromNothing) {
    Fade fade;
    FadeOutAt(fade, 0.5f, 0.1f);
    ASSERT_GT(fade.alpha, 0.5f);
    fade.DrawDimming(0.5f, kVeil);
    EXPECT_EQ(fade.elapsed, 0);
    EXPECT_EQ(fade.alpha, 0);
    fade.Advance(0.1f);
    fade.DrawDimming(0.5f, kVeil);
    EXPECT_FLOAT_EQ(fade.alpha, 0.1f);
}

TEST(Fade, TheMenuEmergesFromBlackAndLaterScreensDoNot) {
    // The menu draws a fade-out every frame and advances the clock.
    Fade fade;
    std::vector<float> seen;
    for (int frame = 0; frame < 8; ++frame) {
        fade.DrawFadeOut(0.5f, kBlack);
        seen.push_back(fade.alpha);
        fade.Advance(0.1f);
    }
    const std::vector<float> expected = {1, 0.8f, 0.6f, 0.4f, 0.2f, 0, 0, 0};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i], expected[i], 1e-5f) << "frame " << i;
    }
    // A screen dims the menu, then leaves through a fade-out ...
    DimmingAt(fade, 0.5f, 0.5f);
    FadeOutAt(fade, 0.5f, 0.5f);
    // ... and back on the menu the fade-out carries on from 0: nothing to see.
    fade.DrawFadeOut(0.5f, kBlack);
    EXPECT_EQ(fade.alpha, 0);
    EXPECT_GE(fade.elapsed, fade.duration);
}

TEST(Fade, AdvanceNeverPassesTheDuration) {
    Fade fade;
    fade.duration = 0.5f;
    fade.elapsed = 0.4f;
    fade.Advance(0.3f);
    EXPECT_EQ(fade.elapsed, 0.5f);
}

TEST(Fade, InitForgetsEverything) {
    Fade fade;
    DimmingAt(fade, 0.5f, 0.3f);
    fade.Init();
    EXPECT_EQ(fade.alpha, -1);
    EXPECT_EQ(fade.elapsed, 0);
    EXPECT_EQ(fade.duration, 0);
    EXPECT_FALSE(fade.fadeOutStarted);
    EXPECT_FALSE(fade.dimmingStarted);
    EXPECT_FLOAT_EQ(FadeOutAt(fade, 0.5f, 0.25f), 0.5f) << "never shown again: from full";
}

class NonPositiveDuration : public ::testing::TestWithParam<float> {};

TEST_P(NonPositiveDuration, MeansFinishedNotNaN) {
    const float duration = GetParam();
    Fade out;
    EXPECT_EQ(FadeOutAt(out, duration, 0), 0);
    out.Advance(0.1f);
    EXPECT_GE(out.elapsed, out.duration) << "finished";

    Fade dim;
    EXPECT_EQ(DimmingAt(dim, duration, 0), 0.5f);
    EXPECT_FALSE(std::isnan(dim.alpha));
}

INSTANTIATE_TEST_SUITE_P(Durations, NonPositiveDuration, ::testing::Values(0.0f, -0.5f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return info.param == 0 ? std::string("Zero") : std::string("Negative");
                         });

TEST(Fade, TheShortCaptureVeilStillRises) {
    Fade fade;
    EXPECT_EQ(DimmingAt(fade, 0.001f, 0), 0);
    fade.Advance(0.016f);
    fade.DrawDimming(0.001f, kBlack);
    EXPECT_FLOAT_EQ(fade.alpha, 0.5f);
}

TEST(Fade, DrawGlobalFadeOutRunsOnTheGlobalFade) {
    DrawGlobalFadeOut(0.5f, kBlack);
    EXPECT_TRUE(globalFade.fadeOutStarted);
    EXPECT_EQ(globalFade.duration, 0.5f);
    EXPECT_EQ(globalFade.alpha, 1);
}

}  // namespace
