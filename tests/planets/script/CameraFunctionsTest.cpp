// The camera natives against the game's perspective camera and its real
// controllers, the player's placement and the shaking flag.
#include "ScriptKit.h"

#include "engine/app/Game.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraControllers.h"
#include "planets/script/CameraFunctions.h"
#include "world/objects/GameFlags.h"
#include "world/player/Player.h"
#include "world/player/PlayerControllers.h"

#include <gtest/gtest.h>

namespace {

using Timers = std::vector<std::pair<std::string, float>>;

::testing::AssertionResult Near(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    const D3DXVECTOR3 d = a - b;
    if (D3DXVec3Length(&d) <= 1e-4f) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

// The view every test starts from and most tests return to: the eye 15 units out along +Z from a
// target at (0, 0, 16), with up along +Y.
const D3DXVECTOR3 kEye(0, 0, 31);
const D3DXVECTOR3 kAt(0, 0, 16);
const D3DXVECTOR3 kUp(0, 1, 0);

// Each test begins with the perspective camera current, at kEye and kAt, and a follow camera with
// rates 5 and 1 and distance 10; the save and restore tests expect exactly these values back.
class CameraNatives : public ::testing::Test {
protected:
    void SetUp() override {
        // The natives act through currentCamera, so it is pointed at the perspective camera here,
        // and one test sets it to null to show that every native then does nothing.
        currentCamera = &perspectiveCamera;
        perspectiveCamera.up = kUp;
        perspectiveCamera.SetLookAt(kEye, kAt);
        // The first test reads these arguments back as targetRate 5, eyeRate 1 and distance 10, so
        // this call takes target rate, eye rate and distance in that order.
        perspectiveCamera.UseSSPlayerController(5, 1, 10);
    }
    void TearDown() override {
        // TearDown drops the controller and destroys the Player and DataLocatorManager singletons,
        // so neither the controller nor the player that PlacePlayerPutsThePlayerBackAtItsStart
        // loads carries into the next test.
        perspectiveCamera.ReplaceController(nullptr);
        currentCamera = nullptr;
        Player::Destroy();
        DataLocatorManager::Destroy();
    }
    // Somewhere else entirely, up along X.
    void MoveAway() {
        perspectiveCamera.up = D3DXVECTOR3(1, 0, 0);
        perspectiveCamera.SetLookAt(D3DXVECTOR3(0, 40, 0), D3DXVECTOR3(0, 0, 5));
    }
    // Follow returns the controller only when its TypeName is the follow type, which is what makes
    // the static_cast sound; a glide, a dummy or no controller gives null.
    SSPlayerCameraController* Follow() {
        ICameraController* controller = perspectiveCamera.GetController();
        if (!controller || controller->TypeName() != ssPlayerCameraControllerTypeName) {
            return nullptr;
        }
        return static_cast<SSPlayerCameraController*>(controller);
    }
    // ExpectView checks all three vectors, so a restore that brings back the eye and the target
    // but not the up vector still fails.
    void ExpectView(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, const D3DXVECTOR3& up) {
        EXPECT_TRUE(Near(perspectiveCamera.eye, eye));
        EXPECT_TRUE(Near(perspectiveCamera.at, at));
        EXPECT_TRUE(Near(perspectiveCamera.up, up));
    }

    // data must come before scripts, because scripts is built from it and members are constructed
    // in the order they are declared.
    TestData data;
    Scripts scripts{data};
};

TEST_F(CameraNatives, SaveAndRestoreBringBackTheViewAndTheFollowCamera) {
    ASSERT_EQ(scripts.Run("save_camera()"), 0);
    MoveAway();
    // The dummy controller replaces the follow camera, so the restore has to build a new follow
    // controller from the saved values; keeping the current controller would not pass.
    perspectiveCamera.UseDummyController();
    ASSERT_EQ(scripts.Run("restore_camera()"), 0);
    ExpectView(kEye, kAt, kUp);
    SSPlayerCameraController* follow = Follow();
    ASSERT_NE(follow, nullptr) << "a new follow camera with the saved values";
    EXPECT_FLOAT_EQ(follow->targetRate, 5);
    EXPECT_FLOAT_EQ(follow->eyeRate, 1);
    EXPECT_FLOAT_EQ(follow->distance, 10);
    // Both saved flags are clear after the restore, so a saved state is used only once.
    EXPECT_FALSE(savedCameraState.saved);
    EXPECT_FALSE(savedCameraState.controllerSaved);
}

TEST_F(CameraNatives, RestoringOverAGlideKeepsTheGlide) {
    // MoveTo makes the returned glide the current controller, and save_camera records no
    // controller for it (controllerSaved stays false); the restore then brings back the view and
    // leaves that same glide object running.
    TargetPoint* glide = perspectiveCamera.MoveTo(D3DXVECTOR3(0, 20, 20), D3DXVECTOR3(0, 0, 0));
    ASSERT_EQ(scripts.Run("save_camera()"), 0);
    EXPECT_FALSE(savedCameraState.controllerSaved);
    MoveAway();
    ASSERT_EQ(scripts.Run("restore_camera()"), 0);
    ExpectView(kEye, kAt, kUp);
    EXPECT_EQ(perspectiveCamera.GetController(), glide);
}

TEST_F(CameraNatives, TheFirstSaveHoldsUntilARestore) {
    ASSERT_EQ(scripts.Run("save_camera()"), 0);
    MoveAway();
    perspectiveCamera.UseSSPlayerController(50, 60, 70);
    // The second save finds a save already held and is ignored, so the restore brings back kEye
    // and distance 10 rather than the moved view and distance 70.
    ASSERT_EQ(scripts.Run("save_camera()"), 0);
    ASSERT_EQ(scripts.Run("restore_camera()"), 0);
    ExpectView(kEye, kAt, kUp);
    ASSERT_NE(Follow(), nullptr);
    EXPECT_FLOAT_EQ(Follow()->distance, 10);

    MoveAway();
    ICameraController* now = perspectiveCamera.GetController();
    // With nothing saved, this restore leaves both the view and the controller exactly as MoveAway
    // and the previous restore left them.
    ASSERT_EQ(scripts.Run("restore_camera()"), 0) << "nothing is saved any more";
    ExpectView(D3DXVECTOR3(0, 40, 0), D3DXVECTOR3(0, 0, 5), D3DXVECTOR3(1, 0, 0));
    EXPECT_EQ(perspectiveCamera.GetController(), now);
}

TEST_F(CameraNatives, SaveAndRestoreWithoutACameraDoNothing) {
    // Without a camera, all five natives run without error and nothing is recorded; the later
    // restore therefore finds no save and leaves the untouched SetUp view and follow camera as
    // they were.
    currentCamera = nullptr;
    EXPECT_EQ(scripts.Run("save_camera() restore_camera() load_camera_dummy() place_camera_initial_position() "
                          "set_camera_params(1, 2, 3)"),
              0);
    EXPECT_FALSE(savedCameraState.saved);
    currentCamera = &perspectiveCamera;
    ASSERT_EQ(scripts.Run("restore_camera()"), 0);
    ExpectView(kEye, kAt, kUp);
    ASSERT_NE(Follow(), nullptr);
}

TEST_F(CameraNatives, SetCameraParamsTunesOnlyTheFollowCamera) {
    // The script native takes distance, eye rate and target rate, in a different order from
    // UseSSPlayerController: (20, 2, 10) gives distance 20, eyeRate 2 and targetRate 10.
    ASSERT_EQ(scripts.Run("set_camera_params(20, 2, 10)"), 0);
    ASSERT_NE(Follow(), nullptr);
    EXPECT_FLOAT_EQ(Follow()->distance, 20);
    EXPECT_FLOAT_EQ(Follow()->eyeRate, 2);
    EXPECT_FLOAT_EQ(Follow()->targetRate, 10);
    // A call with other than three arguments is ignored, so the distance stays at 20 after each of
    // these calls.
    for (const char* ignored : {"set_camera_params(1, 2)", "set_camera_params(1, 2, 3, 4)", "set_camera_params()"}) {
        SCOPED_TRACE(ignored);
        ASSERT_EQ(scripts.Run(ignored), 0);
        EXPECT_FLOAT_EQ(Follow()->distance, 20);
    }
    // With the dummy controller current, set_camera_params neither tunes it nor swaps in a follow
    // camera; the controller pointer stays the same.
    perspectiveCamera.UseDummyController();
    ICameraController* still = perspectiveCamera.GetController();
    ASSERT_EQ(scripts.Run("set_camera_params(1, 2, 3)"), 0);
    EXPECT_EQ(perspectiveCamera.GetController(), still);
}

TEST_F(CameraNatives, DummyAndHome) {
    // MoveAway comes first so that the home placement really has to move the view; the expected
    // view is the camera's homeEye, homeAt and homeUp, not kEye.
    MoveAway();
    ASSERT_EQ(scripts.Run("load_camera_dummy()"), 0);
    ASSERT_NE(perspectiveCamera.GetController(), nullptr);
    EXPECT_EQ(perspectiveCamera.GetController()->TypeName(), dummyCameraControllerTypeName);
    ASSERT_EQ(scripts.Run("place_camera_initial_position()"), 0);
    ExpectView(perspectiveCamera.homeEye, perspectiveCamera.homeAt, perspectiveCamera.homeUp);
}

TEST_F(CameraNatives, VibrationSwitchesTheFlagWithAnOptionalTimer) {
    // Each case sets the flag to before, runs the call, then compares the flag and the timers left
    // running; a number or a numeric string such as '1.5' on enable adds a timer named
    // disable_camera_vibration for that many seconds, two arguments change nothing, and disable
    // clears the flag with or without an argument.
    struct Case {
        const char* call;
        bool before;
        bool after;
        Timers timers;
    } cases[] = {
        {"enable_camera_vibration()", false, true, {}},
        {"enable_camera_vibration(2)", false, true, {{"disable_camera_vibration", 2.0f}}},
        {"enable_camera_vibration('1.5')", false, true, {{"disable_camera_vibration", 1.5f}}},
        {"enable_camera_vibration(2, 3)", false, false, {}},
        {"disable_camera_vibration()", true, false, {}},
        {"disable_camera_vibration(1)", true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // The timers are cleared in every round so that only the timer made by this call is
        // compared.
        TimerManager::Instance()->Clear();
        cameraVibrationFlag = c.before;
        ASSERT_EQ(scripts.Run(c.call), 0);
        EXPECT_EQ(cameraVibrationFlag, c.after);
        EXPECT_EQ(RunningTimers(), c.timers);
    }
}

TEST_F(CameraNatives, TheFlagShakesTheCamerasUntilTheTimerScriptStopsIt) {
    totalTime = 0.01f;  // sin(0.84) is well away from 0
    float amplitude = 0.1f;
    // With the flag clear the shake is zero even though the amplitude is not.
    EXPECT_TRUE(Near(CameraShake(perspectiveCamera, amplitude), D3DXVECTOR3(0, 0, 0)));
    ASSERT_EQ(scripts.Run("enable_camera_vibration(2)"), 0);
    const D3DXVECTOR3 shake = CameraShake(perspectiveCamera, amplitude);
    EXPECT_GT(D3DXVec3Length(&shake), 0.01f) << "the cameras read the scripts' flag";

    // The 2-second timer runs out here, but no timeout script exists yet, so the flag stays set:
    // running out clears nothing by itself.
    TimerManager::Instance()->Update(2.0f);
    EXPECT_TRUE(cameraVibrationFlag) << "without a timeout script the shaking goes on";
    // The timeout script's name is on_timeout_ followed by the timer's name, under timeouts/.
    scripts.Write("timeouts/on_timeout_disable_camera_vibration.lua", "disable_camera_vibration()");
    ASSERT_EQ(scripts.Run("enable_camera_vibration(2)"), 0);
    // After 1 of the 2 seconds the flag is still set; the next second reaches 2, runs the script,
    // and the script clears the flag.
    TimerManager::Instance()->Update(1.0f);
    EXPECT_TRUE(cameraVibrationFlag);
    TimerManager::Instance()->Update(1.0f);
    EXPECT_FALSE(cameraVibrationFlag);
    EXPECT_TRUE(Near(CameraShake(perspectiveCamera, amplitude), D3DXVECTOR3(0, 0, 0)));
}

TEST_F(CameraNatives, PlacePlayerPutsThePlayerBackAtItsStart) {
    // The last three numbers of the transform are its translation, (4, 5, 6), which Start loads as
    // the player's position.
    data.Write("xml", "player.xml", "<player><localization transform=\"1 0 0 0 1 0 0 0 1 4 5 6\"/></player>");
    scripts.Start();
    Player* player = Player::Instance();
    ASSERT_EQ(player->position, D3DXVECTOR3(4, 5, 6));
    D3DXMATRIX elsewhere;
    D3DXMatrixTranslation(&elsewhere, -7, 8, 9);
    // The player is moved, given speed 3 and stripped of its controller, so the native is shown to
    // reset all three.
    player->SetTransform(elsewhere);
    player->speed = 3;
    player->SetController(nullptr);
    ASSERT_EQ(scripts.Run("place_player_initial_position()"), 0);
    EXPECT_EQ(player->position, D3DXVECTOR3(4, 5, 6));
    EXPECT_EQ(player->speed, 0);
    EXPECT_NE(player->controller, nullptr) << "a fresh controller";
}

TEST_F(CameraNatives, TheNamesThatDoNothingAreOneFunctionAndTakeAnything) {
    // The first name's C function is taken as the reference, and each of the eight names must be
    // bound to that same function.
    const char* names[] = {"load_menu_camera",      "reset_continues",
                           "reset_iuranus_logic",   "reset_iuranus_collision_manager",
                           "reset_iuranus_enemy_manager", "reset_boiler_logic",
                           "reset_boiler_collision_manager", "reset_boiler_enemy_manager"};
    lua_State* L = scripts.State();
    lua_getglobal(L, names[0]);
    const lua_CFunction shared = lua_tocfunction(L, -1);
    lua_pop(L, 1);
    ASSERT_NE(shared, nullptr);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        lua_getglobal(L, name);
        EXPECT_EQ(lua_tocfunction(L, -1), shared);
        lua_pop(L, 1);
    }
    ICameraController* before = perspectiveCamera.GetController();
    // Calls with any arguments, including nil and a table, leave the camera's controller and view
    // unchanged and leave no values on the stack.
    EXPECT_EQ(scripts.Run("reset_boiler_enemy_manager(1, 2, 3) load_menu_camera() reset_continues(nil, {})"), 0);
    EXPECT_EQ(perspectiveCamera.GetController(), before);
    ExpectView(kEye, kAt, kUp);
    EXPECT_EQ(scripts.Top(), 0);
}

}  // namespace
