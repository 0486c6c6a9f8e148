// The planet HUDs' clocks without a device: the time from the time-out
// timer, its steady and pulsing layout and the beep, the welcome banner's
// opacity, and the boiler's face blink.
#include "planets/logic/TimerManager.h"
#include "states/BoilerHud.h"
#include "states/IuranusHud.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Each test reaches the timers through the singleton, and destroying it in TearDown drops every
// timer added, so no test sees another's countdown.
class Hud : public testing::Test {
protected:
    void TearDown() override { TimerManager::Destroy(); }
};

TEST_F(Hud, TheTimeIsTheTimersWholeSecondsLeftAsMinutesAndTwoDigitSeconds) {
    TimerManager* timers = TimerManager::Instance();
    IuranusHud hud;
    hud.Update(0.01f);
    EXPECT_EQ(hud.secondsLeft, 0) << "no timer yet";
    timers->AddTimer("iuranus_planet_timeout", 80);
    // 80 seconds with 4.3 elapsed leave 75.7, which the HUD keeps as 75 whole seconds; 75 is 1
    // minute and 15 seconds, hence "1:15".
    timers->FindTimer("iuranus_planet_timeout")->elapsed = 4.3f;
    hud.Update(0.01f);
    EXPECT_EQ(hud.secondsLeft, 75);
    EXPECT_EQ(ClockText(hud.secondsLeft), "1:15");
    timers->RemoveTimer("iuranus_planet_timeout");
    hud.Update(0.01f);
    EXPECT_EQ(hud.secondsLeft, 75) << "a timer gone leaves the last reading";

    // Minutes carry no padding and may go past 9, while seconds always take two digits: 754 is 12
    // × 60 + 34.
    const std::pair<int, const char*> clocks[] = {{5, "0:05"}, {0, "0:00"}, {60, "1:00"}, {599, "9:59"}, {754, "12:34"}};
    for (const auto& [seconds, text] : clocks) EXPECT_EQ(ClockText(seconds), text) << seconds;

    BoilerHud boiler;
    // The boiler HUD reads its own timer, added here with nothing elapsed, so 30.9 seconds remain.
    timers->AddTimer("boiler_planet_timeout", 30.9f);
    boiler.Update(0.01f);
    EXPECT_EQ(boiler.secondsLeft, 30) << "truncated toward zero";
}

TEST_F(Hud, TheVictorySecondsAreReadOnlyOnceTheVictoryConditionIsAchieved) {
    TimerManager::Instance()->AddTimer("victory_condition_achieved", 10);
    IuranusHud hud;
    hud.Update(0.01f);
    EXPECT_EQ(hud.victorySeconds, 0);
    hud.victoryConditionAchieved = true;
    hud.Update(0.01f);
    EXPECT_EQ(hud.victorySeconds, 10);
}

TEST_F(Hud, AboveTwentySecondsTheTimeStandsStillAndBelowItPulsesAndBeepsOncePerPeriodInPlay) {
    IuranusHud hud;
    // At 21 seconds the layout is fixed whatever time is passed in: position 0.85, 0.86 and size
    // 0.065, with no beep.
    hud.secondsLeft = 21;
    const HudTimeLayout steady = hud.NextTimeLayout(0.3f, true);
    EXPECT_FLOAT_EQ(steady.x, 0.85f);
    EXPECT_FLOAT_EQ(steady.y, 0.86f);
    EXPECT_FLOAT_EQ(steady.size, 0.065f);
    EXPECT_FALSE(steady.beep);
    EXPECT_EQ(hud.previousPulse, 1) << "untouched while steady";

    // From 20 seconds down the pulse is p = sin(10 t); at t = 0.1, p = sin 1 ≈ 0.84, which moves
    // the text left by 0.02 p and grows it by 0.01 p.
    hud.secondsLeft = 20;
    const float now = 0.1f;
    const float p = std::sin(10 * now);
    const HudTimeLayout pulse = hud.NextTimeLayout(now, true);
    EXPECT_FLOAT_EQ(pulse.x, 0.85f - 0.02f * p);
    EXPECT_FLOAT_EQ(pulse.size, 0.065f + 0.01f * p);
    EXPECT_FALSE(pulse.beep) << "the first pulse value is above 0.8 but so was the previous one (1)";

    // Three periods of 2 pi / 10 seconds at 100 frames a second.
    for (bool inPlay : {true, false}) {
        int beeps = 0;
        // A period of 2π/10 ≈ 0.628 s; 300 samples over three periods give 100 per period, fine
        // enough to catch each upward crossing of 0.8.
        const float period = 2 * std::numbers::pi_v<float> / 10;
        for (int frame = 0; frame < 300; ++frame) {
            // Both passes start at t = 1, where sin 10 ≈ −0.54 is below 0.8, so the first crossing
            // counts; the paused pass sees the same crossings but reports no beep.
            const float t = 1.0f + period * 3 * static_cast<float>(frame) / 300;
            beeps += hud.NextTimeLayout(t, inPlay).beep;
        }
        EXPECT_EQ(beeps, inPlay ? 3 : 0) << (inPlay ? "play" : "pause");
    }
}

TEST_F(Hud, TheWelcomeBannerFadesInOverASecondStaysAndFadesOutByFour) {
    BoilerHud hud;
    hud.Update(0.5f);
    EXPECT_EQ(hud.welcomeAlpha, 0) << "not started";
    hud.StartWelcome();
    // Alpha rises linearly over the first second (0.5 at 0.5 s), holds at 1 through 3 s, falls to
    // 0.5 at 3.5 s and reaches 0 at 4 s.
    const float expected[] = {0.5f, 1, 1, 1, 1, 1, 0.5f, 0, 0};
    for (size_t i = 0; i < std::size(expected); ++i) {
        hud.Update(0.5f);
        EXPECT_NEAR(hud.welcomeAlpha, expected[i], 1e-5f) << "after " << 0.5f * static_cast<float>(i + 1) << " s";
    }
    EXPECT_FLOAT_EQ(hud.welcomeElapsed, 4) << "the clock stops at the duration";
}

TEST_F(Hud, ALostBurnMakesTheNextFaceBlinkForThreeSeconds) {
    BoilerHud hud;
    hud.firedRetries = 3;
    hud.shownFaces = 3;  // as Load leaves it
    hud.Update(0.0625f);
    EXPECT_FALSE(hud.blinkVisible);
    EXPECT_EQ(hud.Remaining(), 3);

    // One burn fired: the next Update drops the shown faces to 2 and starts a 3-second blink.
    hud.firedCount = 1;
    hud.Update(0.0625f);
    EXPECT_EQ(hud.shownFaces, 2);
    EXPECT_FLOAT_EQ(hud.blinkDuration, 3);
    int visible = 0;
    int frames = 0;
    float phase = 0;
    // 0.0625 is a power of two, so 48 steps sum to exactly 3.0; visibility follows sin(20 t) > 0,
    // which advances 1.25 radians a frame and is positive on roughly half the frames.
    while (hud.blinkElapsed < hud.blinkDuration) {
        hud.Update(0.0625f);
        phase += 20 * 0.0625f;
        EXPECT_EQ(hud.blinkVisible, std::sin(phase) > 0) << "frame " << frames;
        visible += hud.blinkVisible;
        ++frames;
    }
    EXPECT_EQ(frames, 48) << "3 seconds";
    EXPECT_GT(visible, 16);
    EXPECT_LT(visible, 32);
    hud.Update(0.0625f);
    EXPECT_FALSE(hud.blinkVisible) << "over";

    // A new run: the count back to 0 while no blink runs; the faces follow
    // it up, so the next burn blinks again.
    hud.firedCount = 0;
    hud.Update(0.0625f);
    EXPECT_EQ(hud.shownFaces, 3);
    hud.firedCount = 1;
    hud.Update(0.0625f);
    EXPECT_FLOAT_EQ(hud.blinkElapsed, 0);
    EXPECT_EQ(hud.shownFaces, 2);

    // The count back to 0 during a blink ends it.
    hud.Update(0.0625f);
    // One Update into the new blink, dropping the count to 0 jumps the blink clock to its end and
    // shows all three faces again.
    hud.firedCount = 0;
    hud.Update(0.0625f);
    EXPECT_FALSE(hud.blinkVisible);
    EXPECT_GE(hud.blinkElapsed, hud.blinkDuration);
    EXPECT_EQ(hud.shownFaces, 3);
}

}  // namespace
