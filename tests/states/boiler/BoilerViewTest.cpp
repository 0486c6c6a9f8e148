// The view on the second planet as a player sees it.
// - The keys-only course walked from the landing to the win: all the way
//   the picture round the hero turns by no more than 45 degrees within any
//   second.
// - At each place of the course (the rock, each zone, the levers, the door,
//   both checkpoints, the canons, the boss's ground) he walks each way the
//   arrows name, jumps each way and on the spot, and is burnt there: the
//   picture turns as slowly, each landing leaves him near the middle of the
//   screen, and the burn's respawn at the checkpoint he had reached puts
//   the way on (the causeway's next stretch, the boss's ground) up the
//   screen.
// - After the landing and after a Continue the way on is up the screen too,
//   and the landing's welcome banner keeps clear of the hero.
//
// To try the places the test uses the game's state: it puts the hero at
// each place as a respawn puts him at a checkpoint, with the checkpoint he
// would have reached active, and while he tries the arrows and the jumps
// fire does not burn him (the burn scripts' own "burning" flag and the
// fallen condition); the burn there is the game's own event.
#include "BoilerCourse.h"

#include "planets/logic/TimerManager.h"
#include "planets/script/LuaVM.h"
#include "states/BoilerState.h"
#include "support/ViewWatch.h"
#include "support/WelcomeBanner.h"
#include "world/player/PlayerControllers.h"

#include <lua.hpp>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace boilerwalk;

// How far ahead on the causeway the way on is read.
constexpr float kAheadDegrees = 8;

class BoilerView : public BoilerCourse {
protected:
    BoilerView() { picturePrefix = "boiler-view"; }
    void TearDown() override {
        for (const std::string& way : ways) std::printf("  %s\n", way.c_str());
        watch.PrintTable("The view on the boiler");
        for (const viewwatch::Place& place : watch.places) viewwatch::ExpectSteady(place);
        BoilerCourse::TearDown();
    }
    void CheckEachFrame() override {
        BoilerCourse::CheckEachFrame();
        if (!landed && Current() == "boiler_state") {
            landed = true;
            watch.At("the landing");
            WayOn("after the landing");
        }
        if (Current() == "boiler_state" && FollowCamera()) {
            watch.See(*currentCamera, Hero());
        } else {
            watch.Cut();
        }
    }
    static bool FollowCamera() {
        return currentCamera->GetController() &&
               currentCamera->GetController()->TypeName() == ssPlayerCameraControllerTypeName;
    }
    static bool InControl() {
        return Current() == "boiler_state" && !playerControlOutFlag && !playerControlOutButAnimFlag && FollowCamera();
    }
    // The course's milestones name the stretches of the watch's table.
    void Milestone(const std::string& what) override {
        BoilerCourse::Milestone(what);
        watch.At("on from " + what);
    }

    // Where the causeway's next stretch shows now.
    void WayOn(const std::string& when) {
        const float along = Along(Hero());
        const viewwatch::WayOnScreen way =
            viewwatch::WayAhead(*currentCamera, Hero(), OnLine(std::min(along + kAheadDegrees, 180.0f)));
        char at[32];
        std::snprintf(at, sizeof at, " (%.1f deg along)", along);
        ways.push_back(when + at + ": the way on " + way.Describe());
        viewwatch::ExpectUp(way, when);
    }
    // Burnt where he stands: back at the active checkpoint, the way on up
    // the screen; then stands until the burn is over.
    void BurntHere(const std::string& where) {
        const int checkpoint = CheckpointsManager::Instance()->activeCheckpoint;
        Rules().firedCount = 0;
        LogicManager::Instance()->FireUserEvent("on_player_fired");
        ASSERT_EQ(Rules().firedCount, 1) << "one burn";
        watch.Cut();
        if (pictured.insert(checkpoint).second) Picture("respawned-at-checkpoint-" + std::to_string(checkpoint));
        Frame();
        WayOn("burnt at " + where + ", back at checkpoint " + std::to_string(checkpoint));
        ASSERT_TRUE(RunUntilTrue([] { return InControl(); }, 5 * kSecond));
        drill.Stand();
    }
    // At the ground under `along` degrees along the causeway, facing on
    // along it, the view straight above him with its up that way and the
    // follow camera settled; the checkpoint he would have reached active,
    // and the planet's clock full again (the places take longer than it).
    void PlaceAt(float along) {
        ASSERT_EQ(Current(), "boiler_state");
        if (Timer* clock = TimerManager::Instance()->FindTimer("boiler_planet_timeout")) clock->elapsed = 0;
        scene->planet = boiler;
        const D3DXVECTOR3 ahead = OnLine(along + 1);
        scene->PutPlayer(OnLine(along), &ahead);
        Hero().speed = 0;
        auto* controller = new SpherePlayerController(Hero());
        controller->heading = 1.5707964f;
        Hero().SetController(controller);
        const auto* follow = dynamic_cast<const SSPlayerCameraController*>(currentCamera->GetController());
        ASSERT_NE(follow, nullptr);
        currentCamera->up = Hero().front;
        currentCamera->SetLookAt(Hero().position + Hero().up * follow->distance, Hero().position);
        int reached = 0;
        if (along >= AlongOf("checkpoint_1")) reached = 1;
        if (along >= AlongOf("checkpoint_2")) reached = 2;
        CheckpointsManager::Instance()->activeCheckpoint = reached;
        watch.Cut();
        ASSERT_TRUE(RunUntilTrue([] { return InControl(); }, 5 * kSecond));
        drill.Stand();
    }
    // Fire that does not burn: the burn scripts take him for burning already,
    // and the lava's own test is off.
    static void Harmless(bool on) {
        lua_State* L = LuaVM::Instance()->state;
        lua_pushboolean(L, on ? 1 : 0);
        lua_setglobal(L, "burning");
        fallenConditionFlag = on;
    }

    bool landed = false;
    std::set<int> pictured;  // the checkpoints whose respawn has a picture
    viewwatch::ViewWatch watch{kFrameMs};
    viewwatch::ViewDrill drill{[this] { Frame(); }, kFrameMs};
    std::vector<std::string> ways;
};

TEST_F(BoilerView, AlongTheWholeCourseThePictureTurnsSlowly) {
    ChangeState(FindState("iuranus_to_boiler_transition_state"));
    ASSERT_TRUE(RunUntil("init_boiler_state", 10 * kSecond));
    WinFromTheLanding();
}

TEST_F(BoilerView, AtEveryPlaceOfTheCourseTheArrowsJumpsAndABurnKeepTheViewSteadyAndTheWayOnUp) {
    burnsExpected = true;
    // Off the course's line the scenery may come between.
    watchTheHero = false;
    ASSERT_TRUE(Land());
    Frames(3 * kSecond / 2);
    welcomebanner::ExpectClearOfTheHero(boilerState.hud.welcomeBanner, Hero(), "boiler-view-the-welcome-banner.png");
    Frames(3 * kSecond / 2);
    struct Place {
        std::string name;
        float along;
    };
    const std::vector<Place> places = {
        {"the rock", Along(Hero())},
        {"zone 1", AlongOf("zone_1")},
        {"lever 1", AlongOf("lever_1")},
        {"zone 2", AlongOf("zone_2")},
        {"lever 2", AlongOf("lever_2")},
        {"lever 3", AlongOf("lever_3")},
        {"the door", Along(BoilerAnimatedObjectManager::Instance()->Find("door")->position) - 4.5f},
        {"checkpoint 1", AlongOf("checkpoint_1")},
        {"canon 1", Along(CanonsManager::Instance()->at(1)->position)},
        {"canon 2", Along(CanonsManager::Instance()->at(2)->position)},
        {"canon 3", Along(CanonsManager::Instance()->at(3)->position)},
        {"canon 4", Along(CanonsManager::Instance()->at(4)->position)},
        {"zone 3", AlongOf("zone_3")},
        {"checkpoint 2", AlongOf("checkpoint_2")},
        {"the boss's ground", 180},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        Harmless(true);
        PlaceAt(place.along);
        watch.At(place.name);
        drill.WalkAndJump(0.7f);
        Harmless(false);
        BurntHere(place.name);
        if (HasFatalFailure()) return;
    }
}

TEST_F(BoilerView, AfterAContinueTheWayOnIsUp) {
    burnsExpected = true;
    ASSERT_TRUE(Land());
    Frames(3 * kSecond);
    // Four burns lose the run.
    for (int burn = 1; burn <= 4 && Current() == "boiler_state"; ++burn) {
        LogicManager::Instance()->FireUserEvent("on_player_fired");
        RunUntilTrue([] { return InControl() || Current() != "boiler_state"; }, 5 * kSecond);
    }
    ASSERT_TRUE(RunUntil("lost_boiler_state", 5 * kSecond));
    Frames(kSecond / 2 + 2);
    Tap(VK_RETURN);
    ASSERT_TRUE(RunUntil("boiler_state", 5 * kSecond));
    Picture("after-a-continue");
    Frame();
    WayOn("after a Continue");
    ASSERT_TRUE(RunUntilTrue([] { return InControl(); }, 5 * kSecond));
    watch.At("after a Continue");
    Harmless(true);
    drill.WalkAndJump(0.7f);
    Harmless(false);
}

}  // namespace
