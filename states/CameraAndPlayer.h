// What the states around both planets, and the flights between them, do
// with the current camera and the player: the camera moved on with the view
// planes that culling reads, the ends of the two controllers' runs, and the
// player's way back to standing.
#pragma once

// The camera's controller, then the view planes of the camera and of the
// current planet; nothing without a camera.
void UpdateCameraAndView(float dt);
// The camera's controller is there and tells it has finished.
bool CameraControllerFinished();
// The player's controller is there and tells it has finished.
bool PlayerControllerFinished();
// The player's animation request "idle", when its graph has one.
void RequestPlayerIdle();
// A follow camera's rates and distance (SSPlayerCameraController).
struct FollowCameraTuning {
    float targetRate;
    float eyeRate;
    float distance;
};
// The follow camera with these values; installed when the current camera
// has another controller.
void UseFollowCamera(const FollowCameraTuning& tuning);

// The camera `distance` above the player along its up axis, looking straight
// down at it, its up along the arrows' reference axis there: the view a run
// starts from, so the up arrow walks the player up the screen at once.
void PlaceViewOverPlayer(float distance);
