// The arrows on the second planet keep the meaning they have on the screen:
// at once after the landing, at every milestone of the causeway walked with
// the keys (the rock, zone 1, the levers, the door, the checkpoints, the
// canons, the boss's ground), after a burn's respawn and after a Continue,
// each arrow held moves the hero on the screen within 30 degrees of its own
// direction, and the view rolls by no more than 45 degrees while he stands,
// turns, stops or comes back.
#include "BoilerCourse.h"

#include "support/ScreenArrowsProbe.h"

#include <string>
#include <vector>

namespace {

using namespace boilerwalk;

constexpr float kMostOff = 30;
constexpr float kMostRoll = 45;

class BoilerArrows : public BoilerCourse {
protected:
    BoilerArrows() { picturePrefix = "boiler-arrows"; }
    void TearDown() override {
        for (const std::string& reading : readings) std::printf("  %s\n", reading.c_str());
        BoilerCourse::TearDown();
    }

    void ProbeHere(const std::string& where, float standSeconds = 0.5f) {
        ScreenArrowsProbe probe([this] { Frame(); }, kFrameMs);
        const ScreenArrowsProbe::Reading reading = probe.Probe(where, standSeconds, 0.4f, 0.15f);
        readings.push_back(reading.Describe());
        EXPECT_EQ(reading.judged(), 4) << reading.Describe();
        EXPECT_LE(reading.mostOff(), kMostOff) << reading.Describe();
        EXPECT_LE(reading.mostRoll, kMostRoll) << reading.Describe();
    }
    // Every milestone of the course where the hero is his own.
    void Milestone(const std::string& what) override {
        BoilerCourse::Milestone(what);
        if (probeMilestones && Current() == "boiler_state" && !playerControlOutFlag && !playerControlOutButAnimFlag) {
            ProbeHere(what);
        }
    }
    // Stands until the hero is his own again.
    void UntilInControl() {
        ASSERT_TRUE(RunUntilTrue([] { return !playerControlOutFlag && !playerControlOutButAnimFlag; }, 10 * kSecond));
    }

    bool probeMilestones = false;
    std::vector<std::string> readings;
};

TEST_F(BoilerArrows, ArrowsMoveTheHeroTheirWayOnTheScreenFromTheLandingAlongTheWholeCauseway) {
    ChangeState(FindState("iuranus_to_boiler_transition_state"));
    ASSERT_TRUE(RunUntil("init_boiler_state", 10 * kSecond));
    probeMilestones = true;
    WinFromTheLanding();
}

TEST_F(BoilerArrows, ArrowsMoveTheHeroTheirWayOnTheScreenAtOnceAfterTheLandingARespawnAndAContinue) {
    burnsExpected = true;
    ASSERT_TRUE(Land());
    ProbeHere("the landing", 2);

    // Burnt in zone 1's exit: back at the first checkpoint; the fourth burn
    // loses the run.
    const float gate = AlongOf("plat_3");
    for (int burns = 1; Current() == "boiler_state" && burns <= 4 && !HasFatalFailure(); ++burns) {
        SCOPED_TRACE("burn " + std::to_string(burns));
        ASSERT_TRUE(Firing(3));
        const int before = Rules().firedCount;
        WalkOnto(OnLine(gate + 3), [before] { return Rules().firedCount != before || Current() != "boiler_state"; },
                 15 * kSecond);
        ASSERT_TRUE(Rules().firedCount > before || Current() != "boiler_state") << "burnt in the gate";
        if (Current() != "boiler_state") break;
        UntilInControl();
        if (burns == 1) ProbeHere("after a burn's respawn", 2);
    }
    ASSERT_TRUE(RunUntil("lost_boiler_state", 5 * kSecond));
    Frames(kSecond / 2 + 2);
    Tap(VK_RETURN);
    ASSERT_TRUE(RunUntil("boiler_state", 5 * kSecond));
    UntilInControl();
    ProbeHere("after a Continue", 2);
}

}  // namespace
