// The first planet played from the menu through the game's own loop, on the
// real data and under the planet's own scripts: Start, the glide in, a
// pause, enemies held over the mouth's lips by the test until the ass
// opens, the player put into it for the win, the flight to the boiler and,
// switched to by the test once landed, the flight back to the menu; losses
// by time (the planet's clock moved to its last moment) with their
// continues until only the menu is left; pause and exit. Every run that
// follows another must start as the first did. A picture is saved at every
// change of state.
#include "engine/camera/Camera.h"
#include "engine/camera/CameraControllers.h"
#include "engine/camera/ICameraController.h"
#include "engine/state/IGameState.h"
#include "planets/iuranus/IuranusCollisionManager.h"
#include "planets/iuranus/IuranusPlanetLogic.h"
#include "planets/logic/TimerManager.h"
#include "states/GameState.h"
#include "states/IuranusState.h"
#include "states/LostIuranusState.h"
#include "states/MenuState.h"
#include "states/PauseIuranusState.h"
#include "support/GameWalk.h"
#include "world/objects/GameFlags.h"
#include "world/particles/ParticlesManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using iuranustest::PlayScene;

// What a fresh run of the planet looks like, and what the run reset leaves
// once the menu is back.
struct RunSnapshot {
    size_t enemies = 0;
    int enemiesInScreen = 0;
    int enemiesEaten = 0;
    bool victoryCondition = false;
    std::vector<std::string> timers;
    bool anyFlag = false;
    size_t emitters = 0;
    size_t contacts = 0;
    int continues = 0;
};

RunSnapshot Snapshot(const PlayScene& scene) {
    RunSnapshot s;
    s.enemies = scene.enemies->size();
    if (const IuranusPlanetLogic* rules = IuranusPlanetLogic::Existing()) {
        s.enemiesInScreen = rules->enemiesInScreen;
        s.enemiesEaten = rules->enemiesEaten;
        s.victoryCondition = rules->victoryConditionAchieved;
    }
    s.timers = StateWalk::TimerNames();
    s.anyFlag = playerWinFlag || playerLoseFlag || playerLoseTimeoutFlag || playerControlOutFlag ||
                playerControlOutButAnimFlag || playerInsideAssFlag || cameraVibrationFlag;
    s.emitters = ParticlesManager::Instance()->Emitters().size();
    const IuranusCollisionManager* collisions = IuranusCollisionManager::Instance();
    s.contacts = collisions->playerContacts.size() + collisions->pairContacts.size();
    s.continues = continuesLeft;
    return s;
}

class IuranusPlaythrough : public GameWalk {
protected:
    IuranusPlaythrough() : GameWalk("iuranus-play") {}

    void SetUp() override {
        GameWalk::SetUp();
        rules = IuranusPlanetLogic::Existing();
        ASSERT_NE(rules, nullptr);
    }

    // A fresh run: the scripts' first enemies and chain, one time-out, the
    // follow camera, nothing carried over.
    void ExpectAFreshRun(const char* when) {
        SCOPED_TRACE(when);
        const RunSnapshot s = Snapshot(*scene);
        EXPECT_EQ(s.enemiesEaten, 0);
        EXPECT_FALSE(s.victoryCondition);
        EXPECT_EQ(s.enemiesInScreen, static_cast<int>(s.enemies)) << "every enemy on the planet counted once";
        EXPECT_EQ(s.enemies, static_cast<size_t>(rules->initialEnemiesInScreen + 1))
            << "the first ones and the chain's first";
        EXPECT_EQ(s.timers, (Names{"create_iuranus_enemy", "iuranus_planet_timeout"}));
        EXPECT_FALSE(s.anyFlag);
        EXPECT_EQ(CameraControllerType(), ssPlayerCameraControllerTypeName);
        const Timer* timeout = TimerManager::Instance()->FindTimer("iuranus_planet_timeout");
        ASSERT_NE(timeout, nullptr);
        EXPECT_LT(timeout->elapsed, 0.1f);
        // Already in the frame the run starts in: nothing of the run before shows.
        EXPECT_EQ(iuranusState.hud.enemiesEaten, 0);
        EXPECT_EQ(iuranusState.hud.numEnemiesEatenForVictory, rules->numEnemiesEatenForVictory);
        EXPECT_FALSE(iuranusState.hud.victoryConditionAchieved);
        EXPECT_GE(iuranusState.hud.secondsLeft, static_cast<int>(timeout->duration) - 1);
    }
    // Up held for half a second moves the player over the ground.
    void ExpectThePlayerWalks() {
        const D3DXVECTOR3 from = scene->player->position;
        harness::SetKey(VK_UP, true);
        Frames(kSecond / 2);
        harness::SetKey(VK_UP, false);
        Frame();
        EXPECT_GT(Distance(scene->player->position, from), 0.5f) << "the player answers the keys";
    }
    // Back on the menu: the run reset in full.
    void ExpectTheRunReset(const char* when) {
        SCOPED_TRACE(when);
        const RunSnapshot s = Snapshot(*scene);
        EXPECT_EQ(s.enemies, 0u);
        EXPECT_EQ(s.enemiesInScreen, 0);
        EXPECT_EQ(s.enemiesEaten, 0);
        EXPECT_FALSE(s.victoryCondition);
        EXPECT_TRUE(s.timers.empty());
        EXPECT_FALSE(s.anyFlag);
        EXPECT_EQ(s.emitters, 0u);
        EXPECT_EQ(s.contacts, 0u);
        EXPECT_EQ(s.continues, maxContinues);
        EXPECT_EQ(perspectiveCamera.eye, menuCameraEye);
    }
    // Enemies held over the mouth's lips one at a time, each given a second;
    // the number eaten.
    int Feed(int count) {
        int fed = 0;
        for (int tries = 0; fed < count && tries < 4 * count && Current() == "iuranus_state"; ++tries) {
            IntelligentObject* enemy = scene->Uneaten();
            if (!enemy) {
                Frames(kSecond);
                continue;
            }
            const int before = rules->enemiesEaten;
            scene->OverTheLips(*enemy);
            Frame();
            EXPECT_EQ(rules->enemiesEaten, before + 1) << "eaten at once";
            Frames(kSecond - 1);
            ++fed;
        }
        return fed;
    }
    // The planet's time almost up, then played out.
    void RunOutOfTime() {
        Timer* timeout = TimerManager::Instance()->FindTimer("iuranus_planet_timeout");
        ASSERT_NE(timeout, nullptr);
        timeout->elapsed = timeout->duration - 0.05f;
        ASSERT_TRUE(RunUntil("lost_iuranus_state", 10));
        EXPECT_TRUE(playerLoseTimeoutFlag);
        EXPECT_FALSE(playerLoseFlag);
    }

    IuranusPlanetLogic* rules = nullptr;
};

TEST_F(IuranusPlaythrough, AWinFromTheMenuThenASecondRunThatStartsCleanAndIsLeftThroughThePause) {
    StartFromTheMenu();
    ExpectAFreshRun("first run");
    const D3DXVECTOR3 firstStart = scene->player->position;

    // A pause stops the planet's time; the resume goes on without a restart.
    Frames(kSecond);
    Timer* timeout = TimerManager::Instance()->FindTimer("iuranus_planet_timeout");
    ASSERT_NE(timeout, nullptr);
    Tap(VK_RETURN);
    ASSERT_EQ(Current(), "pause_iuranus_state");
    const float paused = timeout->elapsed;
    const int inScreen = rules->enemiesInScreen;
    AcceptAfterFadeIn("pause_iuranus_state");
    ASSERT_TRUE(RunUntil("iuranus_state", kSecond));
    EXPECT_EQ(TimerManager::Instance()->FindTimer("iuranus_planet_timeout"), timeout) << "no restart";
    EXPECT_NEAR(timeout->elapsed, paused, 0.05f) << "no time passed while paused";
    EXPECT_EQ(rules->enemiesInScreen, inScreen);

    // Held over the lips until the ass opens; the HUD follows the count.
    const int needed = rules->numEnemiesEatenForVictory;
    ASSERT_GT(needed, 1);
    EXPECT_EQ(Feed(needed - 1), needed - 1);
    EXPECT_EQ(iuranusState.hud.enemiesEaten, needed - 1);
    EXPECT_FALSE(iuranusState.hud.victoryConditionAchieved);
    EXPECT_EQ(Feed(1), 1);
    ASSERT_EQ(Current(), "iuranus_state");
    EXPECT_TRUE(rules->victoryConditionAchieved);
    EXPECT_TRUE(iuranusState.hud.victoryConditionAchieved);
    const Timer* run = TimerManager::Instance()->FindTimer("victory_condition_achieved");
    ASSERT_NE(run, nullptr);
    EXPECT_GT(iuranusState.hud.victorySeconds, 0);
    EXPECT_LE(iuranusState.hud.victorySeconds, 30);
    Picture("run-to-the-ass");

    // Put into the open ass: the win, the throw out, the flight to the boiler
    // with the first planet cleared on the way, the landing.
    scene->PutPlayer(scene->ByTheAss());
    ASSERT_TRUE(RunUntil("end_iuranus_state", 5));
    EXPECT_TRUE(playerWinFlag);
    EXPECT_EQ(TimerNames(), (Names{"disable_camera_vibration"}));
    ASSERT_TRUE(RunUntil("iuranus_to_boiler_transition_state", 5 * kSecond));
    ASSERT_TRUE(RunUntil("init_boiler_state", 6 * kSecond));
    {
        SCOPED_TRACE("the first planet cleared");
        const RunSnapshot s = Snapshot(*scene);
        EXPECT_EQ(s.enemies, 0u);
        EXPECT_EQ(s.enemiesInScreen, 0);
        EXPECT_TRUE(s.timers.empty());
        EXPECT_EQ(s.emitters, 0u);
        EXPECT_EQ(s.contacts, 0u);
    }
    // The boiler is played elsewhere: the test switches to its flight back to
    // the menu from here.
    ChangeState(FindState("end_boiler_to_menu_state"));
    ASSERT_TRUE(RunUntil("menu_state", 20 * kSecond));
    EXPECT_TRUE(TimerNames().empty());
    EXPECT_EQ(continuesLeft, maxContinues);
    EXPECT_FALSE(cameraVibrationFlag);
    EXPECT_EQ(perspectiveCamera.eye, menuCameraEye);

    // The second run starts as the first did, and the win flag the first
    // left behind does not end it.
    StartFromTheMenu();
    ExpectAFreshRun("second run");
    EXPECT_LT(Distance(scene->player->position, firstStart), 1e-3f) << "back at the start";
    ExpectThePlayerWalks();
    Frames(kSecond);
    EXPECT_EQ(Current(), "iuranus_state");

    // Pause and exit.
    ASSERT_EQ(Feed(2), 2);
    Tap(VK_RETURN);
    ASSERT_EQ(Current(), "pause_iuranus_state");
    AcceptSecondLineAfterFadeIn("pause_iuranus_state");
    ASSERT_TRUE(RunUntil("end_iuranus_to_menu_state", kSecond));
    ASSERT_TRUE(RunUntil("menu_state", 20 * kSecond));
    ExpectTheRunReset("after the exit");

    EXPECT_EQ(visited, (Names{"menu_state", "init_iuranus_state", "iuranus_state", "pause_iuranus_state",
                              "iuranus_state", "end_iuranus_state", "iuranus_to_boiler_transition_state",
                              "init_boiler_state", "end_boiler_to_menu_state", "menu_state",
                              "init_iuranus_state", "iuranus_state", "pause_iuranus_state",
                              "end_iuranus_to_menu_state", "menu_state"}));
}

TEST_F(IuranusPlaythrough, TimeRunsOutUntilTheContinuesAreUsedUpAndTheNextRunHasThemAll) {
    StartFromTheMenu();
    for (int continues = maxContinues; continues >= 0 && !HasFatalFailure(); --continues) {
        SCOPED_TRACE("continues left " + std::to_string(continues));
        // Some eaten, so the restart has counts to put back.
        ASSERT_EQ(Feed(2), 2);
        EXPECT_GE(rules->enemiesEaten, 2) << "a wandering enemy may fall in as well";
        RunOutOfTime();
        EXPECT_EQ(continuesLeft, continues);
        AcceptAfterFadeIn("lost_iuranus_state");
        if (continues == 0) break;
        ASSERT_TRUE(RunUntil("iuranus_state", kSecond));
        EXPECT_EQ(continuesLeft, continues - 1);
        EXPECT_EQ(rules->enemiesEaten, 0);
        EXPECT_EQ(iuranusState.hud.enemiesEaten, 0) << "in the frame the run continues in";
        EXPECT_FALSE(playerLoseTimeoutFlag);
        const Timer* timeout = TimerManager::Instance()->FindTimer("iuranus_planet_timeout");
        ASSERT_NE(timeout, nullptr);
        EXPECT_LT(timeout->elapsed, 0.1f) << "the whole time again";
        EXPECT_EQ(rules->enemiesInScreen, static_cast<int>(scene->enemies->size()))
            << "the enemies left on the planet are still counted, and no more";
        EXPECT_LE(rules->enemiesInScreen, rules->effectiveTotalEnemies);
        auto* follow = dynamic_cast<SSPlayerCameraController*>(perspectiveCamera.GetController());
        ASSERT_NE(follow, nullptr);
        EXPECT_EQ(follow->distance, 16);
        Frames(kSecond / 2);
        EXPECT_EQ(Current(), "iuranus_state") << "nothing left set ends the run again";
    }
    ASSERT_TRUE(RunUntil("end_iuranus_to_menu_state", kSecond));
    ASSERT_TRUE(RunUntil("menu_state", 20 * kSecond));
    ExpectTheRunReset("after the last loss");

    StartFromTheMenu();
    ExpectAFreshRun("the run after");
    EXPECT_EQ(continuesLeft, maxContinues);

    Names expected = {"menu_state", "init_iuranus_state", "iuranus_state"};
    for (int i = 0; i < maxContinues; ++i) {
        expected.push_back("lost_iuranus_state");
        expected.push_back("iuranus_state");
    }
    for (const char* last : {"lost_iuranus_state", "end_iuranus_to_menu_state", "menu_state", "init_iuranus_state",
                             "iuranus_state"}) {
        expected.push_back(last);
    }
    EXPECT_EQ(visited, expected);
}

}  // namespace
