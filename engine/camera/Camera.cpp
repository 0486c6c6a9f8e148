#include "engine/camera/Camera.h"

#include "engine/app/GameConfig.h"
#include "engine/camera/ICameraController.h"
#include "engine/math/MathUtil.h"

namespace {

const D3DXVECTOR3* (*cameraSubject)() = nullptr;

D3DXMATRIX Identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

}  // namespace

Camera perspectiveCamera;
OrthogonalCamera orthogonalCamera;
ICamera* currentCamera = nullptr;
D3DXMATRIX worldMatrix = Identity();

void SetCameraSubject(const D3DXVECTOR3* (*subject)()) { cameraSubject = subject; }

D3DXVECTOR3 CameraSubjectPosition() {
    const D3DXVECTOR3* position = cameraSubject ? cameraSubject() : nullptr;
    return position ? *position : D3DXVECTOR3(0, 0, 0);
}

ICamera::ICamera() : view(Identity()), projection(Identity()) {}

Camera::Camera() {
    eye = D3DXVECTOR3(0, 0, 31);
    at = D3DXVECTOR3(0, 0, 16);
    farDistance = 3500;
}

Camera::~Camera() { delete controller; }

void Camera::ReplaceController(ICameraController* next) {
    delete controller;
    controller = next;
}

void Camera::SetLookAt(const D3DXVECTOR3& newEye, const D3DXVECTOR3& newAt) {
    eye = newEye;
    at = newAt;
    D3DXMatrixLookAtRH(&view, &eye, &at, &up);
    cameraUp = D3DXVECTOR3(view._12, view._22, view._32);
    left = -D3DXVECTOR3(view._11, view._21, view._31);
    forward = -D3DXVECTOR3(view._13, view._23, view._33);
    AnglesFromDirection(forward, yaw, pitch);
}

void Camera::Reset() {
    at = CameraSubjectPosition();
    SetLookAt(eye, at);
    D3DXMatrixPerspectiveFovRH(&projection, fieldOfView, gameConfig.aspectRatio, 1.0f, farDistance);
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

OrthogonalCamera::OrthogonalCamera() { D3DXMatrixOrthoOffCenterRH(&projection, -1, 1, -1, 1, 0, 1); }
