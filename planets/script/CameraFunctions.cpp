/*
 * Holds the natives for camera and player placement, along with two helpers the boiler natives
 * share. FollowController picks out the follow controller by its type name, and UseFollowCamera
 * either retunes that controller or installs a new one. save_camera and restore_camera pass one
 * view through the global savedCameraState. Camera vibration is a shared flag that can be switched
 * off later by a timer's expiry script.
 */
#include "planets/script/CameraFunctions.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraControllers.h"
#include "planets/logic/TimerManager.h"
#include "planets/script/NativeCall.h"
#include "world/objects/GameFlags.h"
#include "world/player/Player.h"

// It is global so that a view saved in one script call can be restored by a later, separate call.
SavedCameraState savedCameraState;

SSPlayerCameraController* FollowController() {
    ICameraController* controller = currentCamera ? currentCamera->GetController() : nullptr;
    // The controller is matched by its type name, and that match is what makes the static_cast
    // below valid.
    if (!controller || controller->TypeName() != ssPlayerCameraControllerTypeName) {
        return nullptr;
    }
    return static_cast<SSPlayerCameraController*>(controller);
}

void UseFollowCamera(float targetRate, float eyeRate, float distance) {
    if (SSPlayerCameraController* follow = FollowController()) {
        follow->distance = distance;
        follow->eyeRate = eyeRate;
        follow->targetRate = targetRate;
    } else if (currentCamera) {
        // The argument order here is target rate, eye rate, distance, which is the reverse of
        // set_camera_params.
        currentCamera->UseSSPlayerController(targetRate, eyeRate, distance);
    }
}

namespace {

int DoNothing(lua_State*) { return 0; }

int PlacePlayerInitialPosition(lua_State*) {
    Player::Instance()->Reset();
    return 0;
}

int PlaceCameraInitialPosition(lua_State*) {
    if (currentCamera) {
        currentCamera->RestoreHome();
    }
    return 0;
}

// With a number of seconds, a timer of that name also runs out then (its
// script may switch the shaking off).
int EnableCameraVibration(lua_State* state) {
    const int count = lua_gettop(state);
    // Two or more arguments do nothing at all, not even set the flag; with no argument, the flag
    // is simply switched on.
    if (count > 1) {
        return 0;
    }
    cameraVibrationFlag = true;
    if (count == 1) {
        // For example, enable_camera_vibration(2) runs
        // timeouts/on_timeout_disable_camera_vibration.lua once the timer updates add up to 2
        // seconds.
        TimerManager::Instance()->AddTimer("disable_camera_vibration", FloatArg(state, 1));
    }
    return 0;
}

int DisableCameraVibration(lua_State*) {
    cameraVibrationFlag = false;
    return 0;
}

int SetCameraParams(lua_State* state) {
    if (!HasArgs(state, 3)) {
        return 0;
    }
    if (SSPlayerCameraController* follow = FollowController()) {
        follow->distance = FloatArg(state, 1);
        follow->eyeRate = FloatArg(state, 2);
        follow->targetRate = FloatArg(state, 3);
    }
    return 0;
}

// A second save before a restore keeps the first.
int SaveCamera(lua_State*) {
    SavedCameraState& saved = savedCameraState;
    if (saved.saved || !currentCamera) {
        return 0;
    }
    saved.up = currentCamera->up;
    saved.eye = currentCamera->eye;
    saved.at = currentCamera->at;
    // Rates and distance are kept only while a follow controller is installed; otherwise restore
    // leaves the controller as it finds it.
    if (const SSPlayerCameraController* follow = FollowController()) {
        saved.targetRate = follow->targetRate;
        saved.eyeRate = follow->eyeRate;
        saved.distance = follow->distance;
        saved.controllerSaved = true;
    }
    saved.saved = true;
    return 0;
}

// A follow camera saved comes back as a new one; any other controller
// installed now stays.
int RestoreCamera(lua_State*) {
    SavedCameraState& saved = savedCameraState;
    if (!saved.saved || !currentCamera) {
        return 0;
    }
    if (saved.controllerSaved) {
        saved.controllerSaved = false;
        // The new follow camera takes the saved rates and distance, not those of any follow camera
        // it replaces.
        currentCamera->UseSSPlayerController(saved.targetRate, saved.eyeRate, saved.distance);
    }
    currentCamera->up = saved.up;
    currentCamera->SetLookAt(saved.eye, saved.at);
    // Clearing this lets the next save_camera record a fresh view.
    saved.saved = false;
    return 0;
}

int LoadCameraDummy(lua_State*) {
    if (currentCamera) {
        currentCamera->UseDummyController();
    }
    return 0;
}

// Eight of these names map to DoNothing, so scripts that call them still find a defined function.
const Native kCamera[] = {
    {"load_menu_camera", DoNothing},
    {"reset_continues", DoNothing},
    {"place_player_initial_position", PlacePlayerInitialPosition},
    {"place_camera_initial_position", PlaceCameraInitialPosition},
    {"enable_camera_vibration", EnableCameraVibration},
    {"disable_camera_vibration", DisableCameraVibration},
    {"reset_iuranus_logic", DoNothing},
    {"reset_iuranus_collision_manager", DoNothing},
    {"reset_iuranus_enemy_manager", DoNothing},
    {"reset_boiler_logic", DoNothing},
    {"reset_boiler_collision_manager", DoNothing},
    {"reset_boiler_enemy_manager", DoNothing},
    {"set_camera_params", SetCameraParams},
    {"save_camera", SaveCamera},
    {"restore_camera", RestoreCamera},
    {"load_camera_dummy", LoadCameraDummy},
};

}  // namespace

void RegisterCameraFunctions(lua_State* state) { RegisterNatives(state, kCamera); }
