// The arrows on the first planet keep the meaning they have on the screen:
// from the arrival, at points all over the planet reached on foot (the
// birth points, round the mouth, the way down to the ass) and at once after
// a Continue that brings the hero back from the far side, each arrow held
// moves the hero on the screen within 30 degrees of its own direction, and
// the view rolls by no more than 45 degrees while he stands, turns, stops or
// comes back. The planet holds no enemy here, so nothing knocks him off his
// way; he walks between the points with the arrow keys.
#include "IuranusOnFoot.h"

#include "support/ScreenArrowsProbe.h"
#include "world/objects/GameFlags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr float kMostOff = 30;
constexpr float kMostRoll = 45;

class IuranusArrows : public IuranusOnFoot {
protected:
    IuranusArrows() : IuranusOnFoot("iuranus-arrows") {}

    // Tries the arrows here and checks what they did.
    void ProbeHere(const std::string& where, float standSeconds = 0.5f) {
        ScreenArrowsProbe probe([this] { Frame(); }, kFrameMs);
        const ScreenArrowsProbe::Reading reading = probe.Probe(where, standSeconds);
        readings.push_back(reading.Describe());
        EXPECT_EQ(reading.judged(), 4) << reading.Describe();
        EXPECT_LE(reading.mostOff(), kMostOff) << reading.Describe();
        EXPECT_LE(reading.mostRoll, kMostRoll) << reading.Describe();
    }

    std::vector<std::string> readings;
};

TEST_F(IuranusArrows, ArrowsMoveTheHeroTheirWayOnTheScreenAllOverThePlanetAndAfterAContinue) {
    StartFromTheMenu();
    ASSERT_EQ(Current(), "iuranus_state");
    ProbeHere("arrival", 2);
    Tour([this](const std::string& where) { ProbeHere(where); });
    const IntelligentObject* mouth = Element("mouth");
    ASSERT_NE(mouth, nullptr);

    // Far from the start until the time runs out; a Continue brings him back.
    WalkTo(scene->planet->position + D3DXVECTOR3(0, 0, -scene->planet->radius), 20);
    ASSERT_TRUE(RunUntil("lost_iuranus_state", 250 * kSecond));
    AcceptAfterFadeIn("lost_iuranus_state");
    ASSERT_TRUE(RunUntil("iuranus_state", kSecond));
    Picture("after-a-continue");
    ProbeHere("after a Continue", 2);
    WalkTo(AroundPole(mouth->position, 5, 1));
    ProbeHere("by the mouth after the Continue");

    for (const std::string& reading : readings) std::printf("  %s\n", reading.c_str());
}

}  // namespace
