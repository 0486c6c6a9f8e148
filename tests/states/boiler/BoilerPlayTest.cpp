// The boiler as a player meets it, through the game's own loop on the real
// data and scripts, from the flight entered by the test (see BoilerWalk's
// Land): moved by the keys, the first steps from the landing in every
// direction, a burn and the respawn with a walk key still held, a step into
// the lava; and, with the events raised by the test, the door opened by
// its three part events a frame apart, and the fire and smoke that the
// boss and the mini boiler start.
#include "BoilerWalk.h"

#include "states/BoilerState.h"
#include "states/InitBoilerState.h"
#include "world/particles/ParticleEmitter.h"
#include "world/particles/ParticlesManager.h"

namespace {

using namespace boilerwalk;

class BoilerPlay : public BoilerWalk {
protected:
    BoilerPlay() {
        picturePrefix = "boiler-play";
        burnsExpected = true;
    }
    // The name of a fire volume (a platform's or a zone's) holding the player, or "".
    static std::string FireAround() {
        for (const auto& [name, volume] : LogicManager::Instance()->boilerVolumes) {
            if ((name.rfind("plat_", 0) == 0 || name.rfind("zone_", 0) == 0) && volume->IsPlayerInside()) return name;
        }
        return "";
    }
};

// Each walk key held from the landing: the first second and a half of
// steps burns nothing and lights no fire.
TEST_F(BoilerPlay, TheFirstStepsFromTheLandingWithEachWalkKeyBurnNothing) {
    for (int key : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(Land());
        EXPECT_NEAR(Distance(Hero().position, boiler->position), kBoilerLandingRadius, 1e-3f);
        harness::SetKey(key, true);
        for (int frame = 0; frame < 3 * kSecond / 2 && !HasFatalFailure(); ++frame) {
            Frame();
            EXPECT_EQ(FireAround(), "") << "frame " << frame;
            if (!FireAround().empty()) break;
        }
        harness::SetKey(key, false);
        EXPECT_EQ(Rules().firedCount, 0);
        EXPECT_FALSE(Firing(1) || Firing(2)) << "zone 1's entry stays out";
        EXPECT_GT(Distance(Hero().position, boiler->position), 24.0f) << "still on the ground";
    }
}

// Walked into zone 1's burning exit, the walk key held on: the player is
// burnt once, stands still at the checkpoint while it flickers, and is not
// walked back into the fire by the key it still holds.
TEST_F(BoilerPlay, ABurnSendsThePlayerBackToStandStillWhileItFlickersSoAHeldKeyDoesNotWalkItBackIntoTheFire) {
    ASSERT_TRUE(Land());
    const float gate = AlongOf("plat_3");
    ASSERT_TRUE(Firing(3));
    // Straight down the path into the gate, without a stop.
    for (int frame = 0; frame < 10 * kSecond && Rules().firedCount == 0 && !HasFatalFailure(); ++frame) {
        steering.Towards(Hero(), OnLine(gate + 3));
        Frame();
    }
    ASSERT_EQ(Rules().firedCount, 1) << "burnt in the gate";
    D3DXVECTOR3 start(0, 0, 0);
    CheckpointsManager::Instance()->GetPosition(0, start);
    EXPECT_LT(Distance(Hero().position, start), 1e-3f) << "back at the first checkpoint";
    EXPECT_TRUE(playerFlickerFlag);
    // The keys stay as they were: the way down the path held.
    int frames = 0;
    for (; playerFlickerFlag && frames < 4 * kSecond && !HasFatalFailure(); ++frames) {
        Frame();
        EXPECT_LT(Distance(Hero().position, start), 1e-3f) << "it stands while burnt, frame " << frames;
        if (Distance(Hero().position, start) >= 1e-3f) break;
    }
    EXPECT_NEAR(frames, 2 * kSecond, 2) << "the burn lasts two seconds";
    Milestone("respawned");
    EXPECT_EQ(FireAround(), "") << "on open ground when the burn is over";
    // Then the held key walks it on, over open ground for a good while.
    for (int frame = 0; frame < 3 * kSecond / 2 && !HasFatalFailure(); ++frame) Frame();
    EXPECT_GT(Distance(Hero().position, start), 5.0f) << "the key walks it again";
    EXPECT_EQ(Rules().firedCount, 1) << "not burnt again straight away";
}

// Burnt inside zone 1, whose entry lit behind the player: back at the
// landing, the entry is out again, so the way on is open as it was; going
// in lights it once more.
TEST_F(BoilerPlay, ABurnInsideAZoneSendsThePlayerBackWithTheZonesEntryOpenAgain) {
    ASSERT_TRUE(Land());
    WalkTo(AlongOf("zone_1"));
    ASSERT_TRUE(Firing(1) && Firing(2)) << "the entry lit behind the player";
    WalkOnto(OnLine(AlongOf("plat_3") + 3), [] { return Rules().firedCount != 0; });
    ASSERT_EQ(Rules().firedCount, 1) << "burnt in the exit";
    ASSERT_TRUE(RunUntilTrue([] { return !playerFlickerFlag; }, 4 * kSecond));
    EXPECT_FALSE(Firing(1) || Firing(2)) << "the way from the landing is open";
    WalkTo(AlongOf("zone_1"));
    EXPECT_TRUE(Firing(1) && Firing(2)) << "and lights again behind the player";
    EXPECT_EQ(Rules().firedCount, 1);
}

// Walked up to lever 1 slowly, then to lever 2 at a jog, the arrows let go
// and the kick pressed in the same frame, as a player stops and kicks: the
// stop does not take the kick's place, and each lever is thrown.
TEST_F(BoilerPlay, AKickPressedAsTheArrowsAreLetGoThrowsTheLever) {
    ASSERT_TRUE(Land());
    for (const auto& [id, slowly] : {std::pair{1, true}, std::pair{2, false}}) {
        SCOPED_TRACE("lever " + std::to_string(id) + (slowly ? ", walking slowly" : ", at a jog"));
        LeverObject* lever = LeversManager::Instance()->Find(id);
        ASSERT_NE(lever, nullptr);
        ASSERT_FALSE(lever->activated);
        const LogicVolume& reach = Volume("lever_" + std::to_string(id));
        WalkTo(AlongOf("lever_" + std::to_string(id)) - 4);
        harness::SetKey(VK_SHIFT, slowly);
        ASSERT_TRUE(WalkOnto(lever->position, [&] {
            return reach.IsPlayerInside() && Distance(Hero().position, lever->position) < 1.8f && Hero().speed > 0;
        }));
        steering.Stop();
        harness::SetKey(VK_CONTROL, true);
        Frame();
        harness::SetKey(VK_CONTROL, false);
        harness::SetKey(VK_SHIFT, false);
        ASSERT_TRUE(RunUntilTrue([lever] { return lever->activated; }, kSecond / 2)) << "the kick was lost";
        EXPECT_EQ(Rules().firedCount, 0);
    }
}

// Off the causeway into the lava beside it: burnt there.
TEST_F(BoilerPlay, AStepIntoTheLavaBesideTheCausewayBurns) {
    ASSERT_TRUE(Land());
    // In zone 1, between its own volume and its lever, once the fireball
    // that leaps there has just come down.
    WalkTo(AlongOf("zone_1") - 1);
    Halt();
    const auto* ball =
        static_cast<const BallBehaviour*>(BoilerFireballManager::Instance()->Find("fireball_1")->aiController);
    ASSERT_TRUE(RunUntilTrue([ball] { return ball->state == 2; }, 10 * kSecond));
    const D3DXVECTOR3 up = Unit(Hero().position - boiler->position);
    const D3DXVECTOR3 aside = Hero().position + Unit(D3DXVECTOR3(1, 0, 0) - up * up.x) * 6.0f;
    D3DXVECTOR3 last = Hero().position;
    ASSERT_TRUE(WalkOnto(
        aside,
        [&] {
            if (Rules().firedCount > 0) return true;
            last = Hero().position;
            return false;
        },
        3 * kSecond))
        << "walked into the lava unburnt";
    EXPECT_EQ(Rules().firedCount, 1);
    float longitude = 0, latitude = 0;
    boiler->GetPolarAngles(last, longitude, latitude);
    EXPECT_LT(boiler->GetHeight(longitude, latitude), kBoilerBurnRadius) << "burnt over the lava";
}

// The door's part event raised by the test three frames in a row, as a
// lever raises it at the end of its throw (no lever is thrown): every door
// step waits for the one before, so the door sinks the whole way and opens
// the path.
TEST_F(BoilerPlay, ThreeDoorPartEventsAFrameApartStillOpenTheDoorAllTheWay) {
    ASSERT_TRUE(Land());
    BoilerAnimatedObjectManager& objects = *BoilerAnimatedObjectManager::Instance();
    const D3DXVECTOR3 closed(objects.doorMatrix._41, objects.doorMatrix._42, objects.doorMatrix._43);
    AnimatedObject* door = objects.Find("door");
    ASSERT_NE(door, nullptr);
    // One lever's part event a frame.
    for (int lever = 0; lever < 3; ++lever) {
        LogicManager::Instance()->FireUserEvent("on_open_door_part");
        Frame();
    }
    Frames(14 * kSecond);
    EXPECT_NEAR(Distance(door->position, closed), 16.0f, 0.01f) << "short, short and long, each to its end";
    EXPECT_EQ(objects.doorStep, 0) << "the sequence is through";
}

// The events a mini boiler's and the boss's fire belong to start them: a
// canon's shot at zone 3's mini boiler its smoke, the boss waking its
// furnace's blaze, the boss beaten the furnace's smoke; once each.
TEST_F(BoilerPlay, TheCanonsShotTheBossWakingAndTheBossBeatenStartTheirSmokeAndFire) {
    ASSERT_TRUE(Land());
    EXPECT_EQ(Emitters("killed_boiler") + Emitters("boiler_fire"), 0);
    LogicManager* logic = LogicManager::Instance();
    logic->FireUserEvent("on_canon_shot_2");
    logic->FireUserEvent("on_canon_shot_3");
    EXPECT_EQ(Emitters("killed_boiler"), 1) << "the mini boiler smokes, once";
    logic->FireUserEvent("on_enter_boss_zone");
    EXPECT_EQ(Emitters("boiler_fire"), 1);
    Frames(kSecond);
    EXPECT_EQ(Emitters("boiler_fire"), 1) << "and keeps burning";
    logic->FireUserEvent("boiler_destroyed");
    EXPECT_EQ(Emitters("killed_boiler"), 2);
    // Each stands where it belongs: in the lava, the furnace past the far pole.
    for (const ParticleEmitter* emitter : ParticlesManager::Instance()->Emitters()) {
        if (emitter->TypeName() != "killed_boiler" && emitter->TypeName() != "boiler_fire") continue;
        float longitude = 0, latitude = 0;
        boiler->GetPolarAngles(emitter->owner->position, longitude, latitude);
        EXPECT_LT(boiler->GetHeight(longitude, latitude), kBoilerBurnRadius) << emitter->TypeName();
    }
}

}  // namespace
