// What moves a camera: one is installed in the perspective camera at a time,
// owned by it, and updated once a frame through ICamera::Update.
#pragma once

#include <string>

class ICamera;

class ICameraController {
public:
    virtual ~ICameraController() = default;
    // Places the camera for this frame through its SetLookAt.
    virtual void Update(ICamera* camera, float dt) = 0;
    // The class's type name; scripts compare it.
    virtual const std::string& TypeName() const = 0;
    // A glide has arrived (it may snap the camera onto its goal).
    virtual bool IsFinished() { return false; }
};
