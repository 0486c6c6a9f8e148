// The states around the first planet's play state, through the game's own
// loop from the menu: the glide in, pause and resume, pause and exit, the
// losses with their continues, the win and its throw, the flights back to
// the menu with the run reset, and a second run that starts clean. The
// tests' own scripts count the restarts; the game flags are set here as the
// planet's scripts would set them. A picture is saved at every change of
// state.
#include "engine/camera/Camera.h"
#include "engine/camera/CameraControllers.h"
#include "engine/camera/ICameraController.h"
#include "engine/math/MathUtil.h"
#include "engine/sound/SoundManager.h"
#include "engine/state/IGameState.h"
#include "planets/iuranus/IuranusCollisionManager.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "planets/logic/TimerManager.h"
#include "planets/script/LuaVM.h"
#include "states/EndGameBoilerState.h"
#include "states/EndIuranusState.h"
#include "states/GameState.h"
#include "states/InitBoilerState.h"
#include "states/IuranusState.h"
#include "states/IuranusToBoilerTransitionState.h"
#include "states/LostIuranusState.h"
#include "states/MenuState.h"
#include "states/PauseIuranusState.h"
#include "states/TwoChoiceState.h"
#include "support/GameDriver.h"
#include "support/StateWalk.h"
#include "world/objects/GameFlags.h"
#include "world/objects/IAIController.h"
#include "world/objects/IntelligentObject.h"
#include "world/particles/ParticlesManager.h"
#include "world/player/Player.h"
#include "world/player/PlayerControllers.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

// Lua script for the planet's restart event. It counts restarts in the global restarts, where
// (restarts or 0) covers the first run with the global still nil, and appends "restart;" to events
// so the tests can check the order of the run's events. It deletes the planet's time-out before
// making it again at 120, so repeated restarts leave one timer of that name, which
// ASecondRunFromTheMenuStartsClean counts.
const char* const kRestartScript =
    "restarts = (restarts or 0) + 1\n"
    "events = (events or '') .. 'restart;'\n"
    "delete_timer('iuranus_planet_timeout')\n"
    "create_timer('iuranus_planet_timeout', 120)\n";

// Dot product of v with axis. It gives how far v reaches along axis when axis has unit length: v =
// (0, 6, 0) along (0, 1, 0) gives 6, which passes the throw's check of more than 5.
float Along(const D3DXVECTOR3& v, const D3DXVECTOR3& axis) { return D3DXVec3Dot(&v, &axis); }

// Fixture that plays the real game loop through a GameDriver. StateWalk's frame steps come back
// through the RunOneFrame override, so each of its frames is one driver frame; the tests read the
// states' globals and singletons between frames.
class IuranusFlow : public testing::Test, protected StateWalk {
protected:
    IuranusFlow() : StateWalk("iuranus-flow") {}

    // Prepares the data before the driver starts: a windowed 320x240 video config with no vsync,
    // the two user-event scripts that only record into Lua globals, and the script the
    // camera-vibration timer runs. PrepareData comes after these writes, so a derived fixture can
    // add or replace files. A fatal failure here keeps the test body from running.
    void SetUp() override {
        driver = std::make_unique<GameDriver>(kFrameMs);
        TestData& data = driver->data;
        data.Write("xml", "config.xml", ConfigXml("<video fullscreen=\"0\" vsync=\"0\" width=\"320\" height=\"240\"/>"));
        data.Write("script", "user_events/iuranus_restart_planet.lua", kRestartScript);
        // Only records its name, so a test can tell the reset-enemies event from the restart event
        // and check their order in events.
        data.Write("script", "user_events/iuranus_reset_enemies_in_screen.lua",
                   "events = (events or '') .. 'reset_enemies;'\n");
        // The win test relies on this script clearing cameraVibrationFlag when the
        // disable_camera_vibration timer fires at 0.6 s.
        data.Write("script", "timeouts/on_timeout_disable_camera_vibration.lua", "disable_camera_vibration()\n");
        // Last chance to change the data, because Start below reads it.
        PrepareData(data);
        ASSERT_TRUE(driver->Start());
        Note();
    }
    // Pictures are taken while the driver still exists. Keys are released before it goes, so a key
    // that a failed test left held does not carry into the next test.
    void TearDown() override {
        TakeLastPictures();
        harness::ReleaseAllKeys();
        driver.reset();
    }

    // A test's own changes to the data, before the start.
    virtual void PrepareData(TestData&) {}

    // Reads a global number from the game's Lua state. lua_tonumber gives 0 for nil, so restarts
    // reads 0 before the restart script has run once, which the first test expects. The pop keeps
    // the Lua stack as it was.
    double LuaNumber(const char* name) {
        lua_State* L = LuaVM::Instance()->state;
        lua_getglobal(L, name);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }
    // Reads a global string. lua_tostring gives null for nil, which becomes the empty string. The
    // pop keeps the Lua stack balanced.
    std::string LuaText(const char* name) {
        lua_State* L = LuaVM::Instance()->state;
        lua_getglobal(L, name);
        const char* text = lua_tostring(L, -1);
        std::string value = text ? text : "";
        lua_pop(L, 1);
        return value;
    }
    // Returns the manager's own pointer or null. Tests compare these pointers to tell a timer that
    // was kept from one that was deleted and made again.
    static Timer* FindTimer(const char* name) { return TimerManager::Instance()->FindTimer(name); }

    // One driver frame. Its result is what StateWalk gets from each step it takes.
    bool RunOneFrame() override { return driver->Frame(); }

    // Made fresh in each SetUp and released in TearDown, so no test shares a driver with another.
    std::unique_ptr<GameDriver> driver;
};

// Return on the menu switches state in the very frame it is read. The restart event waits until
// the glide has arrived in the play state, and then it runs once.
TEST_F(IuranusFlow, StartGlidesToThePlanetAndRestartsItOnceWithTheWelcomeBanner) {
    ASSERT_TRUE(RunUntil("menu_state", 1));
    Frames(kSecond);
    // Held for one frame only, so the menu sees a single accept.
    harness::SetKey(VK_RETURN, true);
    Frame();
    EXPECT_EQ(Current(), "init_iuranus_state") << "the switch is in the accept frame";
    EXPECT_EQ(CameraControllerType(), targetPointTypeName);
    harness::SetKey(VK_RETURN, false);
    EXPECT_EQ(LuaNumber("restarts"), 0) << "no restart before the glide has arrived";
    const D3DXVECTOR3 menuEye = perspectiveCamera.eye;
    ASSERT_TRUE(RunUntil("iuranus_state", 15 * kSecond));
    EXPECT_EQ(visited, (Names{"menu_state", "init_iuranus_state", "iuranus_state"}));
    EXPECT_EQ(LuaNumber("restarts"), 1);
    // A shift of more than 100 units shows that the glide moved the camera rather than leaving it
    // at the menu's eye.
    EXPECT_GT(Distance(perspectiveCamera.eye, menuEye), 100.0f) << "the camera left the menu";
    EXPECT_EQ(CameraControllerType(), ssPlayerCameraControllerTypeName);
    EXPECT_FLOAT_EQ(iuranusState.hud.welcomeDuration, 4);
    Frames(kSecond);
    EXPECT_GT(iuranusState.hud.welcomeAlpha, 0) << "the banner shows in the first seconds";
    Picture("playing");
}

// Pause keeps the same time-out timer and stops its elapsed time. A Return during the first half
// second, while the veil rises, is ignored. Leaving the pause goes back to play without a second
// restart.
TEST_F(IuranusFlow, PauseFreezesThePlanetTimeAndResumeGoesOnWithoutARestart) {
    StartFromTheMenu();
    Frames(kSecond);
    Timer* timeout = FindTimer("iuranus_planet_timeout");
    ASSERT_NE(timeout, nullptr);
    harness::SetKey(VK_RETURN, true);
    Frame();
    EXPECT_EQ(Current(), "pause_iuranus_state");
    const D3DXVECTOR3 eye = perspectiveCamera.eye;
    const float paused = timeout->elapsed;
    // Start again while the veil rises: ignored.
    harness::SetKey(VK_RETURN, false);
    Frame();
    // Within the half second the veil takes to rise, so the pause must not start to leave.
    Tap(VK_RETURN);
    Frames(kSecond / 2);
    EXPECT_EQ(Current(), "pause_iuranus_state");
    EXPECT_FALSE(pauseIuranusState.leaving);
    Picture("paused");
    Tap(VK_RETURN);
    EXPECT_TRUE(pauseIuranusState.leaving);
    ASSERT_TRUE(RunUntil("iuranus_state", kSecond));
    // An exact float match is used because no update may touch the timer while paused.
    EXPECT_EQ(timeout->elapsed, paused) << "no time passed on the planet while paused";
    EXPECT_EQ(FindTimer("iuranus_planet_timeout"), timeout);
    EXPECT_EQ(LuaNumber("restarts"), 1);
    EXPECT_TRUE(iuranusState.restartOnEnter);
    EXPECT_EQ(perspectiveCamera.eye, eye) << "the camera stood still";
    EXPECT_EQ(CameraControllerType(), ssPlayerCameraControllerTypeName);
    EXPECT_EQ(visited, (Names{"menu_state", "init_iuranus_state", "iuranus_state", "pause_iuranus_state",
                              "iuranus_state"}));
}

// Exit from the pause. continuesLeft is lowered first, to show that the flight to the menu gives
// it back in full. The events string shows that the flight sees one restart, from the start, and
// that the second restart and the enemy reset both come on the way into the menu, in that order.
TEST_F(IuranusFlow, PauseExitFliesBackToTheMenuAndResetsTheRunInItsOrder) {
    StartFromTheMenu();
    continuesLeft = 2;
    Tap(VK_RETURN);
    ASSERT_EQ(Current(), "pause_iuranus_state");
    // Waits just past the rising veil, so the arrows below are read.
    Frames(kSecond / 2 + 2);
    // Down picks the second line, leaving choice false, and Up picks the first. The last Down
    // leaves the exit line chosen for the Return.
    Tap(VK_DOWN);
    EXPECT_FALSE(pauseIuranusState.choice);
    Tap(VK_UP);
    EXPECT_TRUE(pauseIuranusState.choice);
    Tap(VK_DOWN);
    Picture("exit-chosen");
    Tap(VK_RETURN);
    ASSERT_TRUE(RunUntil("end_iuranus_to_menu_state", kSecond));
    EXPECT_FALSE(samplesEnabled) << "no sample during the flight";
    EXPECT_EQ(CameraControllerType(), targetPointTypeName);
    EXPECT_TRUE(TimerManager::Instance()->timers.empty());
    ASSERT_NE(SoundManager::Existing(), nullptr);
    EXPECT_EQ(SoundManager::Existing()->currentAmbient, nullptr);
    // Only the restart from the start has run so far. The reset belongs to the arrival at the
    // menu.
    EXPECT_EQ(LuaText("events"), "restart;");
    ASSERT_TRUE(RunUntil("menu_state", 20 * kSecond));
    EXPECT_TRUE(samplesEnabled);
    EXPECT_EQ(continuesLeft, maxContinues);
    // Both events ran, then the timers their scripts made were dropped.
    EXPECT_EQ(LuaText("events"), "restart;restart;reset_enemies;");
    EXPECT_TRUE(TimerManager::Instance()->timers.empty());
    EXPECT_EQ(perspectiveCamera.eye, menuCameraEye);
    EXPECT_EQ(visited, (Names{"menu_state", "init_iuranus_state", "iuranus_state", "pause_iuranus_state",
                              "end_iuranus_to_menu_state", "menu_state"}));
}

// One way to lose. flag points at the game flag that the test raises, and timeoutKept says whether
// the planet's time-out outlives the loss.
struct LossCase {
    const char* name;
    bool* flag;
    bool timeoutKept;  // a loss by time keeps the planet's time-out
};

class IuranusLoss : public IuranusFlow, public testing::WithParamInterface<LossCase> {};

// Loses once for each continue and then once more. Each Continue runs one more restart and spends
// one continue: the first loss, with continues = maxContinues, expects restarts = 1 + 0 + 1 = 2.
// After the last loss, with no continue left, the accept leads only to the flight to the menu.
TEST_P(IuranusLoss, EveryContinueRestartsThePlanetUntilOnlyTheMenuIsLeft) {
    StartFromTheMenu();
    for (int continues = maxContinues; continues >= 0; --continues) {
        SCOPED_TRACE("continues left " + std::to_string(continues));
        *GetParam().flag = true;
        Frame();
        ASSERT_EQ(Current(), "lost_iuranus_state");
        EXPECT_EQ(FindTimer("iuranus_planet_timeout") != nullptr, GetParam().timeoutKept);
        *GetParam().flag = false;  // as the restart script does
        EXPECT_EQ(continuesLeft, continues);
        AcceptAfterFadeIn("lost_iuranus_state");
        // With no continue left the accept leads to the flight, not back to play, so the
        // play-state checks are skipped.
        if (continues == 0) break;
        ASSERT_TRUE(RunUntil("iuranus_state", kSecond));
        EXPECT_EQ(LuaNumber("restarts"), 1 + maxContinues - continues + 1);
        EXPECT_EQ(continuesLeft, continues - 1);
        auto* follow = dynamic_cast<SSPlayerCameraController*>(perspectiveCamera.GetController());
        ASSERT_NE(follow, nullptr);
        // After a Continue the follow camera is back at its play settings, 16 and 1.8, not at the
        // game-over screen's 26 and 0.4.
        EXPECT_EQ(follow->distance, 16);
        EXPECT_FLOAT_EQ(follow->eyeRate, 1.8f);
        EXPECT_TRUE(ParticlesManager::Instance()->Emitters().empty());
        // A few frames of play before the next loss, so each loss is raised from a running play
        // state.
        Frames(5);
    }
    ASSERT_TRUE(RunUntil("end_iuranus_to_menu_state", kSecond));
    ASSERT_TRUE(RunUntil("menu_state", 20 * kSecond));
    EXPECT_EQ(continuesLeft, maxContinues);
    // Builds the states the run is expected to visit: the way in, one loss and return for each
    // continue, then the last loss, the flight and the menu.
    Names expected = {"menu_state", "init_iuranus_state", "iuranus_state"};
    for (int i = 0; i < maxContinues; ++i) {
        expected.push_back("lost_iuranus_state");
        expected.push_back("iuranus_state");
    }
    for (const char* last : {"lost_iuranus_state", "end_iuranus_to_menu_state", "menu_state"}) {
        expected.push_back(last);
    }
    EXPECT_EQ(visited, expected);
}

// The case names become the test names' suffixes, so ByScript and ByTime can be told apart in the
// output.
INSTANTIATE_TEST_SUITE_P(Losses, IuranusLoss,
                         testing::Values(LossCase{"ByScript", &playerLoseFlag, false},
                                         LossCase{"ByTime", &playerLoseTimeoutFlag, true}),
                         [](const testing::TestParamInfo<LossCase>& info) { return info.param.name; });

// After three frames the game-over screen pulls the follow camera out to 26 with rate 0.4, and it
// stops the planet's timers. Choosing the second line with Down and accepting with Space leads to
// the flight. The continues are given back only when the flight ends at the menu.
TEST_F(IuranusFlow, TheGameOverScreenPullsTheFollowCameraBackAndReturnToMenuLeaves) {
    StartFromTheMenu();
    playerLoseTimeoutFlag = true;
    Frame();
    ASSERT_EQ(Current(), "lost_iuranus_state");
    playerLoseTimeoutFlag = false;
    Timer* timeout = FindTimer("iuranus_planet_timeout");
    ASSERT_NE(timeout, nullptr);
    const float lostAt = timeout->elapsed;
    Frames(3);
    auto* follow = dynamic_cast<SSPlayerCameraController*>(perspectiveCamera.GetController());
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->distance, 26);
    EXPECT_FLOAT_EQ(follow->eyeRate, 0.4f);
    Frames(kSecond / 2);
    EXPECT_EQ(timeout->elapsed, lostAt) << "no timer runs on the game-over screen";
    Tap(VK_DOWN);
    EXPECT_FALSE(lostIuranusState.choice);
    Tap(VK_SPACE);  // select_option accepts as well
    ASSERT_TRUE(RunUntil("end_iuranus_to_menu_state", kSecond));
    EXPECT_EQ(continuesLeft, maxContinues) << "the continues come back only when the flight is left";
    ASSERT_TRUE(RunUntil("menu_state", 20 * kSecond));
}

// A script may have put another camera controller in before the loss: the
// game-over screen leaves it be, and Continue puts the follow camera back.
TEST_F(IuranusFlow, TheGameOverScreenLeavesAnotherCameraControllerAloneAndContinueRestoresTheFollow) {
    // The dummy controller goes in after the loss, as a script's would. Three frames later it must
    // still be in use, and the Continue must put in a follow camera with its play settings.
    StartFromTheMenu();
    playerLoseFlag = true;
    Frame();
    ASSERT_EQ(Current(), "lost_iuranus_state");
    playerLoseFlag = false;
    perspectiveCamera.UseDummyController();
    Frames(3);
    EXPECT_EQ(CameraControllerType(), dummyCameraControllerTypeName);
    AcceptAfterFadeIn("lost_iuranus_state");
    ASSERT_TRUE(RunUntil("iuranus_state", kSecond));
    auto* follow = dynamic_cast<SSPlayerCameraController*>(perspectiveCamera.GetController());
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->distance, 16);
    EXPECT_FLOAT_EQ(follow->eyeRate, 1.8f);
    EXPECT_EQ(follow->targetRate, 12);
}

// A win clears every timer, including one the test added, and starts only the vibration timer. The
// camera is handed to the dummy controller and the player to a key-framed controller. The
// vibration stops at 0.6 s, the camera has backed off along its view and the player has risen
// along his own up, and within four seconds the flight to the boiler begins.
TEST_F(IuranusFlow, AWinThrowsThePlayerOutWhileOnlyTimersRunThenTheFlightToTheBoilerFollows) {
    StartFromTheMenu();
    Frames(kSecond / 2);
    TimerManager::Instance()->AddTimer("left_over", 50);
    Player* player = Player::Existing();
    ASSERT_NE(player, nullptr);
    const D3DXVECTOR3 start = player->position;
    // The second row of the player's world matrix is his local up axis in world space, in D3DX's
    // row-vector layout.
    const D3DXVECTOR3 up(player->world._21, player->world._22, player->world._23);
    playerWinFlag = true;
    Frame();
    ASSERT_EQ(Current(), "end_iuranus_state");
    playerWinFlag = false;
    EXPECT_EQ(FindTimer("left_over"), nullptr);
    EXPECT_EQ(FindTimer("iuranus_planet_timeout"), nullptr);
    ASSERT_NE(FindTimer("disable_camera_vibration"), nullptr);
    EXPECT_TRUE(cameraVibrationFlag);
    EXPECT_EQ(CameraControllerType(), dummyCameraControllerTypeName);
    EXPECT_NE(dynamic_cast<PlayerKeyFramedROA*>(player->controller), nullptr);
    const D3DXVECTOR3 eye = perspectiveCamera.eye;
    const D3DXVECTOR3 forward = perspectiveCamera.forward;

    // Two frames short of 0.6 s the flag must still be set, and four frames later it must be off,
    // so the timer fires between them. If kSecond were 60, that is 34 frames and then 38.
    Frames(kSecond * 6 / 10 - 2);
    EXPECT_TRUE(cameraVibrationFlag);
    Frames(4);
    EXPECT_FALSE(cameraVibrationFlag) << "the vibration timer's script ran at 0.6 s";
    const D3DXVECTOR3 backed = eye - perspectiveCamera.eye;
    EXPECT_GT(Along(backed, forward), 1.0f) << "the camera backs away along its view";
    EXPECT_GT(Along(player->position - start, up), 5.0f) << "thrown out along its up";
    Picture("thrown");
    EXPECT_EQ(Current(), "end_iuranus_state");
    ASSERT_TRUE(RunUntil("iuranus_to_boiler_transition_state", 4 * kSecond));
    EXPECT_FALSE(cameraVibrationFlag);
    EXPECT_EQ(SoundManager::Existing()->currentAmbient, nullptr);
    EXPECT_EQ(visited, (Names{"menu_state", "init_iuranus_state", "iuranus_state", "end_iuranus_state",
                              "iuranus_to_boiler_transition_state"}));
}

// Whatever the first run left (enemies, contacts, particles, timers, the
// camera's shake), the second one from the menu starts as the first did.
TEST_F(IuranusFlow, ASecondRunFromTheMenuStartsClean) {
    // The first run ends with no continue left, so the accept leads into the flight. Enemies,
    // contacts, particles and the shake flag are added during the flight and must all be gone at
    // the menu. Then a second start must match the first: three restarts in all, only the planet's
    // time-out as a timer, and the follow camera.
    StartFromTheMenu();
    IuranusEnemyManager* enemies = IuranusEnemyManager::Instance();
    ASSERT_FALSE(enemies->prototypes.empty());
    Player* player = Player::Existing();
    enemies->SpawnEnemy(enemies->prototypes.begin()->first, player->position);
    ASSERT_EQ(enemies->size(), 1u);
    playerLoseFlag = true;
    Frame();
    playerLoseFlag = false;
    ASSERT_EQ(Current(), "lost_iuranus_state");
    // With no continue left, the accept below takes the flight to the menu instead of a Continue.
    continuesLeft = 0;
    AcceptAfterFadeIn("lost_iuranus_state");
    ASSERT_TRUE(RunUntil("end_iuranus_to_menu_state", kSecond));
    // The flight moves no particle: only the reset can drop this one.
    ParticlesManager::Instance()->AddEmitter("playerHit", player, true, false);
    ASSERT_FALSE(ParticlesManager::Instance()->Emitters().empty());
    IuranusCollisionManager* collisions = IuranusCollisionManager::Instance();
    // The contacts only need to make the lists non-empty; nothing reads their content.
    collisions->playerContacts.push_back({nullptr, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 0)});
    collisions->pairContacts.push_back({nullptr, nullptr, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 0)});
    cameraVibrationFlag = true;
    ASSERT_TRUE(RunUntil("menu_state", 20 * kSecond));
    EXPECT_EQ(enemies->size(), 0u);
    EXPECT_TRUE(collisions->playerContacts.empty());
    EXPECT_TRUE(collisions->pairContacts.empty());
    EXPECT_TRUE(ParticlesManager::Instance()->Emitters().empty());
    EXPECT_TRUE(TimerManager::Instance()->timers.empty());
    EXPECT_EQ(continuesLeft, maxContinues);

    cameraVibrationFlag = false;
    StartFromTheMenu();
    EXPECT_EQ(LuaNumber("restarts"), 3) << "first run, the reset on leaving it, the second run";
    ASSERT_EQ(TimerManager::Instance()->timers.size(), 1u);
    EXPECT_EQ(TimerManager::Instance()->timers.front()->name, "iuranus_planet_timeout");
    EXPECT_EQ(CameraControllerType(), ssPlayerCameraControllerTypeName);
    EXPECT_TRUE(iuranusState.restartOnEnter);
    EXPECT_EQ(continuesLeft, maxContinues);
    Picture("second-run");
}

}  // namespace

namespace {

// A state's expected slot in stateTable and the name that must be found there.
struct TableEntry {
    int index;
    const char* name;
};

// All 18 states at their places, each found by its name; nothing after them.
TEST(StateTable, EachStateStandsAtItsPlaceAndIsFoundByItsName) {
    // The expected slots 0 to 17, in order; the loop below checks that each slot is filled,
    // carries its name, and is what FindState returns for that name.
    const TableEntry entries[] = {{0, "menu_state"},
                                  {1, "credits_state"},
                                  {2, "options_state"},
                                  {3, "iuranus_to_boiler_transition_state"},
                                  {4, "init_iuranus_state"},
                                  {5, "iuranus_state"},
                                  {6, "pause_iuranus_state"},
                                  {7, "lost_iuranus_state"},
                                  {8, "end_iuranus_state"},
                                  {9, "end_game_iuranus_state"},
                                  {10, "end_iuranus_to_menu_state"},
                                  {11, "init_boiler_state"},
                                  {12, "boiler_state"},
                                  {13, "pause_boiler_state"},
                                  {14, "lost_boiler_state"},
                                  {15, "end_boiler_state"},
                                  {16, "end_game_boiler_state"},
                                  {17, "end_boiler_to_menu_state"}};
    for (const TableEntry& entry : entries) {
        SCOPED_TRACE(entry.name);
        ASSERT_NE(stateTable[entry.index], nullptr);
        EXPECT_EQ(stateTable[entry.index]->GetName(), entry.name);
        EXPECT_EQ(FindState(entry.name), stateTable[entry.index]);
    }
    // Every slot past the 18 listed must be empty, up to kStateTableSize.
    for (int i = 18; i < kStateTableSize; ++i) EXPECT_EQ(stateTable[i], nullptr) << i;
}

// A driver started with its default data must leave each of these states holding its animation,
// meshes, materials or pages. The closing timeline has five pages.
TEST(StateTable, TheStatesWithDataOfTheirOwnAreLoaded) {
    GameDriver driver;
    ASSERT_TRUE(driver.Start());
    ASSERT_NE(endIuranusState.thrownOutAnimation, nullptr);
    EXPECT_GT(endIuranusState.thrownOutAnimation->NumPositions(), 0u);
    EXPECT_FALSE(pauseIuranusState.selectionIcon.materials.empty());
    EXPECT_FALSE(lostIuranusState.flower.materials.empty());
    ASSERT_NE(iuranusToBoilerTransitionState.transitionAnimation, nullptr);
    EXPECT_GT(iuranusToBoilerTransitionState.transitionAnimation->NumPositions(), 0u);
    EXPECT_FALSE(iuranusToBoilerTransitionState.trail.materials.empty());
    EXPECT_NE(iuranusToBoilerTransitionState.trail.mesh, nullptr);
    ASSERT_NE(initBoilerState.thrownInAnimation, nullptr);
    EXPECT_GT(initBoilerState.thrownInAnimation->NumPositions(), 0u);
    ASSERT_EQ(endGameBoilerState.timeline.pages.size(), 5u);
    EXPECT_NE(endGameBoilerState.timeline.pages.front().texture, nullptr);
}

// A screen size and the y that both two-choice screens must give the second line's icon.
struct ScreenCase {
    const char* name;
    int width, height;
    float secondLine;
};

class TwoChoiceScreens : public testing::TestWithParam<ScreenCase> {};

// The second line's icon sits lower on wide screens.
TEST_P(TwoChoiceScreens, TheSecondLineIconFollowsTheAspectRatio) {
    GameDriver driver;
    driver.data.Write("xml", "config.xml",
                      ConfigXml("<video fullscreen=\"0\" vsync=\"0\" width=\"" + std::to_string(GetParam().width) +
                                "\" height=\"" + std::to_string(GetParam().height) + "\"/>"));
    ASSERT_TRUE(driver.Start());
    for (TwoChoiceState* screen : {static_cast<TwoChoiceState*>(&pauseIuranusState),
                                   static_cast<TwoChoiceState*>(&lostIuranusState)}) {
        EXPECT_FLOAT_EQ(screen->secondPosition.y, GetParam().secondLine) << screen->GetName();
        EXPECT_FLOAT_EQ(screen->firstPosition.y, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, TwoChoiceScreens,
                         testing::Values(ScreenCase{"FourThree", 320, 240, -0.2f},
                                         ScreenCase{"FiveFour", 320, 256, -0.2f},
                                         ScreenCase{"SixteenTen", 384, 240, -0.27f}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

}  // namespace

namespace {

// Without a throw to play (no file), the throw ends in its first update
// and the flight to the boiler follows.
class IuranusFlowWithoutThrow : public IuranusFlow {
    // An empty throw file leaves nothing to play. The menu's two turn files are copied from the
    // built data into the same folder.
    void PrepareData(TestData& data) override {
        data.Write("roa", "player_thrown_out.xml", "");
        for (const char* turn : {"menu_next.xml", "menu_previous.xml"}) data.CopyBuilt("roa", "roa", turn);
    }
};

// A win reaches the throw state, and the very next frame must already have moved on to the flight.
TEST_F(IuranusFlowWithoutThrow, AMissingThrowEndsAtOnce) {
    StartFromTheMenu();
    playerWinFlag = true;
    Frame();
    playerWinFlag = false;
    ASSERT_EQ(Current(), "end_iuranus_state");
    Frame();
    EXPECT_EQ(Current(), "iuranus_to_boiler_transition_state");
}

// Nothing leads to the closing pages of the first planet; entered all the
// same, they play their music and leave through the flight to the menu.
TEST_F(IuranusFlow, TheClosingPagesLeaveThroughTheFlightToTheMenu) {
    // The closing pages are entered by hand. After a Return they stay until their veil has fallen,
    // then pass through the flight to the menu.
    StartFromTheMenu();
    // As a switch in an Update would be: the new state draws that frame.
    ChangeState(FindState("end_game_iuranus_state"));
    RenderFrame();
    Frame();
    ASSERT_EQ(Current(), "end_game_iuranus_state");
    ASSERT_NE(SoundManager::Existing()->currentAmbient, nullptr);
    Frames(kSecond * 2);
    Picture("closing-page");
    // The veil must fall before the state changes, so the state is unchanged right after the tap.
    Tap(VK_RETURN);
    EXPECT_EQ(Current(), "end_game_iuranus_state") << "the veil falls first";
    ASSERT_TRUE(RunUntil("end_iuranus_to_menu_state", kSecond));
    ASSERT_TRUE(RunUntil("menu_state", 20 * kSecond));
}

}  // namespace

namespace {

// Counts CountingMind updates across every enemy that uses it. Tests reset it to zero before
// counting.
int mindUpdates = 0;

// A mind that only counts its updates. TypeName returns a static string, so the reference it hands
// back stays valid.
struct CountingMind : IAIController {
    void Update(IntelligentObject*, float) override { ++mindUpdates; }
    int GetState() const override { return 0; }
    void SetState(int) override {}
    const std::string& TypeName() const override {
        static const std::string name = "counting_mind";
        return name;
    }
};

// Which screen to open and whether enemy minds keep running behind it. A null flag means the pause
// is opened with Return.
struct ScreenMinds {
    const char* name;
    bool* flag;  // null: the pause key
    const char* screen;
    bool mindsRun;
};

class IuranusScreenMinds : public IuranusFlow, public testing::WithParamInterface<ScreenMinds> {};

// The game-over screen keeps the enemies thinking behind its veil; the pause
// and the throw after a win do not.
TEST_P(IuranusScreenMinds, OnlyTheGameOverScreenKeepsTheEnemiesThinking) {
    // The enemy is spawned at the player's position mirrored through the origin, and its mind is
    // replaced by the counter. Once the screen has opened, the counter is zeroed and ten frames
    // are run. One update per frame gives 10 if the minds run and 0 if they are frozen.
    StartFromTheMenu();
    IuranusEnemyManager* enemies = IuranusEnemyManager::Instance();
    ASSERT_FALSE(enemies->prototypes.empty());
    const D3DXVECTOR3 far = Player::Existing()->position * -1.0f;
    enemies->SpawnEnemy(enemies->prototypes.begin()->first, far);
    ASSERT_EQ(enemies->size(), 1u);
    enemies->back()->SetAIController(new CountingMind);
    if (GetParam().flag) {
        *GetParam().flag = true;
        Frame();
        *GetParam().flag = false;
    } else {
        harness::SetKey(VK_RETURN, true);
        Frame();
        harness::SetKey(VK_RETURN, false);
    }
    ASSERT_EQ(Current(), GetParam().screen);
    // Zeroed after the screen change, so updates from the frames of play do not count.
    mindUpdates = 0;
    Frames(10);
    EXPECT_EQ(mindUpdates, GetParam().mindsRun ? 10 : 0);
}

// Losing, pausing and winning each open a different screen, and only the loss expects the minds to
// keep running.
INSTANTIATE_TEST_SUITE_P(
    Screens, IuranusScreenMinds,
    testing::Values(ScreenMinds{"Lost", &playerLoseFlag, "lost_iuranus_state", true},
                    ScreenMinds{"Pause", nullptr, "pause_iuranus_state", false},
                    ScreenMinds{"Won", &playerWinFlag, "end_iuranus_state", false}),
    [](const testing::TestParamInfo<ScreenMinds>& info) { return info.param.name; });

}  // namespace
