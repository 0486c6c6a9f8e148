// The two cameras of the game: a perspective camera that a controller moves
// around the planets, and an orthogonal camera for everything drawn flat on
// the screen. `currentCamera` is the one drawing code uses.
#pragma once

#include "platform/d3dx9/math/D3DXMath.h"

class ICameraController;
class TargetPoint;

class ICamera {
public:
    virtual ~ICamera() = default;
    // Each replaces the installed controller (the old one is deleted): a
    // still camera; one turning to the player at rate 35; the follow camera
    // with these rates and distance, or with 12, 1.8 and 16; a glide to
    // this view, returned (the camera owns it).
    virtual void UseDummyController() {}
    virtual void UseFollowPlayerController() {}
    virtual void UseSSPlayerController(float /*targetRate*/, float /*eyeRate*/, float /*distance*/) {}
    virtual void UseDefaultSSPlayerController() {}
    virtual TargetPoint* MoveTo(const D3DXVECTOR3& /*eye*/, const D3DXVECTOR3& /*at*/) { return nullptr; }
    virtual void Reset() {}
    virtual void RestoreHome() {}
    virtual void SetLookAt(const D3DXVECTOR3&, const D3DXVECTOR3&) {}
    virtual void Update(float) {}
    virtual ICameraController* GetController() { return nullptr; }

    D3DXMATRIX view;
    D3DXMATRIX projection;
    D3DXVECTOR3 eye{0, 0, 0};
    D3DXVECTOR3 at{0, 0, 0};
    D3DXVECTOR3 up{0, 1, 0};
    D3DXVECTOR3 cameraUp{0, 1, 0};
    D3DXVECTOR3 left{1, 0, 0};
    D3DXVECTOR3 forward{0, 0, 1};
    float yaw = 0;
    float pitch = 0;
    float farDistance = 0;

protected:
    ICamera();
};

class Camera : public ICamera {
public:
    Camera();
    ~Camera() override;
    // Aims at the camera's subject (see SetCameraSubject) from the current
    // eye, builds the projection from the configured aspect ratio and
    // installs the default follow camera.
    void Reset() override;
    void RestoreHome() override;
    // Keeps the previous view when eye and target coincide or `up` lies
    // along the line of sight.
    void SetLookAt(const D3DXVECTOR3& eye, const D3DXVECTOR3& at) override;
    void Update(float dt) override;
    ICameraController* GetController() override { return controller; }
    // Deletes the installed controller, if any, and installs this one.
    void ReplaceController(ICameraController* next);
    void UseDummyController() override;
    void UseFollowPlayerController() override;
    void UseSSPlayerController(float targetRate, float eyeRate, float distance) override;
    void UseDefaultSSPlayerController() override;
    TargetPoint* MoveTo(const D3DXVECTOR3& eye, const D3DXVECTOR3& at) override;

    D3DXVECTOR3 homeEye{0, 0, 31};
    D3DXVECTOR3 homeAt{0, 0, 16};
    D3DXVECTOR3 homeUp{0, 1, 0};
    float fieldOfView = D3DX_PI / 4;
    ICameraController* controller = nullptr;
};

class OrthogonalCamera : public ICamera {
public:
    OrthogonalCamera();
};

// What the perspective camera aims at when reset (the player, once it
// exists); the origin until then.
void SetCameraSubject(const D3DXVECTOR3* (*subject)());
D3DXVECTOR3 CameraSubjectPosition();

extern Camera perspectiveCamera;
extern OrthogonalCamera orthogonalCamera;
extern ICamera* currentCamera;
// The world transform of the thing being drawn.
extern D3DXMATRIX worldMatrix;
