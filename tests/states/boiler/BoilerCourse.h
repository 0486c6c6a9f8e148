// The second planet won with the keys alone, for the tests that play it
// from the landing: only the bindings of controls.xml move the player (the
// arrows to walk, control to kick, enter on the closing pages), steered by
// the walk kit from what it reads of where things are and what burns. It
// walks the causeway's centre line without a burn, kicks the three levers
// as it passes, waits at the door until the game has opened it, kicks the
// four canons open and fires them, crosses zone 3 and stands on each of the
// boss's spots while its zone is out, until the win, the closing pages and
// the menu. A picture is saved at each milestone.
#pragma once

#include "BoilerWalk.h"

#include "states/InitBoilerState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace boilerwalk {

class BoilerCourse : public BoilerWalk {
protected:
    BoilerCourse() { watchTheHero = true; }

    // Where the door is waited at, in degrees along.
    float DoorWaitAlong() const {
        return Along(BoilerAnimatedObjectManager::Instance()->Find("door")->position) - 4.5f;
    }
    // From the landing's state (init_boiler_state current) to the menu;
    // fatal failures end it early.
    void WinFromTheLanding() {
        ASSERT_EQ(Current(), "init_boiler_state");
        ASSERT_TRUE(RunUntil("boiler_state", 10 * kSecond));
        // Landed on the rock, facing away from the path; nothing burns there.
        EXPECT_NEAR(Distance(Hero().position, boiler->position), kBoilerLandingRadius, 1e-3f);
        // Standing until the welcome banner has gone and the camera has come.
        Frames(5 * kSecond);
        EXPECT_NEAR(Distance(Hero().position, boiler->position), kBoilerLandingRadius, 1e-3f) << "on the rock's top";
        Milestone("1-landed");

        // Down the rock's ramp and into zone 1: its entry lights behind.
        WalkTo(AlongOf("zone_1"));
        EXPECT_TRUE(Firing(1) && Firing(2)) << "zone 1's entry burns behind the player";
        EXPECT_TRUE(Firing(3) && Firing(4)) << "and its exit ahead";
        Milestone("2-zone-1");

        // The levers, kicked as the player passes each; the first puts out zone
        // 1's exit and zone 2's entry, the second zone 2's exit.
        LeversManager& levers = *LeversManager::Instance();
        for (int id = 1; id <= 3; ++id) {
            SCOPED_TRACE("lever " + std::to_string(id));
            LeverObject* lever = levers.Find(id);
            ASSERT_NE(lever, nullptr);
            const LogicVolume& reach = Volume("lever_" + std::to_string(id));
            const float at = Along(lever->position);
            // Kicking on the way while within its reach, a kick at a time.
            int kicked = 0;
            WalkTo(at, [&] {
                harness::SetKey(VK_CONTROL, reach.IsPlayerInside() && !lever->activated && kicked++ % 12 == 0);
            });
            harness::SetKey(VK_CONTROL, false);
            if (!lever->activated) {
                Halt();
                ASSERT_TRUE(KickUntil([lever] { return lever->activated; })) << "no kick landed";
            }
            // On a step past it, clear of its box, but not up to the closed
            // door: where every arrow held moves the hero.
            WalkTo(std::min(at + 2.5f, DoorWaitAlong() - 2.5f));
            Milestone("3-lever-" + std::to_string(id));
            if (id == 1) {
                for (int p : {3, 4, 5, 6}) EXPECT_FALSE(Firing(p)) << p;
                WalkTo(AlongOf("zone_2"));
                EXPECT_TRUE(Firing(5) && Firing(6)) << "zone 2's entry burns behind the player";
            }
            if (id == 2) {
                for (int p : {7, 8}) EXPECT_FALSE(Firing(p)) << p;
            }
        }

        // At the door until the game has opened it: three steps, each after the
        // one before.
        AnimatedObject* door = BoilerAnimatedObjectManager::Instance()->Find("door");
        ASSERT_NE(door, nullptr);
        const D3DXVECTOR3 closed(BoilerAnimatedObjectManager::Instance()->doorMatrix._41,
                                 BoilerAnimatedObjectManager::Instance()->doorMatrix._42,
                                 BoilerAnimatedObjectManager::Instance()->doorMatrix._43);
        WalkTo(DoorWaitAlong());
        Halt();
        ASSERT_TRUE(RunUntilTrue([&] { return Distance(door->position, closed) > 15.9f; }, 20 * kSecond))
            << "the door sinks all the way";
        Milestone("4-door-open");

        // Through it: the first checkpoint.
        WalkTo(AlongOf("checkpoint_1") + 1);
        EXPECT_EQ(CheckpointsManager::Instance()->activeCheckpoint, 1);
        Milestone("5-checkpoint-1");

        // The canons: a kick opens each, the next fires it; the shots put out
        // zone 3.
        CanonsManager& canons = *CanonsManager::Instance();
        for (int id = 1; id <= 4; ++id) {
            SCOPED_TRACE("canon " + std::to_string(id));
            CanonObject* canon = canons.at(id);
            WalkTo(Along(canon->position));
            Halt();
            ASSERT_TRUE(Volume("canon_" + std::to_string(id)).IsPlayerInside());
            ASSERT_TRUE(KickUntil([canon] { return canon->activated; }));
            ASSERT_TRUE(RunUntilTrue([canon] { return canon->activationDone; }, 2 * kSecond));
            ASSERT_TRUE(KickUntil([canon] { return canon->shot; }));
            Frames(kSecond / 5);
            Milestone("6-canon-" + std::to_string(id));
        }
        for (int p = 9; p <= 12; ++p) EXPECT_FALSE(Firing(p)) << p;
        EXPECT_EQ(Emitters("killed_boiler"), 1) << "the mini boiler the canons killed smokes";

        // Zone 3, its entry lit behind; the last checkpoint.
        WalkTo(AlongOf("zone_3"));
        EXPECT_TRUE(Firing(9) && Firing(10)) << "zone 3's entry burns behind the player";
        WalkTo(AlongOf("checkpoint_2") + 1);
        EXPECT_EQ(CheckpointsManager::Instance()->activeCheckpoint, 2);
        Milestone("7-checkpoint-2");

        // Into the boss's ground: it wakes and is shown from afar.
        WalkTo(180 - 21.5f);
        ASSERT_TRUE(RunUntilTrue([] { return Rules().bossZoneShown; }, 3 * kSecond));
        EXPECT_EQ(Boss().state, 1) << "the boss wakes";
        EXPECT_EQ(Emitters("boiler_fire"), 1) << "and its fire roars up";
        Frames(kSecond / 2);
        Milestone("8-boss-view");
        ASSERT_TRUE(RunUntilTrue([] { return !playerControlOutFlag; }, 4 * kSecond));

        // Each zone in turn: from the far pole, out of every zone, onto the
        // spot of the zone that has gone out.
        const D3DXVECTOR3 pole = OnLine(180);
        for (int round = 1; round <= 4 && Current() == "boiler_state"; ++round) {
            SCOPED_TRACE("boss hit " + std::to_string(round));
            ASSERT_TRUE(WalkOnto(pole, [&] { return Distance(Hero().position, pole) < 0.8f; }));
            Halt();
            int out = 0;
            ASSERT_TRUE(RunUntilTrue(
                [&] {
                    for (const auto& [id, zone] : Boss().flameZones) {
                        if (zone->state == 0 && !zone->hit && !Firing(zone->mainPlatformId)) out = id;
                    }
                    return out != 0;
                },
                30 * kSecond));
            const int hits = Boss().hits;
            const D3DXVECTOR3 spot = Volume("boss_spot_" + std::to_string(out)).GetReferencePoint();
            ASSERT_TRUE(WalkOnto(spot, [&] { return Boss().hits == hits + 1; })) << "onto zone " << out << "'s spot";
            if (Current() == "boiler_state") Milestone("9-boss-hit-" + std::to_string(round));
        }
        ASSERT_TRUE(RunUntil("end_boiler_state", 2));
        EXPECT_TRUE(playerWinFlag);
        EXPECT_EQ(Rules().firedCount, 0) << "not one burn on the way";
        EXPECT_EQ(Emitters("killed_boiler"), 2) << "the beaten boss smokes";
        Frames(kSecond);
        Milestone("10-won");

        // The closing pages, skipped with enter once shown, and back to the menu.
        ASSERT_TRUE(RunUntil("end_game_boiler_state", 30 * kSecond));
        Frames(2 * kSecond);
        Milestone("11-closing-pages");
        Tap(VK_RETURN);
        ASSERT_TRUE(RunUntil("end_boiler_to_menu_state", 2 * kSecond));
        ASSERT_TRUE(RunUntil("menu_state", 30 * kSecond));
    }
};

}  // namespace boilerwalk
