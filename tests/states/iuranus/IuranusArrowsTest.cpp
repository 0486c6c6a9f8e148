// The arrows on the first planet keep the meaning they have on the screen:
// from the arrival, at points all over the planet reached on foot (the
// birth points, round the mouth, the way down to the ass) and at once after
// a Continue that brings the hero back from the far side, each arrow held
// moves the hero on the screen within 30 degrees of its own direction, and
// the view rolls by no more than 45 degrees while he stands, turns, stops or
// comes back. The planet holds no enemy here, so nothing knocks him off his
// way; he walks between the points with the arrow keys.
#include "planets/iuranus/IuranusPlayScene.h"

#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "planets/logic/LogicManager.h"
#include "planets/logic/LogicVolume.h"
#include "support/ArrowSteering.h"
#include "support/GameWalk.h"
#include "support/ScreenArrowsProbe.h"
#include "world/objects/GameFlags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using iuranustest::Distance;
using iuranustest::Unit;

constexpr float kMostOff = 30;
constexpr float kMostRoll = 45;

class IuranusArrows : public GameWalk {
protected:
    IuranusArrows() : GameWalk("iuranus-arrows", 400, 300) {}

    // No enemy is born: the arrows alone move the hero.
    void PrepareData(TestData& data) override {
        data.Write("xml", "iuranus/iuranus_logic_parameters.xml",
                   "<iuranus_logic><logic num_birth_points=\"4\" num_enemies_eaten_for_victory=\"10\""
                   " total_enemies_in_screen=\"0\" initial_enemies_in_screen=\"0\""
                   " interval_enemies_creation=\"1000\"/></iuranus_logic>");
    }

    // Tries the arrows here and checks what they did.
    void ProbeHere(const std::string& where, float standSeconds = 0.5f) {
        ScreenArrowsProbe probe([this] { Frame(); }, kFrameMs);
        const ScreenArrowsProbe::Reading reading = probe.Probe(where, standSeconds);
        readings.push_back(reading.Describe());
        EXPECT_EQ(reading.judged(), 4) << reading.Describe();
        EXPECT_LE(reading.mostOff(), kMostOff) << reading.Describe();
        EXPECT_LE(reading.mostRoll, kMostRoll) << reading.Describe();
    }
    // On foot to the ground under `target`, steered by the arrows; gives up
    // where it stands after `limitSeconds`.
    void WalkTo(const D3DXVECTOR3& target, float limitSeconds = 12) {
        const D3DXVECTOR3 ground = scene->OnGround(target);
        for (int i = 0; i < limitSeconds * kSecond && Distance(scene->player->position, ground) > 0.8f &&
                        !HasFatalFailure();
             ++i) {
            steering.Towards(*scene->player, ground);
            Frame();
        }
        steering.Stop();
        RunUntilTrue([this] { return scene->player->speed == 0; }, kSecond);
    }
    // A point `arc` units along the ground from the pole through `at`,
    // turned `turn` radians about the pole.
    D3DXVECTOR3 AroundPole(const D3DXVECTOR3& pole, float arc, float turn) const {
        const D3DXVECTOR3 axis = Unit(pole - scene->planet->position);
        D3DXVECTOR3 side;
        const D3DXVECTOR3 z(0, 0, 1);
        D3DXVec3Cross(&side, &axis, &z);
        side = Unit(side);
        D3DXMATRIX about;
        D3DXMatrixRotationAxis(&about, &axis, turn);
        D3DXVec3TransformNormal(&side, &side, &about);
        const float angle = arc / scene->planet->radius;
        return scene->planet->position +
               (axis * std::cos(angle) + side * std::sin(angle)) * scene->planet->radius;
    }

    ArrowSteering steering;
    std::vector<std::string> readings;
};

TEST_F(IuranusArrows, ArrowsMoveTheHeroTheirWayOnTheScreenAllOverThePlanetAndAfterAContinue) {
    StartFromTheMenu();
    ASSERT_EQ(Current(), "iuranus_state");
    ProbeHere("arrival", 2);

    for (int i = 1; i <= 4; ++i) {
        const LogicVolume* birth = LogicManager::Instance()->iuranusVolumes.Find("birth_point_" + std::to_string(i));
        ASSERT_NE(birth, nullptr);
        WalkTo(birth->GetReferencePoint());
        ProbeHere("birth point " + std::to_string(i));
    }
    const IntelligentObject* mouth = IuranusPlanetElementsManager::Existing()->Find("mouth");
    const IntelligentObject* ass = IuranusPlanetElementsManager::Existing()->Find("ass");
    ASSERT_NE(mouth, nullptr);
    ASSERT_NE(ass, nullptr);
    for (int i = 0; i < 4; ++i) {
        WalkTo(AroundPole(mouth->position, 5, i * 1.5707964f));
        ProbeHere("by the mouth " + std::to_string(i));
    }
    // Down a meridian to the ass, and round it.
    for (float arc : {10.0f, 20.0f, 30.0f, 40.0f}) {
        WalkTo(AroundPole(mouth->position, arc, 0.5f));
        ProbeHere("on the way to the ass, " + std::to_string(static_cast<int>(arc)) + " from the mouth");
    }
    for (int i = 0; i < 4; ++i) {
        WalkTo(AroundPole(ass->position, 5, i * 1.5707964f));
        ProbeHere("by the ass " + std::to_string(i));
    }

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
