/*
 * Implements the four camera controllers and the world hooks they read. Each Update takes the
 * camera's current eye and target, moves them towards a goal and hands the result to the camera's
 * SetLookAt. The hooks are file-scope pointers installed by the world code and read every frame;
 * while one is unset, its reader falls back to a fixed value or to no shake. The shake amplitude
 * is a static of each shaking class, so a change made by CameraShake for a planet lasts for every
 * later frame and every controller of that class.
 */
#include "engine/camera/CameraControllers.h"

#include "engine/app/Game.h"
#include "engine/camera/Camera.h"
#include "engine/math/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>

const std::string ssPlayerCameraControllerTypeName = "ss_player_camera_controller";
const std::string dummyCameraControllerTypeName = "dummy_camera_controller";
const std::string followPlayerCameraControllerTypeName = "follow_player_camera_controller";
const std::string targetPointTypeName = "target_point";

float SSPlayerCameraController::shakeAmplitude = 0.1f;
float DummyCameraController::shakeAmplitude = 0.1f;

namespace {

// Null until the matching Set function runs; every reader checks for null before using one.
const D3DXVECTOR3* (*subjectUp)() = nullptr;
const char* (*planetName)() = nullptr;
const bool* vibrationFlag = nullptr;

// The step of a blend: the fraction rate x dt of the gap, never past the
// goal (a long frame would overshoot, and past twice the gap diverge).
float Blend(float rate, float dt) { return std::clamp(rate * dt, 0.0f, 1.0f); }

// A linear step: factor 0 keeps from and factor 1 lands on to; for example, from 0 to 10 with
// factor 0.25 gives 2.5.
D3DXVECTOR3 Towards(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float factor) {
    return from + (to - from) * factor;
}

}  // namespace

void SetCameraSubjectUp(const D3DXVECTOR3* (*up)()) { subjectUp = up; }
void SetCameraPlanetName(const char* (*name)()) { planetName = name; }
void SetCameraVibrationFlag(const bool* flag) { vibrationFlag = flag; }

D3DXVECTOR3 CameraSubjectUp() {
    // The hook itself may return null, which also falls back to world up.
    const D3DXVECTOR3* up = subjectUp ? subjectUp() : nullptr;
    return up ? *up : D3DXVECTOR3(0, 1, 0);
}

D3DXVECTOR3 CameraShake(const ICamera& camera, float& amplitude) {
    if (!vibrationFlag || !*vibrationFlag) {
        return D3DXVECTOR3(0, 0, 0);
    }
    const char* planet = planetName ? planetName() : nullptr;
    // Any other planet leaves the amplitude at whatever value it last held.
    if (planet && std::strcmp(planet, "iuranus") == 0) {
        amplitude = 0.07f;
    } else if (planet && std::strcmp(planet, "boiler") == 0) {
        amplitude = 0.23f;
    }
    // The same sine value scales all three axes, so the offset swings back and forth along their
    // sum.
    const float w = std::sin(totalTime * 84.0f) * amplitude;
    return (camera.cameraUp + camera.left + camera.forward) * w;
}

SSPlayerCameraController::SSPlayerCameraController(float target, float eye, float away)
    : targetRate(target), eyeRate(eye), distance(away) {}

void SSPlayerCameraController::Update(ICamera* camera, float dt) {
    if (!camera) {
        return;
    }
    const D3DXVECTOR3 subject = CameraSubjectPosition();
    // For example, a subject at (0, 10, 0) with up (0, 1, 0) and distance 16 puts the eye's goal
    // at (0, 26, 0).
    const D3DXVECTOR3 above = subject + CameraSubjectUp() * distance;
    // Both blends start from the previous frame's view, so each frame closes only part of the gap;
    // at targetRate 12 and dt 0.05 the target covers 0.6 of it.
    D3DXVECTOR3 newAt = Towards(camera->at, subject, Blend(targetRate, dt));
    const D3DXVECTOR3 newEye = Towards(camera->eye, above, Blend(eyeRate, dt));
    // The shake is added after the blend, so the next frame blends on from a shaken target; the
    // eye is never shaken.
    newAt += CameraShake(*camera, shakeAmplitude);
    camera->up = camera->cameraUp;
    camera->SetLookAt(newEye, newAt);
}

void DummyCameraController::Update(ICamera* camera, float) {
    if (!camera) {
        return;
    }
    // The target left by the last update means the base plus that frame's
    // shake; any other target was set from outside and is the new base.
    if (!started || camera->at != lastAt) {
        baseAt = camera->at;
        started = true;
    }
    const D3DXVECTOR3 newAt = baseAt + CameraShake(*camera, shakeAmplitude);
    camera->up = camera->cameraUp;
    camera->SetLookAt(camera->eye, newAt);
    // Read back from the camera rather than taken from newAt, so the next frame compares against
    // exactly what the camera holds.
    lastAt = camera->at;
}

void FollowPlayerCameraController::Update(ICamera* camera, float dt) {
    if (!camera) {
        return;
    }
    // Forced to world up, so this camera never rolls.
    camera->up = D3DXVECTOR3(0, 1, 0);
    camera->SetLookAt(camera->eye, Towards(camera->at, CameraSubjectPosition(), Blend(rate, dt)));
}

TargetPoint::TargetPoint(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, ICamera* owner)
    : goalEye(eye), goalAt(at), camera(owner) {}

void TargetPoint::Update(ICamera* target, float dt) {
    if (!target) {
        return;
    }
    camera = target;
    // With the starting weights and dt 0.1, the first frame's eye closes 0.4 x 3.1 x 0.1 = 0.124
    // of its gap and the target 0.4 x 2.1 x 0.1 = 0.084 of its gap.
    eyeWeight += dt;
    atWeight += dt;
    const D3DXVECTOR3 newEye = Towards(target->eye, goalEye, Blend(0.4f * eyeWeight, dt));
    const D3DXVECTOR3 newAt = Towards(target->at, goalAt, Blend(0.4f * atWeight, dt));
    target->SetLookAt(newEye, newAt);
    // IsFinished judges arrival from these, not from the camera's own eye and target.
    lastEye = newEye;
    lastAt = newAt;
}

bool TargetPoint::IsFinished() {
    if (!(Distance(goalEye, lastEye) < 0.01f) || !(Distance(goalAt, lastAt) < 0.01f)) {
        return false;
    }
    if (camera) {
        camera->SetLookAt(goalEye, goalAt);
    }
    // Back to the constructor's values, so a glide that runs again starts slowly.
    eyeWeight = 3;
    atWeight = 2;
    return true;
}
