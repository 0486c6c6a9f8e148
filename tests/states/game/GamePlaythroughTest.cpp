// The whole game played through its own loop on the real data and scripts:
// the menu, iuranus won, the flight, the landing, the boiler crossed (zone
// fires, levers and the door, canons, checkpoints, the boss's four zones)
// and won, the closing pages, the menu, and a second game that plays as the
// first. Then the boiler lost: burned too often, continued from the start,
// burned back to a checkpoint, out of time until no continue is left; and
// paused and left. Where walking there would take long the player is put
// into the place, and it kicks with the kick key. A picture is saved at
// every change of state.
#include "planets/iuranus/IuranusPlayScene.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraControllers.h"
#include "engine/camera/ICameraController.h"
#include "engine/state/IGameState.h"
#include "planets/boiler/BoilerAnimatedObjectManager.h"
#include "planets/boiler/BoilerEnemyManager.h"
#include "planets/boiler/BoilerFireballManager.h"
#include "planets/boiler/BoilerPlanetLogic.h"
#include "planets/boiler/CanonsManager.h"
#include "planets/boiler/CheckpointsManager.h"
#include "planets/boiler/FirePlatformsManager.h"
#include "planets/boiler/LeversManager.h"
#include "planets/iuranus/IuranusPlanetLogic.h"
#include "planets/logic/LogicVolume.h"
#include "planets/logic/TimerManager.h"
#include "support/GameWalk.h"
#include "states/GameState.h"
#include "world/ai/BoilerBehaviour.h"
#include "world/objects/GameFlags.h"
#include "world/objects/LeverObject.h"
#include "world/particles/ParticlesManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using iuranustest::PlayScene;

constexpr int kKey = 'K';

// A point of the boiler's path, in the planet's frame: `degrees` from the
// start (+z) over the top (+y) towards the far pole, `side` along x.
D3DXVECTOR3 OnPath(float degrees, float side = 0) {
    const float a = degrees * 3.14159265f / 180.0f;
    return D3DXVECTOR3(side, 25 * std::sin(a), 25 * std::cos(a));
}

// Places of the boiler's causeway, in degrees along it: zone 1's own volume
// and its exit gate, zone 2's exit gate, just through the door, zone 3's
// entry gate and the last checkpoint (the gates' platforms stand 1.5 each
// side of the line).
constexpr float kZone1Volume = 49.5f;
constexpr float kZone1Exit = 56.5f;
constexpr float kZone2Exit = 77.0f;
constexpr float kThroughTheDoor = 96.0f;
constexpr float kZone3Entry = 125.0f;
constexpr float kLastCheckpoint = 148.0f;

// Fire platforms of the path's zones, from the rules file.
constexpr int kZone1[] = {1, 2, 3, 4};
constexpr int kZone2[] = {5, 6, 7, 8};
constexpr int kZone3[] = {9, 10, 11, 12};
// The boss's zones' main platforms, by zone.
constexpr int kBossMain[] = {0, 13, 16, 19, 22};

class GamePlaythrough : public GameWalk {
protected:
    GamePlaythrough() : GameWalk("game") {}

    void SetUp() override {
        GameWalk::SetUp();
        iuranus = scene->planet;
        boiler = PlanetManager::Instance()->FindPlanet("boiler");
        ASSERT_NE(boiler, nullptr);
    }

    static bool Firing(int platform) { return FirePlatformsManager::Instance()->IsFiring(platform); }
    static BoilerPlanetLogic& Rules() { return *BoilerPlanetLogic::Instance(); }
    static BoilerBehaviour& Boss() {
        BoilerBehaviour* boss = BoilerEnemyManager::Instance()->FindBehaviour("boiler");
        EXPECT_NE(boss, nullptr);
        return *boss;
    }

    // The player on the boiler's ground under a point of its frame, facing
    // another (else along the path).
    void PutOnBoiler(const D3DXVECTOR3& local, const D3DXVECTOR3* facingLocal = nullptr) {
        scene->planet = boiler;
        const D3DXVECTOR3 facing = boiler->position + (facingLocal ? *facingLocal : local + D3DXVECTOR3(0, 1, -1));
        scene->PutPlayer(boiler->position + local, &facing);
        scene->planet = iuranus;
    }
    D3DXVECTOR3 PlayerLocal() const { return scene->player->position - boiler->position; }
    D3DXVECTOR3 Checkpoint(int id) const {
        D3DXVECTOR3 p(0, 0, 0);
        CheckpointsManager::Instance()->GetPosition(id, p);
        return p - boiler->position;
    }

    // The menu's Start, the glide, iuranus fed until the ass opens, the
    // win, the throw out and the flight, the landing: on the boiler.
    void WinIuranusAndLand(bool pause) {
        StartFromTheMenu();
        IuranusPlanetLogic* rules = IuranusPlanetLogic::Existing();
        ASSERT_NE(rules, nullptr);
        if (pause) {
            Tap(VK_RETURN);
            ASSERT_EQ(Current(), "pause_iuranus_state");
            AcceptAfterFadeIn("pause_iuranus_state");
            ASSERT_TRUE(RunUntil("iuranus_state", kSecond));
        }
        for (int tries = 0; !rules->victoryConditionAchieved && tries < 200 && Current() == "iuranus_state"; ++tries) {
            IntelligentObject* enemy = scene->Uneaten();
            if (enemy) scene->OverTheLips(*enemy);
            Frames(kSecond);
        }
        ASSERT_TRUE(rules->victoryConditionAchieved);
        scene->PutPlayer(scene->ByTheAss());
        ASSERT_TRUE(RunUntil("end_iuranus_state", 5));
        ASSERT_TRUE(RunUntil("iuranus_to_boiler_transition_state", 10 * kSecond));
        ASSERT_TRUE(RunUntil("init_boiler_state", 20 * kSecond));
        ASSERT_TRUE(RunUntil("boiler_state", 20 * kSecond));
    }

    // What a boiler run looks like when it starts.
    void ExpectAFreshBoilerRun(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(playerWinFlag) << "iuranus's win does not end the boiler";
        EXPECT_FALSE(playerLoseFlag);
        EXPECT_FALSE(playerFlickerFlag);
        EXPECT_FALSE(fallenConditionFlag);
        EXPECT_FALSE(playerControlOutFlag);
        EXPECT_EQ(TimerNames(), (Names{"boiler_planet_timeout"}));
        EXPECT_EQ(Rules().firedCount, 0);
        EXPECT_EQ(CheckpointsManager::Instance()->activeCheckpoint, 0);
        EXPECT_EQ(CameraControllerType(), ssPlayerCameraControllerTypeName);
        // Zone 1's exit, zones 2 and 3 whole; the way in is open.
        EXPECT_FALSE(Firing(1));
        EXPECT_FALSE(Firing(2));
        for (int p : {3, 4}) EXPECT_TRUE(Firing(p)) << p;
        for (int p : kZone2) EXPECT_TRUE(Firing(p)) << p;
        for (int p : kZone3) EXPECT_TRUE(Firing(p)) << p;
        for (const auto& [id, lever] : *LeversManager::Instance()) EXPECT_FALSE(lever->activated) << id;
        for (const auto& [id, canon] : *CanonsManager::Instance()) EXPECT_FALSE(canon->activated) << id;
        EXPECT_EQ(BoilerAnimatedObjectManager::Instance()->doorStep, 0);
        EXPECT_EQ(Boss().state, 0);
        EXPECT_EQ(Boss().hits, 0);
    }

    // Back on the menu: nothing of the boiler run is left.
    void ExpectTheBoilerRunReset(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(TimerNames().empty());
        EXPECT_EQ(continuesLeft, maxContinues);
        EXPECT_FALSE(playerWinFlag || playerLoseFlag || playerLoseTimeoutFlag || playerControlOutFlag ||
                     playerControlOutButAnimFlag || playerFlickerFlag || fallenConditionFlag || cameraVibrationFlag);
        EXPECT_EQ(ParticlesManager::Instance()->Emitters().size(), 0u);
        for (const int* zone : {kZone1, kZone2, kZone3}) {
            for (int i = 0; i < 4; ++i) EXPECT_FALSE(Firing(zone[i])) << zone[i];
        }
        for (int p = 13; p <= 24; ++p) EXPECT_FALSE(Firing(p)) << p;
        for (const auto& [id, lever] : *LeversManager::Instance()) {
            EXPECT_FALSE(lever->activated) << id;
            EXPECT_LT(Distance(lever->position, D3DXVECTOR3(lever->initialWorld._41, lever->initialWorld._42,
                                                            lever->initialWorld._43)),
                      1e-4f);
        }
        for (const auto& [id, canon] : *CanonsManager::Instance()) EXPECT_FALSE(canon->activated || canon->shot) << id;
        EXPECT_EQ(BoilerAnimatedObjectManager::Instance()->doorStep, 0);
        EXPECT_EQ(Boss().state, 0);
        EXPECT_EQ(Rules().firedCount, 0);
        EXPECT_FALSE(Rules().bossZoneShown);
        EXPECT_EQ(CheckpointsManager::Instance()->activeCheckpoint, 0);
    }

    // Burnt on a burning platform (or by the fire of a volume): one burn,
    // back to the checkpoint, flickering until the burn is over.
    void BurnOn(const D3DXVECTOR3& local, int checkpoint) {
        const int before = Rules().firedCount;
        PutOnBoiler(local);
        Frame();
        ASSERT_EQ(Rules().firedCount, before + 1) << "one burn";
        EXPECT_TRUE(playerFlickerFlag);
        EXPECT_LT(Distance(scene->player->position, boiler->position + Checkpoint(checkpoint)), 0.5f)
            << "back at checkpoint " << checkpoint;
        Frames(kSecond / 2);
        EXPECT_EQ(Rules().firedCount, before + 1) << "counted once";
        ASSERT_TRUE(RunUntilTrue([] { return !playerFlickerFlag; }, 2 * kSecond));
        EXPECT_FALSE(fallenConditionFlag);
    }

    // The player by the thing, facing it, kicks once; true when the kick
    // raised what `done` tests.
    template <class Done>
    bool KickAt(const D3DXVECTOR3& thing, Done done) {
        // From the side of the causeway's centre line, beside which it stands.
        const D3DXVECTOR3 up = thing / std::sqrt(D3DXVec3Dot(&thing, &thing));
        D3DXVECTOR3 towardsPath = D3DXVECTOR3(-thing.x, 0, 0);
        towardsPath -= up * D3DXVec3Dot(&towardsPath, &up);
        towardsPath /= std::sqrt(D3DXVec3Dot(&towardsPath, &towardsPath));
        // A kick that lands on nothing is simply kicked again, from a step
        // nearer or farther.
        for (float away : {1.3f, 0.9f, 1.7f}) {
            PutOnBoiler(thing + towardsPath * away, &thing);
            Frame();
            harness::SetKey(kKey, true);
            Frame();
            harness::SetKey(kKey, false);
            if (RunUntilTrue(done, kSecond)) return true;
        }
        const LogicVolume* nearest = nullptr;
        for (const auto& [name, volume] : LogicManager::Instance()->boilerVolumes) {
            if (volume->IsPlayerInside()) nearest = volume;
        }
        ADD_FAILURE() << "no kick landed; the player is in " << (nearest ? nearest->name : std::string("no volume"));
        return false;
    }

    void ThrowTheLevers() {
        LeversManager& levers = *LeversManager::Instance();
        BoilerAnimatedObjectManager& objects = *BoilerAnimatedObjectManager::Instance();
        AnimatedObject* door = objects.Find("door");
        ASSERT_NE(door, nullptr);
        const D3DXVECTOR3 closed = door->position;
        int steps = 0;
        for (const auto& [id, lever] : levers) {
            SCOPED_TRACE("lever " + std::to_string(id));
            LeverObject* l = lever;
            ASSERT_TRUE(KickAt(l->position - boiler->position, [l] { return l->activated; }));
            ASSERT_EQ(CameraControllerType(), ssPlayerCameraControllerTypeName);
            auto* follow = static_cast<SSPlayerCameraController*>(perspectiveCamera.GetController());
            EXPECT_EQ(follow->distance, 34) << "the camera steps back to show the door";
            ASSERT_TRUE(RunUntilTrue([l] { return l->doorPartNotified; }, 2 * kSecond));
            ++steps;
            Frames(kSecond);
            Picture("door-moving-" + std::to_string(id));
            ASSERT_TRUE(RunUntilTrue([follow] { return follow->distance == 26; }, 5 * kSecond)) << "and comes back";
            if (id == 1) {
                for (int p : {3, 4, 5, 6}) EXPECT_FALSE(Firing(p)) << p;
                for (int p : {7, 8}) EXPECT_TRUE(Firing(p)) << p;
            } else if (id == 2) {
                for (int p : {7, 8}) EXPECT_FALSE(Firing(p)) << p;
            }
        }
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(objects.doorStep, 0) << "short, short, long: the sequence is through";
        EXPECT_GT(Distance(door->position, closed), 10.0f) << "the door is open";
        Picture("door-open");
    }

    void FireTheCanons() {
        CanonsManager& canons = *CanonsManager::Instance();
        for (int id : {1, 2}) {
            SCOPED_TRACE("canon " + std::to_string(id));
            CanonObject* c = canons.at(id);
            ASSERT_TRUE(KickAt(c->position - boiler->position, [c] { return c->activated; }));
            ASSERT_TRUE(RunUntilTrue([c] { return c->activationDone; }, 2 * kSecond));
            Frames(kSecond / 2);
            ASSERT_TRUE(KickAt(c->position - boiler->position, [c] { return c->shot; }));
            IntelligentObject* ball = BoilerFireballManager::Instance()->Find("canonball_" + std::to_string(id));
            ASSERT_NE(ball, nullptr);
            EXPECT_EQ(ball->aiController->GetState(), 0) << "the ball flies";
            Picture("canon-shot-" + std::to_string(id));
        }
        for (int p : kZone3) EXPECT_FALSE(Firing(p)) << p;
    }

    void BeatTheBoss() {
        // Into the boss's ground from above its zones.
        PutOnBoiler(D3DXVECTOR3(0, 8.5f, -23.5f));
        Frame();
        EXPECT_TRUE(Rules().bossZoneShown);
        EXPECT_EQ(Boss().state, 1) << "the boss wakes";
        EXPECT_EQ(CameraControllerType(), dummyCameraControllerTypeName) << "the zones are shown";
        Picture("boss-view");
        ASSERT_TRUE(RunUntilTrue([] { return !playerControlOutFlag; }, 4 * kSecond));
        for (int zone = 1; zone <= 4 && Current() == "boiler_state"; ++zone) {
            SCOPED_TRACE("boss zone " + std::to_string(zone));
            // Wait at the pole, out of every zone, until this zone is out.
            PutOnBoiler(D3DXVECTOR3(0, 0, -25));
            const int main = kBossMain[zone];
            ASSERT_TRUE(RunUntilTrue([main] { return !Firing(main); }, 40 * kSecond));
            const int hits = Boss().hits;
            const int burns = Rules().firedCount;
            PutOnBoiler(FirePlatformsManager::Instance()->at(main)->position - boiler->position);
            Frame();
            EXPECT_EQ(Rules().firedCount, burns) << "an extinguished zone does not burn";
            EXPECT_EQ(Boss().hits, hits + 1);
            if (zone < 4) {
                EXPECT_EQ(Current(), "boiler_state");
                // Standing on it again does not count twice.
                Frame();
                EXPECT_EQ(Boss().hits, hits + 1);
            }
        }
        EXPECT_EQ(Current(), "end_boiler_state");
        EXPECT_TRUE(playerWinFlag);
    }

    // The boiler from the landing to the menu.
    void CrossTheBoilerAndWin() {
        ExpectAFreshBoilerRun("landed");

        // The pause stops the time.
        Frames(kSecond);
        Timer* timeout = TimerManager::Instance()->FindTimer("boiler_planet_timeout");
        ASSERT_NE(timeout, nullptr);
        Tap(VK_RETURN);
        ASSERT_EQ(Current(), "pause_boiler_state");
        const float paused = timeout->elapsed;
        AcceptAfterFadeIn("pause_boiler_state");
        ASSERT_TRUE(RunUntil("boiler_state", kSecond));
        EXPECT_EQ(TimerManager::Instance()->FindTimer("boiler_planet_timeout"), timeout) << "no restart";
        EXPECT_NEAR(timeout->elapsed, paused, 0.05f);

        // Zone 1: its entry flares up behind the player.
        PutOnBoiler(OnPath(kZone1Volume));
        Frame();
        EXPECT_TRUE(Firing(1));
        EXPECT_TRUE(Firing(2));
        Picture("zone-1");
        BurnOn(OnPath(kZone1Exit, 1.5f), 0);

        ThrowTheLevers();
        if (HasFatalFailure()) return;

        // Through the door; burnt in zone 3, back only to the door.
        PutOnBoiler(OnPath(kThroughTheDoor));
        Frame();
        EXPECT_EQ(CheckpointsManager::Instance()->activeCheckpoint, 1);
        BurnOn(OnPath(kZone3Entry, -1.5f), 1);

        FireTheCanons();
        if (HasFatalFailure()) return;

        PutOnBoiler(OnPath(kLastCheckpoint));
        Frame();
        EXPECT_EQ(CheckpointsManager::Instance()->activeCheckpoint, 2);

        BeatTheBoss();
        if (HasFatalFailure()) return;

        ASSERT_TRUE(RunUntil("end_game_boiler_state", 20 * kSecond));
        Frames(kSecond);
        Tap(VK_RETURN);
        ASSERT_TRUE(RunUntil("end_boiler_to_menu_state", 2 * kSecond));
        ASSERT_TRUE(RunUntil("menu_state", 30 * kSecond));
        ExpectTheBoilerRunReset("after the win");
    }

    Planet* iuranus = nullptr;
    Planet* boiler = nullptr;
};

TEST_F(GamePlaythrough, BothPlanetsWonFromTheMenuTwiceTheSameWay) {
    WinIuranusAndLand(true);
    CrossTheBoilerAndWin();
    if (HasFatalFailure()) return;
    const Names first = visited;
    EXPECT_EQ(first, (Names{"menu_state", "init_iuranus_state", "iuranus_state", "pause_iuranus_state",
                            "iuranus_state", "end_iuranus_state", "iuranus_to_boiler_transition_state",
                            "init_boiler_state", "boiler_state", "pause_boiler_state", "boiler_state",
                            "end_boiler_state", "end_game_boiler_state", "end_boiler_to_menu_state", "menu_state"}));

    visited = {"menu_state"};
    WinIuranusAndLand(true);
    CrossTheBoilerAndWin();
    EXPECT_EQ(visited, first) << "the second game plays as the first";
}

TEST_F(GamePlaythrough, TheBoilerLostUntilNoContinueIsLeft) {
    WinIuranusAndLand(false);
    ExpectAFreshBoilerRun("landed");

    // A lever thrown, then burnt too often: the run is lost.
    const auto& [leverId, lever] = *LeversManager::Instance()->begin();
    LeverObject* l = lever;
    ASSERT_TRUE(KickAt(l->position - boiler->position, [l] { return l->activated; }));
    const int retries = Rules().firedRetries;
    ASSERT_GT(retries, 1);
    for (int burn = 1; burn < retries; ++burn) BurnOn(OnPath(kZone2Exit, -1.5f), 0);
    PutOnBoiler(OnPath(kZone2Exit, -1.5f));
    ASSERT_TRUE(RunUntil("lost_boiler_state", 2));
    EXPECT_EQ(continuesLeft, maxContinues);

    // Continue: the boiler from the start, as on arrival, one continue less.
    AcceptAfterFadeIn("lost_boiler_state");
    ASSERT_TRUE(RunUntil("boiler_state", kSecond));
    EXPECT_EQ(continuesLeft, maxContinues - 1);
    ExpectAFreshBoilerRun("continued");
    EXPECT_LT(Distance(scene->player->position, boiler->position + Checkpoint(0)), 0.5f) << "at the start";
    Frames(kSecond);
    EXPECT_EQ(Current(), "boiler_state") << "nothing left set ends the run again";

    // Out of time until no continue is left; then only the menu.
    for (int continues = maxContinues - 1; continues >= 0 && !HasFatalFailure(); --continues) {
        SCOPED_TRACE("continues left " + std::to_string(continues));
        Timer* timeout = TimerManager::Instance()->FindTimer("boiler_planet_timeout");
        ASSERT_NE(timeout, nullptr);
        timeout->elapsed = timeout->duration - 0.05f;
        ASSERT_TRUE(RunUntil("lost_boiler_state", 10));
        EXPECT_EQ(continuesLeft, continues);
        AcceptAfterFadeIn("lost_boiler_state");
        if (continues == 0) break;
        ASSERT_TRUE(RunUntil("boiler_state", kSecond));
        EXPECT_EQ(TimerNames(), (Names{"boiler_planet_timeout"}));
        EXPECT_LT(TimerManager::Instance()->FindTimer("boiler_planet_timeout")->elapsed, 0.1f) << "the whole time again";
    }
    ASSERT_TRUE(RunUntil("end_boiler_to_menu_state", kSecond));
    ASSERT_TRUE(RunUntil("menu_state", 30 * kSecond));
    ExpectTheBoilerRunReset("after the last loss");

    Names expected = {"menu_state", "init_iuranus_state", "iuranus_state", "end_iuranus_state",
                      "iuranus_to_boiler_transition_state", "init_boiler_state", "boiler_state"};
    for (int i = 0; i < maxContinues; ++i) {
        expected.push_back("lost_boiler_state");
        expected.push_back("boiler_state");
    }
    for (const char* last : {"lost_boiler_state", "end_boiler_to_menu_state", "menu_state"}) expected.push_back(last);
    EXPECT_EQ(visited, expected);
}

TEST_F(GamePlaythrough, TheBoilerPausedAndLeftForTheMenuThenLandedOnAgainAfresh) {
    WinIuranusAndLand(false);
    BurnOn(OnPath(kZone1Exit, 1.5f), 0);
    PutOnBoiler(OnPath(kThroughTheDoor));
    Frame();
    Tap(VK_RETURN);
    ASSERT_EQ(Current(), "pause_boiler_state");
    AcceptSecondLineAfterFadeIn("pause_boiler_state");
    ASSERT_TRUE(RunUntil("end_boiler_to_menu_state", kSecond));
    ASSERT_TRUE(RunUntil("menu_state", 30 * kSecond));
    ExpectTheBoilerRunReset("after the exit");

    WinIuranusAndLand(false);
    ExpectAFreshBoilerRun("landed again");
}

}  // namespace
