/*
 * Holds the global perspective and orthogonal cameras, the current-camera pointer and the world
 * matrix. A Camera owns one controller at a time, deleting the old one whenever another replaces
 * it, and Update hands the frame time to it. SetLookAt rebuilds the view and derives up, left,
 * forward, yaw and pitch from it. The point the camera looks at on Reset comes from a function
 * registered with SetCameraSubject.
 */
#include "engine/camera/Camera.h"

#include "engine/app/GameConfig.h"
#include "engine/camera/CameraControllers.h"
#include "engine/math/MathUtil.h"

namespace {

const D3DXVECTOR3* (*cameraSubject)() = nullptr;

}  // namespace

Camera perspectiveCamera;
OrthogonalCamera orthogonalCamera;
ICamera* currentCamera = nullptr;
D3DXMATRIX worldMatrix = IdentityMatrix();

void SetCameraSubject(const D3DXVECTOR3* (*subject)()) { cameraSubject = subject; }

D3DXVECTOR3 CameraSubjectPosition() {
    // With no function set, or one that returns null, the subject is the origin.
    const D3DXVECTOR3* position = cameraSubject ? cameraSubject() : nullptr;
    return position ? *position : D3DXVECTOR3(0, 0, 0);
}

ICamera::ICamera() : view(IdentityMatrix()), projection(IdentityMatrix()) {}

Camera::Camera() {
    eye = D3DXVECTOR3(0, 0, 31);
    at = D3DXVECTOR3(0, 0, 16);
    farDistance = 3500;
}

Camera::~Camera() { delete controller; }

// The camera owns the controller from here until the next replacement or its destructor.
void Camera::ReplaceController(ICameraController* next) {
    delete controller;
    controller = next;
}

void Camera::UseDummyController() { ReplaceController(new DummyCameraController); }

void Camera::UseFollowPlayerController() { ReplaceController(new FollowPlayerCameraController); }

void Camera::UseSSPlayerController(float targetRate, float eyeRate, float distance) {
    ReplaceController(new SSPlayerCameraController(targetRate, eyeRate, distance));
}

void Camera::UseDefaultSSPlayerController() { UseSSPlayerController(12, 1.8f, 16); }

TargetPoint* Camera::MoveTo(const D3DXVECTOR3& goalEye, const D3DXVECTOR3& goalAt) {
    // The returned glide belongs to the camera and is freed when another controller replaces it.
    TargetPoint* glide = new TargetPoint(goalEye, goalAt, this);
    ReplaceController(glide);
    return glide;
}

void Camera::SetLookAt(const D3DXVECTOR3& newEye, const D3DXVECTOR3& newAt) {
    // An eye on the target, or an up axis along the line of sight, gives no
    // view: the camera stays as it was rather than turn non-finite for good.
    if (!CanLookAt(newEye, newAt, up)) {
        return;
    }
    eye = newEye;
    at = newAt;
    D3DXMatrixLookAtRH(&view, &eye, &at, &up);
    // In a right-handed look-at view the columns are the camera's right, up and back axes in world
    // terms, so negating the first and third gives left and forward.
    cameraUp = D3DXVECTOR3(view._12, view._22, view._32);
    // 0 - x rather than -x: a zero stays +0, so looking down -Z gives yaw
    // atan2(+0, -1) = pi.
    left = D3DXVECTOR3(0.0f - view._11, 0.0f - view._21, 0.0f - view._31);
    forward = D3DXVECTOR3(0.0f - view._13, 0.0f - view._23, 0.0f - view._33);
    AnglesFromDirection(forward, yaw, pitch);
}

void Camera::Reset() {
    at = CameraSubjectPosition();
    SetLookAt(eye, at);
    // Near plane 1, far plane from the constructor's 3500.
    D3DXMatrixPerspectiveFovRH(&projection, fieldOfView, gameConfig.aspectRatio, 1.0f, farDistance);
    UseDefaultSSPlayerController();
}

void Camera::RestoreHome() {
    up = homeUp;
    SetLookAt(homeEye, homeAt);
}

void Camera::Update(float dt) {
    if (controller) {
        controller->Update(this, dt);
    }
}

// Maps x and y from -1 to 1 and depth from 0 to 1.
OrthogonalCamera::OrthogonalCamera() { D3DXMatrixOrthoOffCenterRH(&projection, -1, 1, -1, 1, 0, 1); }
