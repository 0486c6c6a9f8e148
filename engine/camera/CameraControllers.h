// The four camera controllers: the follow camera of the play states
// (SSPlayerCameraController), a still camera (DummyCameraController), one
// that keeps its place and turns to the player (FollowPlayerCameraController)
// and a glide to a given view that tells when it has arrived (TargetPoint).
// The first two shake while the world's vibration flag is set.
//
// Every blend towards a goal moves by the fraction rate x dt of the gap,
// at most all of it: a long frame lands on the goal instead of overshooting.
#pragma once

#include "engine/camera/ICameraController.h"
#include "platform/d3dx9/math/D3DXMath.h"

#include <string>

extern const std::string ssPlayerCameraControllerTypeName;     // "ss_player_camera_controller"
extern const std::string dummyCameraControllerTypeName;        // "dummy_camera_controller"
extern const std::string followPlayerCameraControllerTypeName;  // "follow_player_camera_controller"
extern const std::string targetPointTypeName;                  // "target_point"

// What the controllers read from the world, installed by the world code:
// the up axis of the camera's subject (the player; (0, 1, 0) without one),
// the name of the planet being played (none: the shake keeps its amplitude)
// and the flag that shakes the camera (none: no shake). The subject's
// position is CameraSubjectPosition (Camera.h).
void SetCameraSubjectUp(const D3DXVECTOR3* (*up)());
void SetCameraPlanetName(const char* (*name)());
void SetCameraVibrationFlag(const bool* flag);
D3DXVECTOR3 CameraSubjectUp();

// The shake offset to add to a target this frame: (cameraUp + left +
// forward) x sin(totalTime x 84) x amplitude, the amplitude first set from
// the planet (0.07 on "iuranus", 0.23 on "boiler"). Zero when not shaking.
D3DXVECTOR3 CameraShake(const ICamera& camera, float& amplitude);

class SSPlayerCameraController : public ICameraController {
public:
    SSPlayerCameraController(float targetRate, float eyeRate, float distance);
    // The target chases the subject at targetRate, the eye the point
    // `distance` above it along its up axis at eyeRate; the roll follows the
    // previous view's up axis.
    void Update(ICamera* camera, float dt) override;
    const std::string& TypeName() const override { return ssPlayerCameraControllerTypeName; }

    float targetRate;
    float eyeRate;
    float distance;
    // Shared by every controller of the class, for the whole run.
    static float shakeAmplitude;
};

class DummyCameraController : public ICameraController {
public:
    // Stays where it is, aimed at its target plus a fresh shake each frame;
    // it comes back to that target when the shaking stops. A target moved
    // by someone else becomes the new one.
    void Update(ICamera* camera, float dt) override;
    const std::string& TypeName() const override { return dummyCameraControllerTypeName; }

    static float shakeAmplitude;

private:
    bool started = false;
    D3DXVECTOR3 baseAt{0, 0, 0};
    D3DXVECTOR3 lastAt{0, 0, 0};
};

class FollowPlayerCameraController : public ICameraController {
public:
    // Keeps its eye and turns towards the subject at `rate`, up (0, 1, 0).
    void Update(ICamera* camera, float dt) override;
    const std::string& TypeName() const override { return followPlayerCameraControllerTypeName; }

    float rate = 35;
};

class TargetPoint : public ICameraController {
public:
    // `camera` is the one to snap on arrival until Update hands another.
    TargetPoint(const D3DXVECTOR3& goalEye, const D3DXVECTOR3& goalAt, ICamera* camera = nullptr);
    // Both weights grow by dt, so the glide speeds up the longer it runs;
    // the eye closes 0.4 x eyeWeight x dt of its gap, the target 0.4 x
    // atWeight x dt. The camera's up is kept.
    void Update(ICamera* camera, float dt) override;
    // When the last placed eye and target are both within 0.01 of the goal:
    // snaps the camera onto the goal, resets the weights and answers true.
    bool IsFinished() override;
    const std::string& TypeName() const override { return targetPointTypeName; }

    D3DXVECTOR3 goalEye;
    D3DXVECTOR3 goalAt;
    D3DXVECTOR3 lastEye{0, 0, 0};
    D3DXVECTOR3 lastAt{0, 0, 0};
    float eyeWeight = 3;
    float atWeight = 2;

private:
    ICamera* camera;
};
