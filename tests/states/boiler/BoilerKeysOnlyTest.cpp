// The second planet won with the keys alone, through the game's own loop
// on the real data: the flight from the first planet's win, the landing,
// and then only the bindings of controls.xml move the player (the arrows to
// walk, control to kick, enter on the closing pages). A steering routine
// reads where things are and what burns and chooses the keys; nothing puts
// the player anywhere or sets a rule's state. It walks the causeway's centre
// line without a burn, kicks the three levers as it passes, waits at the
// door until the game has opened it, kicks the four canons open and fires
// them, crosses zone 3 and stands on each of the boss's spots while its
// zone is out, until the win and the closing pages. Drawing is off except
// for the frame of each milestone, saved as a picture.
#include "planets/iuranus/IuranusPlayScene.h"

#include "engine/state/IGameState.h"
#include "planets/boiler/BoilerAnimatedObjectManager.h"
#include "planets/boiler/BoilerEnemyManager.h"
#include "planets/boiler/BoilerFireballManager.h"
#include "planets/boiler/BoilerPlanetLogic.h"
#include "planets/boiler/CanonsManager.h"
#include "planets/boiler/CheckpointsManager.h"
#include "planets/boiler/FirePlatformsManager.h"
#include "planets/boiler/LeversManager.h"
#include "planets/logic/LogicManager.h"
#include "planets/logic/LogicVolume.h"
#include "platform/harness/Harness.h"
#include "support/KeySteering.h"
#include "support/TestData.h"
#include "world/ai/BallBehaviour.h"
#include "world/ai/BoilerBehaviour.h"
#include "world/objects/GameFlags.h"
#include "world/objects/LeverObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using iuranustest::Distance;
using iuranustest::PlayScene;
using Names = std::vector<std::string>;

constexpr int kFrameMs = 20;
constexpr int kSecond = 1000 / kFrameMs;
constexpr float kDegrees = 180 / 3.14159265f;

class BoilerKeysOnly : public testing::Test {
protected:
    void SetUp() override {
        scene = std::make_unique<PlayScene>("high", 480, 360);
        ASSERT_TRUE(scene->Start());
        boiler = PlanetManager::Instance()->FindPlanet("boiler");
        ASSERT_NE(boiler, nullptr);
        harness::SetDrawing(false);
        visited = {Current()};
    }
    void TearDown() override {
        harness::SetDrawing(true);
        harness::CaptureFrames(false);
        harness::ReleaseAllKeys();
        scene.reset();
    }

    static std::string Current() { return currentState ? currentState->GetName() : ""; }
    void Frame() {
        harness::AdvanceClock(kFrameMs);
        ASSERT_TRUE(scene->game.RunFrame()) << "the game loop ended";
        if (visited.back() != Current()) visited.push_back(Current());
        if (Current() == "boiler_state") {
            ASSERT_EQ(Rules().firedCount, 0) << "burnt at " << Along(Hero()) << " degrees along the path, "
                                             << Beside(Hero()) << " beside it";
        }
    }
    void Frames(int n) {
        for (int i = 0; i < n && !HasFatalFailure(); ++i) Frame();
    }
    // Frames until the test holds; false after `limit`.
    bool RunUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done() && !HasFatalFailure(); ++i) Frame();
        return done();
    }
    bool RunUntilState(const std::string& name, int limit) {
        return RunUntil([&] { return Current() == name; }, limit);
    }
    // One frame drawn and kept as a picture.
    void Picture(const std::string& what) {
        harness::SetDrawing(true);
        harness::CaptureFrames(true);
        Frame();
        harness::CaptureFrames(false);
        harness::SetDrawing(false);
        EXPECT_TRUE(harness::WritePng(harness::LastFrame(), TestData::FramePath("boiler-keys-" + what + ".png")));
    }
    void Tap(int key) {
        harness::SetKey(key, true);
        Frame();
        harness::SetKey(key, false);
        Frame();
    }

    // ---- what the steering reads
    static ::Player& Hero() { return *Player::Instance(); }
    D3DXVECTOR3 Local(const D3DXVECTOR3& world) const { return world - boiler->position; }
    // Degrees along the path from +z over +y towards -z (and on past it).
    float Along(const D3DXVECTOR3& world) const {
        const D3DXVECTOR3 p = Local(world);
        float a = std::atan2(p.y, p.z) * kDegrees;
        return a < 0 ? a + 360 : a;
    }
    float Along(const ::Player& player) const { return Along(player.position); }
    float Beside(const ::Player& player) const { return Local(player.position).x; }
    // The ground point of the path's centre line at `along` degrees.
    D3DXVECTOR3 OnLine(float along) const {
        const float a = along / kDegrees;
        return boiler->position + D3DXVECTOR3(0, std::sin(a), std::cos(a)) * boiler->radius;
    }
    static const LogicVolume& Volume(const std::string& name) {
        const LogicVolume* v = LogicManager::Instance()->boilerVolumes.Find(name);
        EXPECT_NE(v, nullptr) << name;
        return *v;
    }
    float AlongOf(const std::string& volume) const { return Along(Volume(volume).GetReferencePoint()); }
    static bool Firing(int platform) { return FirePlatformsManager::Instance()->IsFiring(platform); }
    static BoilerPlanetLogic& Rules() { return *BoilerPlanetLogic::Instance(); }
    static BoilerBehaviour& Boss() { return *BoilerEnemyManager::Instance()->FindBehaviour("boiler"); }

    // Something the walk waits before, short of `stopAt` degrees along the
    // line: a gate of fire, a fireball's leap.
    struct Hazard {
        float stopAt;
        std::function<bool()> dangerous;
    };
    std::vector<Hazard> Hazards() const {
        std::vector<Hazard> hazards;
        for (int gate = 0; gate < 3; ++gate) {
            for (int exit = 0; exit < 2; ++exit) {
                const int a = gate * 4 + exit * 2 + 1, b = a + 1;
                // Short of the gate's spheres (1.5 across, 3.44 degrees).
                hazards.push_back({AlongOf("plat_" + std::to_string(a)) - 4.0f,
                                   [a, b] { return Firing(a) || Firing(b); }});
            }
        }
        for (int i = 1; i <= 4; ++i) {
            const IntelligentObject* ball = BoilerFireballManager::Instance()->Find("fireball_" + std::to_string(i));
            const auto* behaviour = static_cast<const BallBehaviour*>(ball->aiController);
            // A leap takes a second: one flying, or about to, is waited for.
            hazards.push_back({Along(ball->position) - 3.0f, [behaviour] {
                                   return behaviour->state == 0 ||
                                          (behaviour->state == 1 &&
                                           behaviour->waitTimer.limit - behaviour->waitTimer.elapsed < 1.2f);
                               }});
        }
        return hazards;
    }

    // Along the centre line to `along` degrees, the player steered a little
    // ahead of itself on the line; it stops short of a hazard that is
    // dangerous and goes on once it is not. `each` runs every frame.
    void WalkTo(float along, const std::function<void()>& each = nullptr, int limit = 60 * kSecond) {
        const std::vector<Hazard> hazards = Hazards();
        for (int frame = 0; frame < limit && !HasFatalFailure(); ++frame) {
            const float here = Along(Hero());
            if (here >= along) break;
            // Keys up this far ahead of a stop comes to rest there.
            const float braking = Hero().speed * Hero().speed / (2 * 35) / boiler->radius * kDegrees + 0.2f;
            bool wait = false;
            for (const Hazard& hazard : hazards) {
                wait = wait || (here < hazard.stopAt && here > hazard.stopAt - braking - 0.5f && hazard.dangerous());
            }
            if (wait) {
                steering.Stop();
            } else {
                steering.Towards(Hero(), OnLine(std::min(here + 6, along + 1)));
            }
            if (each) each();
            Frame();
        }
        steering.Stop();
        ASSERT_GE(Along(Hero()), along) << "stopped short";
    }
    // Stands (keys up) until the player has stopped.
    void Halt() {
        steering.Stop();
        RunUntil([] { return Hero().speed == 0; }, kSecond);
    }
    // Kicks (control, once every few frames) until `done` holds.
    bool KickUntil(const std::function<bool()>& done, int limit = 3 * kSecond) {
        for (int frame = 0; frame < limit && !done() && !HasFatalFailure(); ++frame) {
            harness::SetKey(VK_CONTROL, frame % 12 == 0);
            Frame();
        }
        harness::SetKey(VK_CONTROL, false);
        return done();
    }
    // Straight towards a point off the line until `done`; false after `limit`.
    bool WalkOnto(const D3DXVECTOR3& target, const std::function<bool()>& done, int limit = 10 * kSecond) {
        for (int frame = 0; frame < limit && !done() && !HasFatalFailure(); ++frame) {
            steering.Towards(Hero(), target);
            Frame();
        }
        steering.Stop();
        return done();
    }

    std::unique_ptr<PlayScene> scene;
    Planet* boiler = nullptr;
    KeySteering steering;
    Names visited;
};

TEST_F(BoilerKeysOnly, TheBoilerIsWonFromTheLandingWithTheKeysAlone) {
    // As the first planet's end state leaves it: the flight, then the throw.
    ChangeState(FindState("iuranus_to_boiler_transition_state"));
    ASSERT_TRUE(RunUntilState("init_boiler_state", 10 * kSecond));
    ASSERT_TRUE(RunUntilState("boiler_state", 10 * kSecond));
    // Landed on the rock, facing away from the path; nothing burns there.
    EXPECT_NEAR(Distance(Hero().position, boiler->position), 30.2f, 1e-3f);
    // Standing until the welcome banner has gone and the camera has come.
    Frames(5 * kSecond);
    EXPECT_NEAR(Distance(Hero().position, boiler->position), 30.2f, 1e-3f) << "on the rock's top";
    Picture("1-landed");

    // Down the rock's ramp and into zone 1: its entry lights behind.
    WalkTo(AlongOf("zone_1"));
    EXPECT_TRUE(Firing(1) && Firing(2)) << "zone 1's entry burns behind the player";
    EXPECT_TRUE(Firing(3) && Firing(4)) << "and its exit ahead";
    Picture("2-zone-1");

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
        Picture("3-lever-" + std::to_string(id));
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
    WalkTo(Along(door->position) - 4.5f);
    Halt();
    ASSERT_TRUE(RunUntil([&] { return Distance(door->position, closed) > 15.9f; }, 20 * kSecond))
        << "the door sinks all the way";
    Picture("4-door-open");

    // Through it: the first checkpoint.
    WalkTo(AlongOf("checkpoint_1") + 1);
    EXPECT_EQ(CheckpointsManager::Instance()->activeCheckpoint, 1);
    Picture("5-checkpoint-1");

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
        ASSERT_TRUE(RunUntil([canon] { return canon->activationDone; }, 2 * kSecond));
        ASSERT_TRUE(KickUntil([canon] { return canon->shot; }));
        Frames(kSecond / 5);
        Picture("6-canon-" + std::to_string(id));
    }
    for (int p = 9; p <= 12; ++p) EXPECT_FALSE(Firing(p)) << p;

    // Zone 3, its entry lit behind; the last checkpoint.
    WalkTo(AlongOf("zone_3"));
    EXPECT_TRUE(Firing(9) && Firing(10)) << "zone 3's entry burns behind the player";
    WalkTo(AlongOf("checkpoint_2") + 1);
    EXPECT_EQ(CheckpointsManager::Instance()->activeCheckpoint, 2);
    Picture("7-checkpoint-2");

    // Into the boss's ground: it wakes and is shown from afar.
    WalkTo(180 - 21.5f);
    ASSERT_TRUE(RunUntil([] { return Rules().bossZoneShown; }, 3 * kSecond));
    EXPECT_EQ(Boss().state, 1) << "the boss wakes";
    Frames(kSecond / 2);
    Picture("8-boss-view");
    ASSERT_TRUE(RunUntil([] { return !playerControlOutFlag; }, 4 * kSecond));

    // Each zone in turn: from the far pole, out of every zone, onto the
    // spot of the zone that has gone out.
    const D3DXVECTOR3 pole = OnLine(180);
    for (int round = 1; round <= 4 && Current() == "boiler_state"; ++round) {
        SCOPED_TRACE("boss hit " + std::to_string(round));
        ASSERT_TRUE(WalkOnto(pole, [&] { return Distance(Hero().position, pole) < 0.8f; }));
        Halt();
        int out = 0;
        ASSERT_TRUE(RunUntil(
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
        if (Current() == "boiler_state") Picture("9-boss-hit-" + std::to_string(round));
    }
    ASSERT_TRUE(RunUntilState("end_boiler_state", 2));
    EXPECT_TRUE(playerWinFlag);
    EXPECT_EQ(Rules().firedCount, 0) << "not one burn on the way";
    Frames(kSecond);
    Picture("10-won");

    // The closing pages, skipped with enter once shown, and back to the menu.
    ASSERT_TRUE(RunUntilState("end_game_boiler_state", 30 * kSecond));
    Frames(2 * kSecond);
    Picture("11-closing-pages");
    Tap(VK_RETURN);
    ASSERT_TRUE(RunUntilState("end_boiler_to_menu_state", 2 * kSecond));
    ASSERT_TRUE(RunUntilState("menu_state", 30 * kSecond));
    EXPECT_EQ(visited, (Names{"menu_state", "iuranus_to_boiler_transition_state", "init_boiler_state", "boiler_state",
                              "end_boiler_state", "end_game_boiler_state", "end_boiler_to_menu_state", "menu_state"}));
}

}  // namespace
