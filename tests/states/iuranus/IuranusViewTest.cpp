// The view on the first planet as a player sees it. After the arrival and
// after a Continue the way to the mouth goes up the screen. All over the
// planet (the arrival, the birth points, round the mouth, down to the ass
// and round it), while the hero walks each way the arrows name, jumps each
// way and on the spot, and is knocked down by a spider's hit from in front
// and from the side, the picture round him turns by no more than 45 degrees
// within any second, and after each landing and knock-down he stays near
// the middle of the screen. The welcome banner keeps clear of him. The hits are the game's own (PlayerAnimation::
// Hit, as a spider's attack delivers it); no enemy is born otherwise.
#include "IuranusOnFoot.h"

#include "planets/logic/TimerManager.h"
#include "states/IuranusState.h"
#include "support/ViewWatch.h"
#include "support/WelcomeBanner.h"
#include "world/objects/GameFlags.h"
#include "world/player/PlayerAnimation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class IuranusView : public IuranusOnFoot {
protected:
    IuranusView() : IuranusOnFoot("iuranus-view") {}

    void CheckEachFrame() override {
        if (Current() == "iuranus_state" && !playerControlOutFlag && !playerControlOutButAnimFlag) {
            watch.See(*currentCamera, *scene->player);
        } else {
            watch.Cut();
        }
    }
    // Knocked down as a spider's leap knocks him: pushed along `direction`.
    void KnockedDown(const D3DXVECTOR3& direction) {
        auto* animation = dynamic_cast<PlayerAnimation*>(scene->player->animationController);
        ASSERT_NE(animation, nullptr);
        PlayerAnimation::Hit(&direction, scene->player, animation);
        drill.Stand();
        ASSERT_TRUE(RunUntilTrue([this] { return scene->player->animationState->action != "hit"; }, 3 * kSecond));
        drill.Stand();
    }
    // The arrows, the jumps and two knock-downs here; the planet's clock
    // full again first (the tour takes longer than it).
    void TryHere(const std::string& where) {
        ASSERT_EQ(Current(), "iuranus_state") << where;
        if (Timer* clock = TimerManager::Instance()->FindTimer("iuranus_planet_timeout")) clock->elapsed = 0;
        watch.At(where);
        drill.WalkAndJump();
        KnockedDown(-scene->player->front);
        KnockedDown(scene->player->right);
    }
    // Where the way to the mouth shows after the view was placed anew.
    void WayToTheMouth(const std::string& when) {
        const IntelligentObject* mouth = Element("mouth");
        ASSERT_NE(mouth, nullptr);
        const viewwatch::WayOnScreen way = viewwatch::WayAhead(*currentCamera, *scene->player, mouth->position);
        ways.push_back(when + ": the mouth " + way.Describe());
        viewwatch::ExpectUp(way, when);
    }

    viewwatch::ViewWatch watch{kFrameMs};
    viewwatch::ViewDrill drill{[this] { Frame(); }, kFrameMs};
    std::vector<std::string> ways;
};

TEST_F(IuranusView, TheWayToTheMouthIsUpAndThePictureTurnsSlowlyAndKeepsTheHeroCentredAllOverThePlanet) {
    StartFromTheMenu();
    ASSERT_EQ(Current(), "iuranus_state");
    Frame();
    WayToTheMouth("after the arrival");
    Frames(3 * kSecond / 2);
    welcomebanner::ExpectClearOfTheHero(iuranusState.hud.welcomeBanner, *scene->player,
                                        "iuranus-view-the-welcome-banner.png");
    Frames(kSecond);
    TryHere("arrival");
    Tour([this](const std::string& where) { TryHere(where); });

    // A lost run, then a Continue: the view comes back over the restarted hero.
    playerLoseTimeoutFlag = true;
    ASSERT_TRUE(RunUntil("lost_iuranus_state", kSecond));
    AcceptAfterFadeIn("lost_iuranus_state");
    ASSERT_TRUE(RunUntil("iuranus_state", kSecond));
    Picture("after-a-continue");
    Frame();
    WayToTheMouth("after a Continue");
    Frames(2 * kSecond);
    TryHere("after a Continue");

    for (const std::string& way : ways) std::printf("  %s\n", way.c_str());
    watch.PrintTable("The view on iuranus");
    for (const viewwatch::Place& place : watch.places) viewwatch::ExpectSteady(place);
}

}  // namespace
