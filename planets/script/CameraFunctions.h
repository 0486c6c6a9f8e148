// The scripts' camera and player placement: place_player_initial_position(),
// place_camera_initial_position(), enable_camera_vibration([seconds]),
// disable_camera_vibration(), set_camera_params(distance, eyeRate,
// targetRate), save_camera(), restore_camera(), load_camera_dummy(), and
// eight names that do nothing (load_menu_camera, reset_continues and the
// reset_* of both planets' logic, collision and enemy managers). All act on
// the current camera; with none, they do nothing.
#pragma once

#include "platform/d3dx9/math/D3DXMath.h"

struct lua_State;
class SSPlayerCameraController;

// The one view that save_camera keeps for restore_camera.
struct SavedCameraState {
    bool saved = false;
    // The follow controller's values below are held.
    bool controllerSaved = false;
    float targetRate = 0;
    float eyeRate = 0;
    float distance = 0;
    D3DXVECTOR3 eye{0, 0, 0};
    D3DXVECTOR3 at{0, 0, 0};
    D3DXVECTOR3 up{0, 1, 0};
};

extern SavedCameraState savedCameraState;

void RegisterCameraFunctions(lua_State* state);

// The current camera's controller when it is the follow camera
// ("ss_player_camera_controller"), else null.
SSPlayerCameraController* FollowController();
// The follow camera's rates and distance; installs the follow camera with
// them when the current camera has another controller.
void UseFollowCamera(float targetRate, float eyeRate, float distance);
